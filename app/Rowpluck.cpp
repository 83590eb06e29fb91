// Rowpluck: writes a window of the lines and comma-separated items of a
// text file to a new file, then prints a summary of counts.
//
//   Rowpluck input-file [/SLn] [/SIn] [/OLn] [/OIn] [/QT[n]] [output-file]
//
// This file is the main sequence, stage by stage; the work lives in the
// modules it calls.
#include "app/Rowpluck.h"

#include <new>
#include <string>

#include "app/extraction.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/run_state.h"
#include "app/summary.h"
#include "app/usage.h"
#include "conkit/guards.h"
#include "conkit/text_helpers.h"
#include "runtime/args.h"
#include "runtime/charset.h"
#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/system.h"
#include "runtime/textfile.h"

namespace app {
namespace {

constexpr int kMinArgs = 1;
constexpr int kMaxArgs = 6;

// Large blocks for speed; the output buffer is a multiple of the write block
// so that a file cut short by a failure holds whole blocks only.
constexpr std::size_t kInputBlock = 256 * 1024;
constexpr std::size_t kOutputBlock = 256 * 1024;
static_assert(kOutputBlock % rt::kWriteBlock == 0, "output is written in whole blocks");
static_assert(kOutputBlock >= app::kLeastQuotedBuffer, "the mark waits in the buffer");
// Free room in front of the input block: what the output buffer holds is
// moved there, so that it leaves in one write with a long run of input
// bytes that follows it unchanged.
constexpr std::size_t kInputHeadroom = 4096;

// The program-wide state of one run.
RunState gRunState;
std::string gInputFileName;
std::string gOutputFileName;
rt::InputFile gInputFile;
rt::OutputFile gOutputFile;
alignas(64) char gInputBuffer[kInputHeadroom + kInputBlock];
alignas(64) char gOutputBuffer[kOutputBlock];

// Held back from the start and given up when memory runs out, so that the
// failure report itself still has room to be built.
char* gMemoryReserve = nullptr;
bool gOutOfMemory = false;

void OutOfMemory() {
  if (gOutOfMemory) rt::ExitNow(1);  // ran out again while reporting
  gOutOfMemory = true;
  delete[] gMemoryReserve;
  gMemoryReserve = nullptr;
  rt::FailOutOfMemory(RT_CALLER_ADDRESS());
}

// The last argument is read as an option when it begins with "/", or when
// it is the only one. Where absolute paths begin with "/" too, one that
// holds a second "/" (/tmp/out.csv) names the output file instead.
bool LastArgumentIsOption(const std::string& last, int count) {
  if (count == 1) return true;
  if (last.empty() || last[0] != '/') return false;
  return !(rt::AbsolutePathsBeginWithSlash() && last.find('/', 1) != std::string::npos);
}

// Whether the input is a stream rather than a file of its own: a pipe, a
// FIFO, a device, "-" for standard input, or one of the names the system
// gives the process's open descriptors (/dev/stdin, /dev/fd/63), whatever
// they lead to.
bool InputIsStream() {
  if (rt::NamesStandardStream(gInputFileName) || rt::NamesOpenDescriptor(gInputFileName))
    return true;
  rt::Error e;
  const rt::EntryKind kind = rt::Lookup(gInputFileName, &e);
  if (e) rt::FailInOut(e, RT_CALLER_ADDRESS());
  return kind == rt::EntryKind::Stream;
}

// How many arguments are /QT options: they are not counted against the
// limit, which leaves room for the input, the four windows and the output
// name beside them.
int QuoteOptionCount() {
  const int count = rt::ArgCount();
  int quotes = 0;
  for (int i = 2; i <= count - 1; ++i)
    if (IsQuoteOption(rt::Arg(i))) ++quotes;
  if (count >= 2 && LastArgumentIsOption(rt::Arg(count), count) && IsQuoteOption(rt::Arg(count)))
    ++quotes;
  return quotes;
}

void SettleOutputName(RunState& state) {
  const int count = rt::ArgCount();
  const std::string& last = rt::Arg(count);
  if (!LastArgumentIsOption(last, count)) {
    gOutputFileName = last;
    return;
  }
  ReadOption(count, state);
  // The name derived from a stream's would be a file nobody named, in a
  // folder of the system (/dev/stdin.csv, /dev/fd/63.csv): the user names
  // the output, before anything is read or created.
  if (InputIsStream()) conkit::Refuse(msg::kNameTheOutput);
  gOutputFileName = conkit::AddOrChangeExt(gInputFileName, ".csv");
}

}  // namespace

void Main() {
  if (conkit::IsHelpRequest()) {
    ShowUsage();
    rt::EndProcess(0);
  }
  conkit::CheckParamCount(kMinArgs, kMaxArgs + QuoteOptionCount());
  gInputFileName = rt::Arg(1);
  // Standard input is a stream: it is there, and it is read once, to its
  // end, whatever it holds.
  const bool fromStandardInput = rt::NamesStandardStream(gInputFileName);
  if (!fromStandardInput) {
    conkit::CheckFileExists(gInputFileName, msg::kInputLabel);
    conkit::CheckFileNotEmpty(gInputFileName, msg::kInputLabel);
  }
  for (int i = 2; i <= rt::ArgCount() - 1; ++i) ReadOption(i, gRunState);
  SettleOutputName(gRunState);
  const bool toStandardOutput = rt::NamesStandardStream(gOutputFileName);
  if (toStandardOutput) {
    // Standard output carries the data alone, so that a pipe gets nothing
    // else; nothing is overwritten that a question could guard.
    rt::MoveConsoleToStandardError();
  } else {
    // Read from standard input, the input leaves no answer to read.
    conkit::ConfirmOverwrite(gOutputFileName,
                             fromStandardInput || rt::IsStandardInput(gInputFileName));
  }

  char* const inputBlock = gInputBuffer + kInputHeadroom;
  if (fromStandardInput)
    rt::AttachInputFile(gInputFile, rt::StandardInput(), inputBlock, kInputBlock, kInputHeadroom);
  else
    rt::OpenInputFile(gInputFile, gInputFileName, inputBlock, kInputBlock, kInputHeadroom);
  if (toStandardOutput) {
    // Standard output appended to the input file itself would feed the
    // run its own output until the disk is full: refused as the input
    // named as the output is.
    if (rt::SameFile(rt::StandardOutput(), gInputFile.handle))
      conkit::Refuse(msg::kCannotOverwriteOutput);
    rt::AttachOutputFile(gOutputFile, rt::StandardOutput(), gOutputBuffer, kOutputBlock);
  } else if (rt::CreateOutputFile(gOutputFile, gOutputFileName, gInputFile, gOutputBuffer,
                                kOutputBlock))
    conkit::Refuse(msg::kCannotOverwriteOutput);

  RunExtraction(gInputFile, gOutputFile, gRunState);

  rt::CloseInputFile(gInputFile);
  rt::CloseOutputFile(gOutputFile);
  WriteRunSummary(gInputFileName, gOutputFileName, gRunState);
  // Everything read is written as read; a quote that never closed is told
  // after the summary, with an exit code of its own for scripts to see.
  if (gRunState.OpenQuoteRecord != 0) {
    WriteOpenQuoteWarning(gRunState);
    rt::EndProcess(2);
  }
  rt::EndProcess(0);
}

void Start(int argc, const char* const* argv) {
  rt::InitProcess();
  rt::InitCharset();
  // The handler comes first: memory can run out while the reserve itself
  // is taken, and that too ends with the report.
  std::set_new_handler(OutOfMemory);
  gMemoryReserve = new char[64 * 1024];
  rt::InitArguments(argc, argv);
  Main();
}

}  // namespace app
