#include "conkit/guards.h"

#include "conkit/messages.h"
#include "runtime/args.h"
#include "runtime/charset.h"
#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "runtime/textfile.h"

namespace conkit {

void Refuse(const rt::Line& message) {
  rt::WriteConsoleLine(message);
  rt::EndProcess(kRefusalExitCode);
}

void Refuse(const rt::Text& message) { Refuse(rt::Line(message)); }

bool IsHelpRequest() {
  if (rt::ArgCount() == 0) return true;
  const std::string& first = rt::Arg(1);
  if (first.compare(0, 2, "/?") == 0 || first.compare(0, 1, "?") == 0) return true;
  // Where programs answer these, a user tries them first; a file of such a
  // name is still reached as ./--help.
  return rt::DashOptionsAskForHelp() &&
         (first == "--help" || first == "-h" || first == "--version");
}

void CheckParamCount(int smallest, int largest) {
  int count = rt::ArgCount();
  if (count < smallest) Refuse(msg::kTooFewParams);
  if (count > largest) Refuse(msg::kTooManyParams);
}

// Whether a lookup found something that holds data: a file, or a stream
// such as a pipe or a device.
static bool HoldsData(rt::EntryKind kind) {
  return kind == rt::EntryKind::File || kind == rt::EntryKind::Stream;
}

void CheckFileExists(const std::string& name, const rt::Text& label) {
  // "Not found" is the wrong word for a name the system could not look up
  // (a path longer than it takes, a device that failed): where the platform
  // tells the two apart, the failure is reported as the system reports it.
  rt::Error e;
  const rt::EntryKind kind = rt::Lookup(name, &e);
  if (e && rt::ReportsLookupFailures()) rt::FailInOut(e, RT_CALLER_ADDRESS());
  if (HoldsData(kind)) return;
  Refuse(rt::Line(label).Add(msg::kFileMissing));
}

std::uint64_t CheckFileNotEmpty(const std::string& name, const rt::Text& label) {
  // A stream has no length, and a test open could take bytes from it that
  // the run then lacks: it is read once, to its end, and may turn out empty.
  rt::Error lookupError;
  const rt::EntryKind kind = rt::Lookup(name, &lookupError);
  if (lookupError) rt::FailInOut(lookupError, RT_CALLER_ADDRESS());
  if (kind == rt::EntryKind::Stream) return 0;
  std::uint64_t size = 0;
  if (rt::Error e = rt::FileSize(name, &size)) rt::FailInOut(e, RT_CALLER_ADDRESS());
  if (size == 0) Refuse(rt::Line(label).Add(msg::kFileEmpty));
  return size;
}

bool IsConfirmation(std::string_view answer) { return rt::UpperAscii(answer) == "Y"; }

void ConfirmOverwrite(const std::string& name, bool answerIsData) {
  // A lookup that fails without saying the name is not there may hide an
  // existing file: going on would cut it without the question.
  rt::Error e;
  const rt::EntryKind kind = rt::Lookup(name, &e);
  if (e) rt::FailInOut(e, RT_CALLER_ADDRESS());
  if (!HoldsData(kind)) return;
  rt::WriteConsoleLine(rt::Line().Name(name).Add(msg::kOverwriteQuestion));
  // The question must be seen before the answer is awaited, also when
  // standard output is a pipe or a file and the line is still buffered.
  if (rt::Error flushed = rt::FlushConsole()) rt::FailInOut(flushed, RT_CALLER_ADDRESS());
  // The answer would be taken from the data the run is to read: no answer
  // can confirm, and not a byte of the data is taken.
  if (answerIsData) Refuse(msg::kGiveParamsAgain);
  // One byte at a time, so that nothing after the answer's line is taken
  // from standard input; only two bytes are kept, enough to tell "Y" apart.
  char byte;
  rt::InputFile in;
  rt::AttachInputFile(in, rt::StandardInput(), &byte, 1);
  if (!IsConfirmation(rt::ReadLine(in, 2))) Refuse(msg::kGiveParamsAgain);
}

}  // namespace conkit
