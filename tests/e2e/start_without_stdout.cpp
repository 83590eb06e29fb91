// start-without-stdout.exe: starts a program as a launcher may that hands it
// standard input and standard error but no standard output, so that the
// end-to-end suite can see what the program does with a standard output it
// never received. Windows build only.
//
// Usage: start-without-stdout.exe null|invalid PROGRAM [ARGUMENTS...]
//
// The program's standard output is the null handle (null: what a process
// gets when no standard output is passed on) or INVALID_HANDLE_VALUE
// (invalid), through STARTF_USESTDHANDLES. The rest of the command line is
// the program's own, exactly as it was written. Exits with the program's
// exit code, or 120 when the program cannot be started.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// The command line after its first `count` arguments, spelled as they
// were: an argument ends at a blank outside double quotes.
const wchar_t* AfterArguments(const wchar_t* line, int count) {
  for (int i = 0; i < count; ++i) {
    bool quoted = false;
    for (; *line != L'\0' && (quoted || (*line != L' ' && *line != L'\t')); ++line)
      if (*line == L'"') quoted = !quoted;
    while (*line == L' ' || *line == L'\t') ++line;
  }
  return line;
}

// A handle the child inherits, standing for `h`; h itself when the
// process has none there.
HANDLE Inheritable(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return h;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return h;
  return copy;
}

void Say(const char* text) {
  DWORD done;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &done,
            nullptr);
}

}  // namespace

int main() {
  const wchar_t* line = GetCommandLineW();
  const wchar_t* mode = AfterArguments(line, 1);
  HANDLE output;
  if (std::wcsncmp(mode, L"null ", 5) == 0) {
    output = nullptr;
  } else if (std::wcsncmp(mode, L"invalid ", 8) == 0) {
    output = INVALID_HANDLE_VALUE;
  } else {
    Say("usage: start-without-stdout.exe null|invalid PROGRAM [ARGUMENTS...]\r\n");
    return 120;
  }
  const wchar_t* tail = AfterArguments(line, 2);
  // CreateProcessW may write into the command line it is given.
  const std::size_t size = std::wcslen(tail) + 1;
  wchar_t* command = new wchar_t[size];
  std::wmemcpy(command, tail, size);

  STARTUPINFOW si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = Inheritable(GetStdHandle(STD_INPUT_HANDLE));
  si.hStdOutput = output;
  si.hStdError = Inheritable(GetStdHandle(STD_ERROR_HANDLE));
  PROCESS_INFORMATION pi;
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    Say("start-without-stdout.exe: the program cannot be started\r\n");
    return 120;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 120;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}
