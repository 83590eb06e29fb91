// Runs the extraction engine over an input in blocks, as a run over a file
// does, and records what it wrote and where each block stopped, for a
// checker to judge: the unit test against its table, the fuzz target
// against the model.
#ifndef ROWPLUCK_TESTS_CASES_EXTRACTION_DRIVER_H
#define ROWPLUCK_TESTS_CASES_EXTRACTION_DRIVER_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/extraction.h"
#include "app/run_state.h"
#include "tests/cases/extraction_model.h"
#include "runtime/textfile.h"

namespace drive {

// How the blocks and the output buffer are laid out.
struct Layout {
  std::size_t capacity;  // of the output buffer
  // Blocks are read-only, or else free to overwrite once taken, each with
  // `headroom` free bytes in front of it, and runs may be written straight
  // from them.
  bool writable = false;
  std::size_t headroom = 0;
};

struct Run {
  std::string output;             // the file's bytes, after the close
  std::vector<std::size_t> writes;  // the size of every write out, the close's last
  model::ExtractionCounts counts;
  app::RunState state;
  std::size_t consumed = 0;       // bytes taken
  bool ended = false;             // a 0x1A ended the input
  bool flushedPartial = false;    // the buffer was written out before it was full
  std::string stopFault;          // a block stopped elsewhere than it must; empty if none
  std::string writeFault;         // a write out that left the file short of whole 128-byte blocks
  bool wholeBlocks = false;       // the writes are held to whole 128-byte blocks
};

// Bytes that must never reach the output: what lies in the headroom.
inline constexpr char kHeadroomByte = '#';

namespace detail {
inline void Record(rt::ByteSink& sink, const char* data, std::size_t size) {
  Run& run = *static_cast<Run*>(sink.context);
  // Every write but the close's leaves the file a whole number of blocks
  // (the buffer of a run from a file is a multiple of 128 bytes).
  if (run.wholeBlocks && run.output.size() % 128 != 0 && run.writeFault.empty())
    run.writeFault = "write " + std::to_string(run.writes.size() + 1) + " of " +
                     std::to_string(size) + " bytes follows a write that left " +
                     std::to_string(run.output.size()) + " bytes";
  run.output.append(data, size);
  run.writes.push_back(size);
}
}  // namespace detail

// `nextBlock()` gives the size of each block (at least 1).
template <typename NextBlock>
Run Extract(std::string_view input, const model::ExtractionSettings& settings, const Layout& layout,
            NextBlock nextBlock) {
  Run run;
  run.wholeBlocks = layout.capacity % 128 == 0;
  app::RunState& state = run.state;
  state.SkipLines = settings.SkipLines;
  state.SkipItems = settings.SkipItems;
  state.OutputLines = settings.OutputLines;
  state.OutputItems = settings.OutputItems;
  state.QuoteItems = settings.QuoteItems;

  // The buffer in a heap block of its exact size, so that AddressSanitizer
  // sees any write past it.
  std::unique_ptr<char[]> buffer(new char[layout.capacity]);
  rt::ByteSink sink;
  sink.buffer = buffer.get();
  sink.capacity = layout.capacity;
  sink.context = &run;
  sink.flush = [](rt::ByteSink& s) {
    if (s.used != s.capacity) static_cast<Run*>(s.context)->flushedPartial = true;
    detail::Record(s, s.buffer, s.used);
    s.used = 0;
  };
  if (layout.writable) sink.write = detail::Record;

  app::Extractor ex;
  app::BeginExtraction(ex, state);
  const std::size_t endOfText = input.find('\x1A');
  while (run.consumed < input.size() && !ex.ended) {
    const std::size_t n = std::min(nextBlock(), input.size() - run.consumed);
    // Each block in a heap block of its own exact size, headroom included.
    const std::size_t front = layout.writable ? layout.headroom : 0;
    std::unique_ptr<char[]> memory(new char[front + n]);
    std::fill(memory.get(), memory.get() + front, kHeadroomByte);
    char* begin = memory.get() + front;
    std::copy(input.begin() + static_cast<std::ptrdiff_t>(run.consumed),
              input.begin() + static_cast<std::ptrdiff_t>(run.consumed + n), begin);
    const char* stop = layout.writable
                           ? app::ExtractWritableBlock(ex, begin, begin + n, front, sink)
                           : app::ExtractBlock(ex, begin, begin + n, sink);
    if (stop < begin || stop > begin + n) {
      run.stopFault = "a block stopped outside itself";
      break;
    }
    const std::size_t at = run.consumed + static_cast<std::size_t>(stop - begin);
    // A block is taken to its end, or to the first 0x1A, which ends the input.
    if (ex.ended ? at != endOfText : at != run.consumed + n) {
      run.stopFault = "a block stopped at " + std::to_string(at) + (ex.ended ? ", ending" : "") +
                      " the input; its end is " + std::to_string(run.consumed + n) +
                      ", the first 0x1A at " +
                      (endOfText == std::string_view::npos ? "none" : std::to_string(endOfText));
      break;
    }
    run.consumed = at;
  }
  if (run.stopFault.empty() && ex.ended != (endOfText != std::string_view::npos))
    run.stopFault = ex.ended ? "the input ended without a 0x1A" : "the input did not end at its 0x1A";
  run.ended = ex.ended;
  app::FinishExtraction(ex, sink);
  // Closing the file writes out the rest.
  if (sink.used > 0) detail::Record(sink, sink.buffer, sink.used);
  run.counts.InputCount = state.InputCount;
  run.counts.SkippedCount = state.SkippedCount;
  run.counts.InvalidSkipCount = state.InvalidSkipCount;
  run.counts.UnwrittenCount = state.UnwrittenCount;
  run.counts.OutputCount = state.OutputCount;
  run.counts.OpenQuoteRecord = state.OpenQuoteRecord;
  return run;
}

// Blocks of one size.
inline Run Extract(std::string_view input, const model::ExtractionSettings& settings,
                   const Layout& layout, std::size_t block) {
  return Extract(input, settings, layout, [block] { return block; });
}

}  // namespace drive

#endif  // ROWPLUCK_TESTS_CASES_EXTRACTION_DRIVER_H
