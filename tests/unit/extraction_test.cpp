#include "app/extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/extraction_lanes.h"
#include "fuzz/extraction_cases.h"
#include "fuzz/extraction_model.h"
#include "runtime/block_masks.h"
#include "tests/unit/classifier_cases.h"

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

struct Result {
  std::string output;
  ExtractionCounts counts;
  std::size_t consumed;  // bytes taken before the input ended
};

app::RunState StateFor(const ExtractionSettings& set) {
  app::RunState state;
  state.SkipLines = set.SkipLines;
  state.SkipItems = set.SkipItems;
  state.OutputLines = set.OutputLines;
  state.OutputItems = set.OutputItems;
  return state;
}

ExtractionCounts CountsOf(const app::RunState& s) {
  ExtractionCounts c;
  c.InputCount = s.InputCount;
  c.SkippedCount = s.SkippedCount;
  c.InvalidSkipCount = s.InvalidSkipCount;
  c.UnwrittenCount = s.UnwrittenCount;
  c.OutputCount = s.OutputCount;
  EXPECT_EQ(c.InputCount, c.SkippedCount + c.InvalidSkipCount + c.UnwrittenCount + c.OutputCount);
  return c;
}

// An output buffer of `capacity` bytes in a heap block of its own exact
// size, with what is written out recorded: the buffer, written out when it
// is full (and once more at the close), and with `direct`, runs written
// straight from the input as well. Every write out but the last must be a
// whole number of 128-byte blocks, so that a file cut short by a failure
// holds whole blocks only.
struct RecordingSink {
  std::unique_ptr<char[]> buffer;
  std::vector<std::string> writes;
  rt::ByteSink sink;
  RecordingSink(std::size_t capacity, bool direct) : buffer(new char[capacity]) {
    sink.buffer = buffer.get();
    sink.capacity = capacity;
    sink.context = this;
    sink.flush = [](rt::ByteSink& s) {
      EXPECT_EQ(s.used, s.capacity) << "the buffer was written out before it was full";
      Record(s, s.buffer, s.used);
      s.used = 0;
    };
    if (direct) sink.write = Record;
  }
  static void Record(rt::ByteSink& s, const char* data, std::size_t size) {
    static_cast<RecordingSink*>(s.context)->writes.emplace_back(data, size);
  }
  // Closes the output: what it writes out, and the file's bytes.
  std::string Close() {
    if (sink.used > 0) writes.emplace_back(sink.buffer, sink.used);
    sink.used = 0;
    std::string all;
    for (std::size_t i = 0; i < writes.size(); ++i) {
      if (i + 1 < writes.size())
        EXPECT_EQ(writes[i].size() % 128, 0u) << "write " << i << " of " << writes.size();
      all += writes[i];
    }
    return all;
  }
};

// Feeds `input` to the engine in read-only blocks of `block` bytes, through
// a 128-byte buffer, so that it is written out mid-line too.
Result Extract(const std::string& input, const ExtractionSettings& set, std::size_t block) {
  app::RunState state = StateFor(set);
  app::Extractor ex;
  app::BeginExtraction(ex, state);
  RecordingSink out(128, false);
  std::size_t pos = 0;
  while (pos < input.size() && !ex.ended) {
    const std::size_t n = std::min(block, input.size() - pos);
    const char* begin = input.data() + pos;
    const char* stop = app::ExtractBlock(ex, begin, begin + n, out.sink);
    pos += static_cast<std::size_t>(stop - begin);
  }
  app::FinishExtraction(ex, out.sink);
  return {out.Close(), CountsOf(state), pos};
}

// The blocks and buffers of a run from a file: each block read into memory
// that is free once taken, with `headroom` free bytes in front of it, and
// the output buffer written out in whole 128-byte blocks.
struct Writable {
  std::size_t headroom;
  std::size_t capacity;  // of the output buffer, a multiple of 128
  std::size_t block;     // the largest block read; 0: the whole input
};

Result ExtractWritable(const std::string& input, const ExtractionSettings& set, Writable w) {
  app::RunState state = StateFor(set);
  app::Extractor ex;
  app::BeginExtraction(ex, state);
  RecordingSink out(w.capacity, true);
  std::size_t pos = 0;
  while (pos < input.size() && !ex.ended) {
    const std::size_t block = w.block == 0 ? input.size() : w.block;
    const std::size_t n = std::min(block, input.size() - pos);
    // Headroom and block in a heap block of their exact size; the headroom
    // holds bytes that must never reach the output.
    std::unique_ptr<char[]> memory(new char[w.headroom + n]);
    std::fill(memory.get(), memory.get() + w.headroom, '#');
    char* begin = memory.get() + w.headroom;
    std::copy(input.begin() + static_cast<std::ptrdiff_t>(pos),
              input.begin() + static_cast<std::ptrdiff_t>(pos + n), begin);
    const char* stop = app::ExtractWritableBlock(ex, begin, begin + n, w.headroom, out.sink);
    pos += static_cast<std::size_t>(stop - begin);
  }
  app::FinishExtraction(ex, out.sink);
  return {out.Close(), CountsOf(state), pos};
}

const std::vector<ExtractionCase>& Cases() { return model::ExtractionCases(); }

TEST(Extraction, LineRulesAndWindows) {
  ForEachClassifier([](rt::Classifier) {
    for (const ExtractionCase& c : Cases()) {
      SCOPED_TRACE(c.name);
      Result r = Extract(c.input, c.settings, c.input.size() + 1);
      EXPECT_EQ(r.output, c.output);
      EXPECT_EQ(r.counts, c.counts);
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
        Result r = Extract(c.input, c.settings, block);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.counts, c.counts);
      }
    }
  });
}

// Runs written straight from the input, the buffered bytes moved into the
// free memory in front of them: the file must hold the same bytes, in
// whole 128-byte blocks until the close, whatever the headroom, the buffer
// and the blocks.
TEST(Extraction, WritableBlocksGiveTheSameFile) {
  const Writable kWritable[] = {
      {0, 128, 0},         // no headroom: only what the block itself has taken is free
      {64, 256, 0},        // a little headroom
      {4096, 262144, 0},   // as a run reads its file
      {0, 128, 17000},     // runs cut by the block's end
      {4096, 4096, 20000},
      {64, 384, 61},       // blocks too short for a long run
  };
  ForEachClassifier([&](rt::Classifier) {
    for (const Writable& w : kWritable) {
      for (const ExtractionCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.name) + ", headroom " + std::to_string(w.headroom) +
                     ", buffer " + std::to_string(w.capacity) + ", block " +
                     std::to_string(w.block));
        Result r = ExtractWritable(c.input, c.settings, w);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.counts, c.counts);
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
          Result r = Extract(input, set, block);
          EXPECT_EQ(r.output, want.output);
          EXPECT_EQ(r.counts, want.counts);
        }
      }
    }
  });
}

TEST(Extraction, StopsAtEndOfTextWithoutTakingIt) {
  Result r = Extract("ab\n\x1A" "cd\n", {}, 2);
  EXPECT_EQ(r.consumed, 3u);
}

// Long runs go through the 16-byte scanner: a special byte at every
// offset of a long line must still be found.
TEST(Extraction, FindsSpecialBytesAtEveryOffsetOfLongRuns) {
  ForEachClassifier([](rt::Classifier) {
    for (std::size_t at = 0; at < 70; ++at) {
      SCOPED_TRACE(at);
      std::string line(70, 'x');
      line[at] = ',';
      Result r = Extract(line + "\r\n", {0, 1}, 4096);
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
      {"cr lf lines", "a\r\nb\r\n", kAll, 6, 2, false, false},
      {"a lf alone", "a\r\nb\n", kAll, 3, 1, false, false},
      {"an empty line", "a\r\n\r\nb", kAll, 3, 1, false, false},
      {"a stray cr", "a\r\nb\rc\r\n", kAll, 3, 1, false, false},
      {"0x1a", "a\r\nb\x1A\r\n", kAll, 3, 1, false, false},
      {"open last line", "a\r\nbc", kAll, 5, 2, true, false},
      {"a cr at the very end waits", "a\r\nbc\r", kAll, 5, 2, true, false},
      {"limit", "a\r\nb\r\n", 1, 3, 1, false, false},
      {"many lines", many, kAll, many.size(), 200, false, false},
      {"many lines, stray cr late", strayCr, kAll, 120 * 72, 120, false, false},
      {"many lines, lf alone", lfOnly, kAll, 60 * 72, 60, false, false},
      {"many lines, limit", many, 99, 99 * 72, 99, false, false},
  };
  testing_classes::ExpectLinesTaken(kCases, app::TakeUnchangedLines);
}

}  // namespace
