#include "app/extraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/extraction_lanes.h"
#include "tests/cases/extraction_cases.h"
#include "tests/cases/extraction_driver.h"
#include "tests/cases/extraction_model.h"
#include "runtime/block_masks.h"
#include "tests/cases/classifier_cases.h"

namespace model {
// Counters print as the summary orders them.
void PrintTo(const ExtractionCounts& c, std::ostream* os) { *os << Describe(c); }
}  // namespace model

namespace {

using model::ExtractionCase;
using model::ExtractionCounts;
using model::ExtractionSettings;
using model::Line;
using testing_classes::ForEachClassifier;

// The bytes and counts of a run, and the run's own rules: every block is
// taken to its end or to the 0x1A that ends the input, the buffer is
// written out only when full, the file grows in whole 128-byte blocks.
void ExpectRun(const drive::Run& r, const std::string& output, const ExtractionCounts& counts) {
  EXPECT_EQ(r.output, output);
  EXPECT_EQ(r.counts, counts);
  EXPECT_EQ(r.stopFault, "");
  EXPECT_EQ(r.writeFault, "");
  EXPECT_FALSE(r.flushedPartial) << "the buffer was written out before it was full";
  EXPECT_EQ(r.counts.InputCount, r.counts.SkippedCount + r.counts.InvalidSkipCount +
                                     r.counts.UnwrittenCount + r.counts.OutputCount);
}

// Read-only blocks of `block` bytes through a 128-byte buffer, so that it
// is written out mid-line too.
drive::Run Extract(const std::string& input, const ExtractionSettings& set, std::size_t block) {
  return drive::Extract(input, set, drive::Layout{128}, block);
}

const std::vector<ExtractionCase>& Cases() { return model::ExtractionCases(); }

TEST(Extraction, LineRulesAndWindows) {
  ForEachClassifier([](rt::Classifier) {
    for (const ExtractionCase& c : Cases()) {
      SCOPED_TRACE(c.name);
      ExpectRun(Extract(c.input, c.settings, c.input.size() + 1), c.output, c.counts);
      // A buffer with room for a short window's copy, so that windows take
      // the short copy and CR LF.
      SCOPED_TRACE("buffer 4096");
      ExpectRun(drive::Extract(c.input, c.settings, drive::Layout{4096}, c.input.size() + 1), c.output,
                c.counts);
    }
  });
}

// The block sizes tried on an input of `size` bytes: every size up to
// 130, then a spread of larger ones, and the whole input; on a long input,
// sizes around the edges of a chunk and of the masks worked out at a time.
std::vector<std::size_t> BlockSizes(std::size_t size) {
  std::vector<std::size_t> sizes;
  if (size > 16 * 1024) {
    for (std::size_t b : {1, 2, 3, 61, 64, 65, 127, 128, 4095, 4096, 4097, 65536}) sizes.push_back(b);
  } else {
    for (std::size_t b = 1; b <= size; b += b < 130 ? 1 : 97) sizes.push_back(b);
  }
  sizes.push_back(size);
  return sizes;
}

// No state may be lost between blocks: every split of the input gives the
// same bytes and counts.
TEST(Extraction, EveryBlockSizeGivesTheSameResult) {
  ForEachClassifier([](rt::Classifier) {
    for (const ExtractionCase& c : Cases()) {
      for (std::size_t block : BlockSizes(c.input.size())) {
        SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(block));
        ExpectRun(Extract(c.input, c.settings, block), c.output, c.counts);
        {
          SCOPED_TRACE("buffer 4096");
          ExpectRun(drive::Extract(c.input, c.settings, drive::Layout{4096}, block), c.output, c.counts);
        }
        // The buffer of a run: room for the lines of a whole line window
        // at once, so that they are cut a window at a time.
        SCOPED_TRACE("buffer 256 KiB");
        ExpectRun(drive::Extract(c.input, c.settings, drive::Layout{256 * 1024}, block), c.output,
                  c.counts);
      }
    }
  });
}

// With quoted items the UTF-8 mark waits in the output's buffer until a
// record follows it: the least buffer the engine asks for holds it back,
// and a file whose window writes nothing stays empty.
TEST(Extraction, TheLeastQuotedBufferHoldsTheMarkBack) {
  ForEachClassifier([](rt::Classifier) {
    for (const ExtractionCase& c : Cases()) {
      if (c.settings.QuoteItems == 0) continue;
      for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{4}, c.input.size()}) {
        SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(block));
        ExpectRun(drive::Extract(c.input, c.settings, drive::Layout{app::kLeastQuotedBuffer}, block),
                  c.output, c.counts);
      }
    }
  });
}

// Runs written straight from the input, the buffered bytes moved into the
// free memory in front of them: the file must hold the same bytes, in
// whole 128-byte blocks until the close, whatever the headroom, the buffer
// and the blocks.
TEST(Extraction, WritableBlocksGiveTheSameFile) {
  // Headroom, output buffer, largest block (0: the whole input).
  struct Writable {
    std::size_t headroom, capacity, block;
  };
  const Writable kWritable[] = {
      {0, 128, 0},        // no headroom: only what the block itself has taken is free
      {64, 256, 0},       // a little headroom
      {4096, 262144, 0},  // as a run reads its file
      {0, 128, 17000},    // runs cut by the block's end
      {4096, 4096, 20000},
      {64, 384, 61},      // blocks too short for a long run
  };
  ForEachClassifier([&](rt::Classifier) {
    for (const Writable& w : kWritable) {
      for (const ExtractionCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.name) + ", headroom " + std::to_string(w.headroom) +
                     ", buffer " + std::to_string(w.capacity) + ", block " +
                     std::to_string(w.block));
        const drive::Layout layout{w.capacity, true, w.headroom};
        ExpectRun(drive::Extract(c.input, c.settings, layout, w.block == 0 ? c.input.size() : w.block),
                  c.output, c.counts);
      }
    }
  });
}

// Many lines of every length from empty to a few hundred bytes, so that
// line ends, commas and windows fall on every side of the 64 bytes looked
// at together and of the 4 KiB of masks worked out at a time; `clean`
// gives CR LF line ends only, otherwise LF alone, stray CRs and an empty
// line now and then.
std::string ManyLines(std::uint32_t seed, bool clean) {
  std::string s;
  std::uint32_t state = seed;
  auto next = [&state](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  for (int line = 0; line < 600; ++line) {
    const std::uint32_t length = next(8) == 0 ? next(300) : 20 + next(110);
    for (std::uint32_t k = 0; k < length; ++k) {
      const std::uint32_t r = next(100);
      s += r < 12 ? ',' : (!clean && r == 12) ? '\r' : static_cast<char>('a' + r % 26);
    }
    s += clean || next(3) != 0 ? "\r\n" : "\n";
  }
  return s;
}

TEST(Extraction, ManyLinesAgreeWithTheLineAtATimeModel) {
  const ExtractionSettings kSettings[] = {{0, 1, 0, 2}, {0, 8, 0, 1}, {1, 2, 0, 3},
                                          {0, 0, 0, 1}, {0, 3, 0, 0}, {0, 0, 0, 0},
                                          {2, 1, 250, 1}, {0, 20, 0, 0}};
  const std::string inputs[] = {ManyLines(1, true), ManyLines(2, false)};
  ForEachClassifier([&](rt::Classifier) {
    for (const std::string& input : inputs) {
      for (const ExtractionSettings& set : kSettings) {
        const model::ExtractionResult want = model::Extract(input, set);
        for (std::size_t block : {input.size(), std::size_t{4096}, std::size_t{1000}, std::size_t{61}}) {
          SCOPED_TRACE("settings " + std::to_string(set.SkipLines) + " " +
                       std::to_string(set.SkipItems) + " " + std::to_string(set.OutputLines) +
                       " " + std::to_string(set.OutputItems) + ", " + std::to_string(input.size()) +
                       " bytes, block " + std::to_string(block));
          ExpectRun(Extract(input, set, block), want.output, want.counts);
          // The buffer of a run, which takes a whole line window's lines.
          SCOPED_TRACE("buffer 256 KiB");
          ExpectRun(drive::Extract(input, set, drive::Layout{256 * 1024}, block), want.output,
                    want.counts);
        }
      }
    }
  });
}

TEST(Extraction, StopsAtEndOfTextWithoutTakingIt) {
  EXPECT_EQ(Extract("ab\n\x1A" "cd\n", {}, 2).consumed, 3u);
}

// Long runs go through the 16-byte scanner: a special byte at every
// offset of a long line must still be found.
TEST(Extraction, FindsSpecialBytesAtEveryOffsetOfLongRuns) {
  ForEachClassifier([](rt::Classifier) {
    for (std::size_t at = 0; at < 70; ++at) {
      SCOPED_TRACE(at);
      std::string line(70, 'x');
      line[at] = ',';
      const drive::Run r = Extract(line + "\r\n", {0, 1}, 4096);
      std::string tail = line.substr(at + 1);
      EXPECT_EQ(r.output, tail.empty() ? "" : tail + "\r\n");
      std::string withCr = line;
      withCr[at] = '\r';
      EXPECT_EQ(Extract(withCr, {}, 4096).output, std::string(69, 'x') + "\r\n");
    }
  });
}

TEST(Extraction, TakeUnchangedLinesStopsBeforeTheFirstLineThatChanges) {
  using testing_classes::kAll;
  using testing_classes::Lines;
  using testing_classes::LinesCase;
  const std::string many = Lines(200, 70, "\r\n");
  std::string strayCr = many;
  strayCr[120 * 72 + 30] = '\r';  // line 121 holds a CR of its own
  std::string lfOnly = many;
  lfOnly[60 * 72 + 70] = 'y';  // line 61 ends in LF alone
  const std::vector<LinesCase> kCases = {
      {.name = "cr lf lines", .input = "a\r\nb\r\n", .limit = kAll, .stop = 6, .lines = 2},
      {.name = "a lf alone", .input = "a\r\nb\n", .limit = kAll, .stop = 3, .lines = 1},
      {.name = "an empty line", .input = "a\r\n\r\nb", .limit = kAll, .stop = 3, .lines = 1},
      {.name = "a stray cr", .input = "a\r\nb\rc\r\n", .limit = kAll, .stop = 3, .lines = 1},
      {.name = "0x1a", .input = "a\r\nb\x1A\r\n", .limit = kAll, .stop = 3, .lines = 1},
      {.name = "open last line",
       .input = "a\r\nbc",
       .limit = kAll,
       .stop = 5,
       .lines = 2,
       .lineOpen = true},
      {.name = "a cr at the very end waits",
       .input = "a\r\nbc\r",
       .limit = kAll,
       .stop = 5,
       .lines = 2,
       .lineOpen = true},
      {.name = "limit", .input = "a\r\nb\r\n", .limit = 1, .stop = 3, .lines = 1},
      {.name = "many lines", .input = many, .limit = kAll, .stop = many.size(), .lines = 200},
      {.name = "many lines, stray cr late",
       .input = strayCr,
       .limit = kAll,
       .stop = 120 * 72,
       .lines = 120},
      {.name = "many lines, lf alone", .input = lfOnly, .limit = kAll, .stop = 60 * 72, .lines = 60},
      {.name = "many lines, limit", .input = many, .limit = 99, .stop = 99 * 72, .lines = 99},
  };
  testing_classes::ExpectLinesTaken(kCases, app::TakeUnchangedLines);
}

TEST(Extraction, PassLinesCountsLineEndsUpToTheLimitOrA1A) {
  using testing_classes::kAll;
  using testing_classes::Lines;
  using testing_classes::LinesCase;
  const std::string many = Lines(200, 70, "\r\n");  // 14400 bytes: lines across both edges
  const std::vector<LinesCase> kCases = {
      {.name = "lf lines", .input = "a\nb\nc\n", .limit = kAll, .stop = 6, .lines = 3},
      {.name = "open last line",
       .input = "a\nb\nc",
       .limit = kAll,
       .stop = 5,
       .lines = 3,
       .lineOpen = true},
      {.name = "limit", .input = "a\nb\nc\n", .limit = 2, .stop = 4, .lines = 2},
      {.name = "0x1a at a line start",
       .input = "a\n\x1A" "b\n",
       .limit = kAll,
       .stop = 2,
       .lines = 1,
       .ended = true},
      {.name = "0x1a inside a line",
       .input = "a\nb\x1A\n",
       .limit = kAll,
       .stop = 3,
       .lines = 2,
       .ended = true},
      {.name = "nothing but 0x1a",
       .input = "\x1A",
       .limit = kAll,
       .stop = 0,
       .lines = 0,
       .ended = true},
      {.name = "many lines", .input = many, .limit = kAll, .stop = many.size(), .lines = 200},
      {.name = "many lines, limit in the second 4 KiB",
       .input = many,
       .limit = 150,
       .stop = 150 * 72,
       .lines = 150},
      {.name = "many lines, 0x1a late",
       .input = many + "\x1A",
       .limit = kAll,
       .stop = many.size(),
       .lines = 200,
       .ended = true},
  };
  testing_classes::ExpectLinesTaken(kCases, app::PassLines);
}

}  // namespace
