#include "app/extraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/extraction_model.h"
#include "runtime/byte_classes.h"

namespace {

struct Settings {
  std::int32_t skipLines = 0, skipItems = 0, outputLines = 0, outputItems = 0;
};

struct Counts {
  std::int64_t input, skipped, invalid, unwritten, output;
  bool operator==(const Counts& o) const {
    return input == o.input && skipped == o.skipped && invalid == o.invalid &&
           unwritten == o.unwritten && output == o.output;
  }
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{in " << c.input << ", skip " << c.skipped << ", invalid " << c.invalid
            << ", unwritten " << c.unwritten << ", out " << c.output << "}";
}

struct Result {
  std::string output;
  Counts counts;
  std::size_t consumed;  // bytes taken before the input ended
};

// A sink with a 128-byte buffer, so that flushes happen mid-line too.
struct StringSink {
  char buffer[128];
  std::string written;
  rt::ByteSink sink;
  StringSink() {
    sink.buffer = buffer;
    sink.capacity = sizeof buffer;
    sink.flush = [](rt::ByteSink& s) {
      static_cast<StringSink*>(s.context)->written.append(s.buffer, s.used);
      s.used = 0;
    };
    sink.context = this;
  }
  std::string All() { return written + std::string(buffer, sink.used); }
};

// Feeds `input` to the engine in blocks of `block` bytes.
Result Extract(const std::string& input, Settings set, std::size_t block) {
  app::RunState state;
  state.SkipLines = set.skipLines;
  state.SkipItems = set.skipItems;
  state.OutputLines = set.outputLines;
  state.OutputItems = set.outputItems;
  app::Extractor ex;
  app::BeginExtraction(ex, state);
  StringSink out;
  std::size_t pos = 0;
  while (pos < input.size() && !ex.ended) {
    std::size_t n = std::min(block, input.size() - pos);
    const char* begin = input.data() + pos;
    const char* stop = app::ExtractBlock(ex, begin, begin + n, out.sink);
    pos += static_cast<std::size_t>(stop - begin);
  }
  app::FinishExtraction(ex, out.sink);
  Counts c{state.InputCount, state.SkippedCount, state.InvalidSkipCount, state.UnwrittenCount,
           state.OutputCount};
  EXPECT_EQ(c.input, c.skipped + c.invalid + c.unwritten + c.output);
  return {out.All(), c, pos};
}

// Runs `body` with every byte classifier this processor runs, then goes
// back to the fastest: the engine must give the same bytes and counts
// whichever works out its masks.
template <typename Body>
void ForEachClassifier(Body body) {
  for (rt::Classifier c : rt::kClassifiers) {
    if (!rt::ClassifierRuns(c)) continue;
    SCOPED_TRACE(rt::ClassifierName(c));
    rt::UseClassifier(c);
    body();
  }
  rt::UseClassifier(rt::FastestClassifier());
}

// A line of `length` bytes: x, with commas at the given places.
std::string Line(std::size_t length, std::initializer_list<std::size_t> commas) {
  std::string s(length, 'x');
  for (std::size_t at : commas) s[at] = ',';
  return s;
}

struct Case {
  const char* name;
  std::string input;
  Settings settings;
  std::string output;
  Counts counts;
};

const Case kCases[] = {
    // Line rules.
    {"crlf lines", "a\r\nb\r\n", {}, "a\r\nb\r\n", {2, 0, 0, 0, 2}},
    {"lf lines", "a\nb\n", {}, "a\r\nb\r\n", {2, 0, 0, 0, 2}},
    {"no final line end", "a\r\nb", {}, "a\r\nb\r\n", {2, 0, 0, 0, 2}},
    {"cr dropped anywhere", "a\rb\r\r\n", {}, "ab\r\n", {1, 0, 0, 0, 1}},
    {"lone cr never ends a line", "a\rb", {}, "ab\r\n", {1, 0, 0, 0, 1}},
    {"trailing empty line", "a\r\n\r\n", {}, "a\r\n", {2, 0, 1, 0, 1}},
    {"cr alone after last line is a line", "a\n\r", {}, "a\r\n", {2, 0, 1, 0, 1}},
    {"cr lf line is empty", "\r\n", {}, "", {1, 0, 1, 0, 0}},
    // A stray CR sends the line down the byte-by-byte path; its empty
    // window must still leave the line unwritten.
    {"stray cr before cr lf is an empty line", "\r\r\n", {}, "", {1, 0, 1, 0, 0}},
    {"stray cr then empty window before cr lf", "x\r,\r\n", {0, 1}, "", {1, 0, 1, 0, 0}},
    {"0x1a alone", "\x1A", {}, "", {0, 0, 0, 0, 0}},
    {"0x1a starts third line", "a\nb\n\x1A" "c\n", {}, "a\r\nb\r\n", {2, 0, 0, 0, 2}},
    // 0x1A right after a line end is no line, also while lines are only
    // counted and passed over.
    {"0x1a after the line limit", "a\r\nb\r\n\x1A", {0, 0, 1}, "a\r\n", {2, 0, 0, 1, 1}},
    {"0x1a after skipped lines", "a\r\nb\r\n\x1A", {5}, "", {2, 2, 0, 0, 0}},
    {"0x1a after empty windows", "a\r\nb\r\n\x1A", {0, -1}, "", {2, 0, 2, 0, 0}},
    {"0x1a mid-line", "a\x1A" "b\nc\n", {}, "a\r\n", {1, 0, 0, 0, 1}},
    {"nul bytes pass", std::string("a\0b\n", 4), {}, std::string("a\0b\r\n", 5), {1, 0, 0, 0, 1}},
    {"empty input", "", {}, "", {0, 0, 0, 0, 0}},
    {"shift-jis copied", "\x95\x5C,\x83\x5C\r\n", {0, 1}, "\x83\x5C\r\n", {1, 0, 0, 0, 1}},

    // The item window of a,b,c,d.
    {"si0 oi0", "a,b,c,d", {0, 0, 0, 0}, "a,b,c,d\r\n", {1, 0, 0, 0, 1}},
    {"si1 oi0", "a,b,c,d", {0, 1, 0, 0}, "b,c,d\r\n", {1, 0, 0, 0, 1}},
    {"si1 oi2", "a,b,c,d", {0, 1, 0, 2}, "b,c\r\n", {1, 0, 0, 0, 1}},
    {"si0 oi1", "a,b,c,d", {0, 0, 0, 1}, "a\r\n", {1, 0, 0, 0, 1}},
    {"si3 oi1", "a,b,c,d", {0, 3, 0, 1}, "d\r\n", {1, 0, 0, 0, 1}},
    {"si4 empty", "a,b,c,d", {0, 4, 0, 0}, "", {1, 0, 1, 0, 0}},
    {"si2 oi5", "a,b,c,d", {0, 2, 0, 5}, "c,d\r\n", {1, 0, 0, 0, 1}},
    {"leading comma oi1", ",b\n", {0, 0, 0, 1}, "", {1, 0, 1, 0, 0}},
    {"quotes not honoured", "\"x,y\",z", {0, 1}, "y\",z\r\n", {1, 0, 0, 0, 1}},
    {"cr inside window", "a,\rb,c\n", {0, 1, 0, 1}, "b\r\n", {1, 0, 0, 0, 1}},
    {"cr is the whole window", "a,\r,c\n", {0, 1, 0, 1}, "", {1, 0, 1, 0, 0}},
    {"negative si empties", "a,b\nc\n", {0, -1}, "", {2, 0, 2, 0, 0}},
    {"negative oi acts like 0", "a,b,c\n", {0, 1, 0, -3}, "b,c\r\n", {1, 0, 0, 0, 1}},

    // Skipping and the line limit.
    {"skip more than there is", "a\nb\n", {5}, "", {2, 2, 0, 0, 0}},
    {"negative skip skips nothing", "a\nb\n", {-2}, "a\r\nb\r\n", {2, 0, 0, 0, 2}},
    {"skip then write", "h\na\nb\n", {1}, "a\r\nb\r\n", {3, 1, 0, 0, 2}},
    {"limit 2 of 5", "1\n2\n3\n4\n5\n", {0, 0, 2}, "1\r\n2\r\n", {5, 0, 0, 3, 2}},
    {"limit counts written lines", "\n2\n3\n4\n", {0, 0, 2}, "2\r\n3\r\n", {4, 0, 1, 1, 2}},
    {"negative limit writes nothing", "1\n2\n", {0, 0, -1}, "", {2, 0, 0, 2, 0}},
    {"all four", "h\nk,a,b,c\nk\nk,x\nk,y,z\n", {1, 1, 2, 1},
     "a\r\nx\r\n", {5, 1, 1, 1, 2}},

    // Windows cut from the bits of 64 bytes at a time: lines and windows
    // longer than 64 bytes, edges at and past the 64th byte of a line.
    {"window deep in a line of 100 bytes", Line(100, {10, 70, 90}) + "\r\n", {0, 1, 0, 1},
     std::string(59, 'x') + "\r\n", {1, 0, 0, 0, 1}},
    {"window past the first 64 bytes", Line(100, {10, 70, 90}) + "\r\n", {0, 2, 0, 1},
     std::string(19, 'x') + "\r\n", {1, 0, 0, 0, 1}},
    {"window of 80 bytes", Line(120, {80}) + "\n", {0, 0, 0, 1},
     std::string(80, 'x') + "\r\n", {1, 0, 0, 0, 1}},
    {"window of 63 bytes to a lf", Line(64, {0}) + "\n", {0, 1},
     std::string(63, 'x') + "\r\n", {1, 0, 0, 0, 1}},
    {"cr lf after 63 bytes", Line(63, {1}) + "\r\n" + Line(63, {1}) + "\r\n", {0, 1},
     std::string(61, 'x') + "\r\n" + std::string(61, 'x') + "\r\n", {2, 0, 0, 0, 2}},
    {"cr lf after 64 bytes", Line(64, {1}) + "\r\n", {0, 1}, std::string(62, 'x') + "\r\n",
     {1, 0, 0, 0, 1}},
    {"too few commas in a long line", Line(150, {3, 66, 130}) + "\r\n", {0, 4}, "",
     {1, 0, 1, 0, 0}},
    {"comma right before the line end", "a,b,\r\nc,d,\n", {0, 2}, "", {2, 0, 2, 0, 0}},
    {"item limit beyond the commas", "a,b,c\r\n", {0, 1, 0, 2147483647}, "b,c\r\n",
     {1, 0, 0, 0, 1}},
    {"skip beyond every comma", "a,b,c\r\n,,,,\r\n", {0, 2147483647}, "", {2, 0, 2, 0, 0}},
    {"stray cr after the window", "a,b,c\rd\r\ne,f\r\n", {0, 1, 0, 1}, "b\r\nf\r\n",
     {2, 0, 0, 0, 2}},
    {"stray cr before the window", "a\r,b,c\r\n", {0, 1, 0, 1}, "b\r\n", {1, 0, 0, 0, 1}},
    {"lf lines taken whole", "ab\ncd\r\nef\n", {}, "ab\r\ncd\r\nef\r\n", {3, 0, 0, 0, 3}},
    {"line longer than 4 KiB among short ones", "a,b\n" + Line(5000, {2, 4990}) + "\na,c\n",
     {0, 1, 0, 1}, "b\r\n" + std::string(4987, 'x') + "\r\nc\r\n", {3, 0, 0, 0, 3}},
    {"line limit inside a run of windows", "a,1\nb,2\nc,3\nd,4\n", {0, 1, 2}, "1\r\n2\r\n",
     {4, 0, 0, 2, 2}},
};

TEST(Extraction, LineRulesAndWindows) {
  ForEachClassifier([] {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      Result r = Extract(c.input, c.settings, c.input.size() + 1);
      EXPECT_EQ(r.output, c.output);
      EXPECT_EQ(r.counts, c.counts);
    }
  });
}

// The block sizes tried on an input of `size` bytes: every size up to
// 130, then a spread of larger ones, and the whole input.
std::vector<std::size_t> BlockSizes(std::size_t size) {
  std::vector<std::size_t> sizes;
  for (std::size_t b = 1; b <= size; b += b < 130 ? 1 : 97) sizes.push_back(b);
  sizes.push_back(size);
  return sizes;
}

// No state may be lost between blocks: every split of the input gives the
// same bytes and counts.
TEST(Extraction, EveryBlockSizeGivesTheSameResult) {
  ForEachClassifier([] {
    for (const Case& c : kCases) {
      for (std::size_t block : BlockSizes(c.input.size())) {
        SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(block));
        Result r = Extract(c.input, c.settings, block);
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
  const Settings kSettings[] = {{0, 1, 0, 2}, {0, 8, 0, 1}, {1, 2, 0, 3}, {0, 0, 0, 1},
                                {0, 3, 0, 0}, {0, 0, 0, 0}, {2, 1, 250, 1}, {0, 20, 0, 0}};
  const std::string inputs[] = {ManyLines(1, true), ManyLines(2, false)};
  ForEachClassifier([&] {
    for (const std::string& input : inputs) {
      for (const Settings& set : kSettings) {
        const model::ExtractionResult want = model::Extract(
            input, {set.skipLines, set.skipItems, set.outputLines, set.outputItems});
        const Counts counts{want.counts.InputCount, want.counts.SkippedCount,
                            want.counts.InvalidSkipCount, want.counts.UnwrittenCount,
                            want.counts.OutputCount};
        for (std::size_t block : {input.size(), std::size_t{4096}, std::size_t{1000}, std::size_t{61}}) {
          SCOPED_TRACE("settings " + std::to_string(set.skipLines) + " " +
                       std::to_string(set.skipItems) + " " + std::to_string(set.outputLines) +
                       " " + std::to_string(set.outputItems) + ", " + std::to_string(input.size()) +
                       " bytes, block " + std::to_string(block));
          Result r = Extract(input, set, block);
          EXPECT_EQ(r.output, want.output);
          EXPECT_EQ(r.counts, counts);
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
  ForEachClassifier([] {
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

}  // namespace
