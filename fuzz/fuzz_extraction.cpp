// Fuzz target: the extraction engine (app::BeginExtraction, ExtractBlock,
// ExtractWritableBlock, FinishExtraction) against the line-at-a-time model,
// with random settings, block sizes and output buffers, with quoted items
// and without.
//
// Input layout:
//   byte 0..3  SkipLines, SkipItems, OutputLines, OutputItems (see Setting)
//   byte 4     read-only blocks: low 3 bits the largest block, the rest a seed
//   byte 5     low 7 bits the output buffer size for read-only blocks (with
//              quoted items at least the mark's 3 bytes); the high bit set:
//              quoted items (QuoteItems 1)
//   byte 6     writable blocks (see WritablePlan): headroom, output buffer,
//              largest block, and how often the input is repeated (up to
//              256 KiB in all)
//   the rest   the input file's bytes
//
// Checked, with every byte classifier the processor runs, once with
// read-only blocks and once with writable ones (where runs of 16 KiB and
// more leave straight from the block, so the input is repeated to reach
// them): the output bytes, all five counters and the record a quote left
// open began in equal the model's (a UTF-8 mark at the input's start
// included, which the seed corpus holds); the counters add up; each block
// is taken up to its end or up to the first 0x1A of the input and no
// further; the output buffer is written out only when full; with writable
// blocks every write out but the last is a whole number of 128-byte
// blocks. Every block lies in a heap block of its own exact size, headroom
// included, and so does the output buffer, so AddressSanitizer sees any
// access past them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/extraction.h"
#include "tests/cases/extraction_cases.h"
#include "tests/cases/extraction_driver.h"
#include "tests/cases/extraction_model.h"
#include "fuzz/fuzz_check.h"
#include "runtime/byte_classes.h"

namespace {

using fuzzcheck::Escaped;

// Mostly 0 and small numbers, where the window's edges are; sometimes the
// extremes of the 32-bit range.
std::int32_t Setting(std::uint8_t b) {
  static const std::int32_t kExtremes[16] = {
      -2147483647 - 1, -2147483647, -1000000, -100, -17, -1, 0,      1,
      2,               3,           100,      1000, 65536, 1000000, 2147483646, 2147483647};
  if (b < 0x30) return 0;
  if (b >= 0xF0) return kExtremes[b - 0xF0];
  return static_cast<std::int32_t>(b % 12) - 2;  // -2 to 9
}

// Block sizes from a small generator, so that line ends, CR, commas and
// 0x1A fall on every side of a block boundary.
struct BlockPlan {
  std::size_t largest;
  std::uint32_t state;
  std::size_t operator()() {
    state = state * 1103515245u + 12345u;
    return 1 + (state >> 8) % largest;
  }
};

BlockPlan ReadOnlyBlocks(std::uint8_t b, std::size_t inputSize) {
  static const std::size_t kLargest[8] = {1, 2, 3, 7, 16, 64, 128, 0};
  std::size_t largest = kLargest[b & 7];
  if (largest == 0) largest = std::max<std::size_t>(inputSize, 1);  // usually one block
  return BlockPlan{largest, static_cast<std::uint32_t>(b >> 3) + 1};
}

std::size_t ReadOnlyCapacity(std::uint8_t b) {
  static const std::size_t kSizes[6] = {1, 3, 16, 128, 256, 4096};
  return kSizes[(b & 0x7F) % 6];
}

// Writable blocks as a run from a file reads them, into memory with free
// headroom in front, through a buffer of whole 128-byte blocks.
struct WritablePlan {
  drive::Layout layout;
  std::size_t largest;  // 0: the whole input
  std::size_t repeats;
};

WritablePlan Writable(std::uint8_t b) {
  static const std::size_t kHeadroom[4] = {0, 64, 4096, 100000};
  static const std::size_t kCapacity[4] = {128, 256, 4096, 262144};
  static const std::size_t kLargest[4] = {0, 17000, 65536, 300};
  static const std::size_t kRepeats[4] = {1, 8, 64, 512};
  return {drive::Layout{kCapacity[(b >> 2) & 3], true, kHeadroom[b & 3]}, kLargest[(b >> 4) & 3],
          kRepeats[b >> 6]};
}

std::string Describe(std::string_view input, const model::ExtractionSettings& s,
                     const std::string& blocks) {
  return "input " + Escaped(input.substr(0, 4096)) +
         (input.size() > 4096 ? " (" + std::to_string(input.size()) + " bytes)" : "") +
         "\nSkipLines " + std::to_string(s.SkipLines) + ", SkipItems " +
         std::to_string(s.SkipItems) + ", OutputLines " + std::to_string(s.OutputLines) +
         ", OutputItems " + std::to_string(s.OutputItems) + ", QuoteItems " +
         std::to_string(s.QuoteItems) + ", " + blocks;
}

// A run of the engine against the model's result for the same input.
void CheckRun(const drive::Run& run, const model::ExtractionResult& want,
              const model::ExtractionSettings& settings, const std::string& where) {
  FUZZ_CHECK(run.stopFault.empty(), run.stopFault + "\n" + where);
  FUZZ_CHECK(!run.flushedPartial, "the output buffer was written out before it was full\n" + where);
  FUZZ_CHECK(run.writeFault.empty(), run.writeFault + "\n" + where);
  FUZZ_CHECK(run.output == want.output, "output " + Escaped(run.output) + "\nmodel  " +
                                            Escaped(want.output) + "\n" + where);
  FUZZ_CHECK(run.counts == want.counts, "counters " + model::Describe(run.counts) + "\nmodel    " +
                                            model::Describe(want.counts) + "\n" + where);
  const model::ExtractionCounts& c = run.counts;
  FUZZ_CHECK(c.InputCount ==
                 c.SkippedCount + c.InvalidSkipCount + c.UnwrittenCount + c.OutputCount,
             "the counters do not add up\n" + where);
  const app::RunState& s = run.state;
  FUZZ_CHECK(s.SkipLines == settings.SkipLines && s.SkipItems == settings.SkipItems &&
                 s.OutputLines == settings.OutputLines && s.OutputItems == settings.OutputItems &&
                 s.QuoteItems == settings.QuoteItems,
             "the extraction changed a setting\n" + where);
}

void CheckReadOnly(std::string_view input, const model::ExtractionSettings& settings,
                   const model::ExtractionResult& want, std::uint8_t planByte,
                   std::uint8_t capacityByte) {
  // With quoted items the buffer holds at least the UTF-8 mark, as the
  // engine asks.
  const std::size_t capacity = std::max(ReadOnlyCapacity(capacityByte),
                                        settings.QuoteItems != 0 ? app::kLeastQuotedBuffer : 1);
  const drive::Run run = drive::Extract(input, settings, drive::Layout{capacity},
                                        ReadOnlyBlocks(planByte, input.size()));
  CheckRun(run, want, settings,
           Describe(input, settings,
                    "read-only blocks, plan " + std::to_string(planByte) + ", output buffer " +
                        std::to_string(capacity)));
}

void CheckWritable(std::string_view input, const model::ExtractionSettings& settings,
                   const model::ExtractionResult& want, std::uint8_t planByte) {
  const WritablePlan plan = Writable(planByte);
  const std::size_t largest = plan.largest == 0 ? std::max<std::size_t>(input.size(), 1) : plan.largest;
  const drive::Run run =
      drive::Extract(input, settings, plan.layout, BlockPlan{largest, planByte + 1u});
  CheckRun(run, want, settings,
           Describe(input, settings,
                    "writable blocks, plan " + std::to_string(planByte) + ": headroom " +
                        std::to_string(plan.layout.headroom) + ", output buffer " +
                        std::to_string(plan.layout.capacity) + ", largest block " +
                        std::to_string(largest)));
}

// The table of known cases, checked once at start, so that the model itself
// is held to the rules before it judges the product; the product runs each
// case too.
void CheckKnownExtractions() {
  for (const model::ExtractionCase& c : model::ExtractionCases()) {
    const model::ExtractionResult got = model::Extract(c.input, c.settings);
    const std::string where = std::string(c.name) + "\n" + Describe(c.input, c.settings, "model");
    FUZZ_CHECK(got.output == c.output, "model, known output " + Escaped(got.output) +
                                           ", want " + Escaped(c.output) + "\n" + where);
    FUZZ_CHECK(got.counts == c.counts, "model, known counters " + model::Describe(got.counts) +
                                           "\nwant " + model::Describe(c.counts) + "\n" + where);
    const bool large = c.input.size() > 16 * 1024;
    for (int plan : {0, 7}) {
      if (large && plan == 0) continue;  // one byte at a time is for the unit test
      CheckReadOnly(c.input, c.settings, got, static_cast<std::uint8_t>(plan), 3);
    }
    for (int plan : {0x00, 0x05, 0x1E, 0x2B})
      CheckWritable(c.input, c.settings, got, static_cast<std::uint8_t>(plan));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CheckKnownExtractions();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  model::ExtractionSettings settings;
  settings.SkipLines = Setting(data[0]);
  settings.SkipItems = Setting(data[1]);
  settings.OutputLines = Setting(data[2]);
  settings.OutputItems = Setting(data[3]);
  settings.QuoteItems = (data[5] & 0x80) != 0 ? 1 : 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 7, size - 7);
  const model::ExtractionResult want = model::Extract(input, settings);

  // Writable blocks: the input repeated, up to 256 KiB, so that runs reach
  // the length that leaves straight from the block.
  const WritablePlan plan = Writable(data[6]);
  std::size_t repeats = plan.repeats;
  if (!input.empty()) repeats = std::min(repeats, std::max<std::size_t>(1, (256u << 10) / input.size()));
  std::string repeated;
  repeated.reserve(input.size() * repeats);
  for (std::size_t i = 0; i < repeats; ++i) repeated += input;
  const model::ExtractionResult wantRepeated =
      repeats == 1 ? want : model::Extract(repeated, settings);

  // Every byte classifier this processor runs must give the model's result.
  for (rt::Classifier c : rt::kClassifiers) {
    if (!rt::ClassifierRuns(c)) continue;
    rt::UseClassifier(c);
    CheckReadOnly(input, settings, want, data[4], data[5]);
    CheckWritable(repeated, settings, wantRepeated, data[6]);
  }
  return 0;
}
