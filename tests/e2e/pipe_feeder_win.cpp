// A launcher for the Windows build's end-to-end cases: starts the program
// named by the rest of its command line with standard input a Windows pipe,
// copies its own standard input into the pipe, closes the writing end, and
// ends with the program's exit code. Reading such a pipe after its writer
// has closed fails with ERROR_BROKEN_PIPE, as it does under cmd.exe on
// Windows; a pipe handed over from the host under Wine only reads as empty.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

// The command line after this program's own name, as the system holds it.
static std::wstring RestOfCommandLine() {
  const wchar_t* p = GetCommandLineW();
  if (*p == L'"') {
    for (++p; *p && *p != L'"'; ++p) {
    }
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

// A copy of a standard handle that the program inherits.
static HANDLE Inheritable(DWORD which) {
  HANDLE h = GetStdHandle(which), copy = nullptr;
  if (h == nullptr || h == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return h;
  return copy;
}

int main() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 125;
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = readEnd;
  start.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
  start.hStdError = Inheritable(STD_ERROR_HANDLE);
  std::wstring command = RestOfCommandLine();
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &started))
    return 126;
  CloseHandle(readEnd);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[65536];
  DWORD got = 0, put = 0;
  while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0)
    if (!WriteFile(writeEnd, buffer, got, &put, nullptr)) break;
  CloseHandle(writeEnd);
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD code = 127;
  GetExitCodeProcess(started.hProcess, &code);
  return static_cast<int>(code);
}
