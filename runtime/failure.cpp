#include "runtime/failure.h"

#include <cstdio>

#include "platform/os.h"
#include "runtime/args.h"
#include "runtime/charset.h"
#include "runtime/console.h"
#include "runtime/messages.h"
#include "runtime/text.h"

namespace rt {

Line IoErrorMessage(Error error) {
  if (!error.native) {
    switch (error.number) {
      case err::kFileNotFound: return Line(msg::kFileNotFound);
      case err::kPathNotFound: return Line(msg::kPathNotFound);
      case err::kTooManyOpenFiles: return Line(msg::kTooManyOpenFiles);
      case err::kAccessDenied: return Line(msg::kAccessDenied);
      case err::kReadPastEnd: return Line(msg::kReadPastEnd);
      case err::kDiskWriteError: return Line(msg::kDiskFull);
      case err::kInvalidNumber: return Line(msg::kNotANumber);
      default: break;
    }
  }
  return Line(msg::kIoErrorOpen).Plain(IntToText(error.number)).Plain(msg::kIoErrorClose);
}

Line FailureReport(std::string_view kind, std::string_view program, std::uint32_t location,
                   const Line& message) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(location));
  Line out;
  out.Plain(kind).Add(msg::kReportModule).Name(program).Add(msg::kReportAt).Plain(hex);
  out.Add(msg::kReportOccurred).Plain(LineEnd()).Add(message);
  // The messages end in a letter, a digit or ')' in every spelling.
  const std::string last = message.Bytes();
  if (!last.empty() && last.back() != '.') out.Plain(".");
  return out.Plain(LineEnd());
}

void EndProcess(int code) {
  (void)FlushConsole();  // a failure here changes nothing
  os::Exit(code);
}

static std::uint32_t Location(const void* where) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(where));
}

[[noreturn]] static void Report(std::string_view kind, const Line& message, const void* where) {
  // Memory can run out before the arguments are taken in: the program's
  // name is then asked for anew.
  const std::string exe = Arg(0).empty() ? os::ExecutablePath() : Arg(0);
  std::string_view program = FileNamePart(exe, os::SlashIsPathSeparator(), ActiveCharset());
  // A console line cut short leaves the cursor behind its last character;
  // the report on the same screen begins on a line of its own.
  Line report;
  if (ConsoleLineLeftOpen() && os::IsConsole(os::StdError())) report.Plain(LineEnd());
  report.Add(FailureReport(kind, program, Location(where), message));
  (void)WriteLineNow(os::StdError(), report);
  (void)WriteLineNow(os::StdError(), Line().Plain(LineEnd()));
  os::Exit(1);
}

void FailInOut(Error error, const void* where) {
  // Console lines printed before the failure come before the report; when
  // writing them out fails, that failure is the one reported.
  if (Error flush = FlushConsole()) error = flush;
  Report(msg::kKindInOut, IoErrorMessage(error), where);
}

void FailOutOfMemory(const void* where) {
  if (Error flush = FlushConsole()) Report(msg::kKindInOut, IoErrorMessage(flush), where);
  Report(msg::kKindOutOfMemory, Line(msg::kOutOfMemory), where);
}

}  // namespace rt
