#include "runtime/byte_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/block_masks.h"
#include "tests/cases/classifier_cases.h"

namespace {

using rt::Classifier;
using rt::ChunkMasks;

using testing_classes::ForEachClassifier;
using testing_classes::Lines;
using testing_classes::RunningClassifiers;

unsigned ClassOf(unsigned char b) {
  switch (b) {
    case '\n': return rt::kClassLf;
    case '\r': return rt::kClassCr;
    case 0x1A: return rt::kClassEof;
    case ',': return rt::kClassComma;
    default: return 0;
  }
}

// The masks as a plain reading of the bytes says they are.
ChunkMasks Expected(const char* p, std::size_t n, bool commas) {
  ChunkMasks m{0, 0, 0, 0};
  for (std::size_t k = 0; k < n && k < 64; ++k) {
    const std::uint64_t bit = std::uint64_t{1} << k;
    switch (ClassOf(static_cast<unsigned char>(p[k]))) {
      case rt::kClassLf: m.lf |= bit; break;
      case rt::kClassCr: m.cr |= bit; break;
      case rt::kClassEof: m.eof |= bit; break;
      case rt::kClassComma: m.comma |= commas ? bit : 0; break;
      default: break;
    }
  }
  return m;
}

void ExpectSame(const ChunkMasks& got, const ChunkMasks& want) {
  EXPECT_EQ(got.lf, want.lf);
  EXPECT_EQ(got.cr, want.cr);
  EXPECT_EQ(got.eof, want.eof);
  EXPECT_EQ(got.comma, want.comma);
}

// Every byte that has a class, and bytes that must have none: their
// neighbours, and the same bytes with the top bit set (a signed compare
// or a mask of the low bits would take them for the class).
const unsigned char kBytes[] = {'\n', '\r', 0x1A, ',',  0x00, 'x',  0x09, 0x0B, 0x0C, 0x0E,
                                0x19, 0x1B, 0x2B, 0x2D, 0x8A, 0x8D, 0x9A, 0xAC, 0xFF, 0x80};

TEST(ByteClasses, EveryByteAtEveryOffsetOfTwoChunks) {
  for (Classifier c : RunningClassifiers()) {
    for (bool commas : {true, false}) {
      for (unsigned char b : kBytes) {
        for (std::size_t at = 0; at < 128; ++at) {
          SCOPED_TRACE(std::string(rt::ClassifierName(c)) + (commas ? " commas" : " no commas") +
                       " byte " + std::to_string(b) + " at " + std::to_string(at));
          std::string bytes(128, 'y');
          bytes[at] = static_cast<char>(b);
          ChunkMasks got[2];
          rt::ClassifyChunks(c, commas, bytes.data(), 2, got);
          ExpectSame(got[0], Expected(bytes.data(), 64, commas));
          ExpectSame(got[1], Expected(bytes.data() + 64, 64, commas));
          const unsigned cls = ClassOf(b);
          const std::uint64_t bit = std::uint64_t{1} << (at % 64);
          const std::uint64_t any = got[at / 64].lf | got[at / 64].cr | got[at / 64].eof |
                                    got[at / 64].comma;
          EXPECT_EQ(any, cls == 0 || (cls == rt::kClassComma && !commas) ? 0 : bit);
        }
      }
    }
  }
}

// A small generator of bytes, most of them with a class, so that runs of
// them fall on every side of 16- and 32-byte lanes.
struct Bytes {
  std::uint32_t state;
  std::string Make(std::size_t n) {
    std::string s(n, '\0');
    for (char& ch : s) {
      state = state * 1103515245u + 12345u;
      ch = static_cast<char>(kBytes[(state >> 16) % sizeof kBytes]);
    }
    return s;
  }
};

TEST(ByteClasses, EveryClassifierGivesThePortableBits) {
  Bytes gen{7};
  for (int round = 0; round < 200; ++round) {
    const std::size_t chunks = 1 + static_cast<std::size_t>(round % 9);
    const std::string bytes = gen.Make(chunks * 64);
    for (bool commas : {true, false}) {
      std::vector<ChunkMasks> want(chunks);
      rt::ClassifyChunks(Classifier::Portable, commas, bytes.data(), chunks, want.data());
      for (std::size_t i = 0; i < chunks; ++i)
        ExpectSame(want[i], Expected(bytes.data() + i * 64, 64, commas));
      for (Classifier c : RunningClassifiers()) {
        SCOPED_TRACE(std::string(rt::ClassifierName(c)) + " round " + std::to_string(round));
        std::vector<ChunkMasks> got(chunks);
        rt::ClassifyChunks(c, commas, bytes.data(), chunks, got.data());
        for (std::size_t i = 0; i < chunks; ++i) ExpectSame(got[i], want[i]);
      }
    }
  }
}

const char* FirstOf(unsigned set, const char* p, const char* end) {
  return std::find_if(p, end, [set](char ch) { return (ClassOf(static_cast<unsigned char>(ch)) & set) != 0; });
}

// Scans run 16 or 64 bytes at a time and finish byte by byte: a byte of
// the set must be found at every distance from the start, in every set,
// with bytes of other classes before it.
TEST(ByteClasses, ScansFindTheFirstByteOfTheSetAtEveryDistance) {
  for (Classifier c : RunningClassifiers()) {
    for (unsigned set = 1; set < 16; ++set) {
      for (unsigned char b : {'\n', '\r', '\x1A', ','}) {
        for (std::size_t at = 0; at < 200; ++at) {
          SCOPED_TRACE(std::string(rt::ClassifierName(c)) + " set " + std::to_string(set) +
                       " byte " + std::to_string(b) + " at " + std::to_string(at));
          std::string bytes(200, 'x');
          // A byte of another class before it, which the scan must pass
          // over unless it is in the set too.
          if (at > 3) bytes[at / 2] = b == ',' ? '\n' : ',';
          bytes[at] = static_cast<char>(b);
          const char* begin = bytes.data();
          const char* end = begin + bytes.size();
          EXPECT_EQ(rt::ScanWith(c, set, begin, end) - begin, FirstOf(set, begin, end) - begin);
          // Cut off before the byte: the end is returned.
          const char* cut = begin + at;
          EXPECT_EQ(rt::ScanWith(c, set, begin, cut) - begin, FirstOf(set, begin, cut) - begin);
        }
      }
    }
  }
}

TEST(ByteClasses, ScansAgreeOnMixedBytesFromEveryStart) {
  Bytes gen{11};
  std::string bytes = gen.Make(300);
  // Long stretches without a class, where the wide loops run.
  std::fill(bytes.begin() + 20, bytes.begin() + 150, 'z');
  std::fill(bytes.begin() + 170, bytes.begin() + 290, '\x8A');
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  for (Classifier c : RunningClassifiers()) {
    for (unsigned set = 1; set < 16; ++set) {
      for (std::size_t from = 0; from <= bytes.size(); ++from) {
        SCOPED_TRACE(std::string(rt::ClassifierName(c)) + " set " + std::to_string(set) +
                     " from " + std::to_string(from));
        EXPECT_EQ(rt::ScanWith(c, set, begin + from, end) - begin,
                  FirstOf(set, begin + from, end) - begin);
      }
    }
  }
}

// Blocks of every size around the edges of a chunk and of the 4 KiB that
// are worked out at a time, with classes placed on those edges.
std::string EdgeBlock(std::size_t size) {
  std::string bytes(size, 'x');
  for (std::size_t at : {std::size_t{0}, std::size_t{62}, std::size_t{63}, std::size_t{64},
                         std::size_t{127}, std::size_t{4095}, std::size_t{4096}, std::size_t{4159},
                         std::size_t{4160}, std::size_t{8190}, std::size_t{8191}, size - 1}) {
    if (at < size) bytes[at] = "\n\r\x1A,"[at % 4];
  }
  return bytes;
}

const std::size_t kBlockSizes[] = {1, 2, 63, 64, 65, 127, 128, 4095, 4096, 4097, 4160, 4161, 8192, 8193};

TEST(ByteClasses, FindAndTheBitsFromAnyByteOfABlock) {
  ForEachClassifier([](Classifier) {
    for (std::size_t size : kBlockSizes) {
      const std::string bytes = EdgeBlock(size);
      const char* begin = bytes.data();
      const char* end = begin + size;
      for (bool commas : {true, false}) {
        rt::BlockClasses bc;
        rt::InitBlockClasses(bc, begin, end, commas);
        const unsigned commaClass = commas ? rt::kClassComma : 0;
        // Commas are asked for only where they are worked out.
        const unsigned set = rt::kClassLf | rt::kClassEof | commaClass;
        std::vector<std::size_t> next(size + 1, size);  // the first byte of the set from each byte
        for (std::size_t k = size; k-- > 0;)
          next[k] = ClassOf(static_cast<unsigned char>(bytes[k])) & set ? k : next[k + 1];
        for (std::size_t at = 0; at < size; ++at) {
          SCOPED_TRACE("size " + std::to_string(size) + " at " + std::to_string(at) +
                       (commas ? " commas" : ""));
          const char* p = begin + at;
          // The 64 bytes from p, a byte past the block having no class.
          const rt::Classes64 m = rt::ClassesFrom(bc, p);
          std::uint64_t lineEnd = 0, comma = 0;
          for (std::size_t k = 0; k < 64 && at + k < size; ++k) {
            const unsigned cls = ClassOf(static_cast<unsigned char>(p[k]));
            if (cls & (rt::kClassLf | rt::kClassCr | rt::kClassEof)) lineEnd |= std::uint64_t{1} << k;
            if (cls & commaClass) comma |= std::uint64_t{1} << k;
          }
          EXPECT_EQ(m.lineEnd, lineEnd);
          EXPECT_EQ(m.comma, comma);
          auto find = [&](const char* limit) {
            return commas ? rt::FindClassByte<rt::kClassLf | rt::kClassEof | rt::kClassComma>(bc, p, limit)
                          : rt::FindClassByte<rt::kClassLf | rt::kClassEof>(bc, p, limit);
          };
          const char* want = begin + next[at];
          EXPECT_EQ(find(end) - begin, want - begin);
          // With a limit: a byte before the limit is found; otherwise the
          // search stops at the limit or returns what lies past it.
          const char* limit = p + (size - at) / 2;
          const char* got = find(limit);
          if (want < limit) {
            EXPECT_EQ(got - begin, want - begin);
          } else {
            EXPECT_TRUE(got == limit || got == want) << "got " << (got - begin);
          }
        }
      }
    }
  });
}

// The line index, read from every start it hands on: the LFs of the plain
// lines from `start` in order, and whether the index ran to the block's end
// with nothing but plain lines or stopped before a line that is not plain.
struct IndexCase {
  const char* name;
  std::string input;
  std::size_t start = 0;
  std::vector<std::size_t> ends;
  bool plainToEnd;
};

TEST(ByteClasses, LineIndexHoldsEveryPlainLineEndUpToTheFirstLineThatIsNot) {
  const std::string many = Lines(300, 70, "\r\n") + Lines(300, 58, "\n");
  std::vector<std::size_t> manyEnds;
  for (std::size_t i = 0; i < many.size(); ++i)
    if (many[i] == '\n') manyEnds.push_back(i);
  std::string manyThenCr = many;
  manyThenCr[200 * 72 + 5] = '\r';  // line 201 holds a CR of its own
  const std::vector<std::size_t> first200(manyEnds.begin(), manyEnds.begin() + 200);
  std::vector<std::size_t> dense;
  for (std::size_t i = 0; i < 300; ++i) dense.push_back(i);
  const std::vector<IndexCase> kCases = {
      {.name = "lf and cr lf lines", .input = "a\nb\r\nc\n", .ends = {1, 4, 6}, .plainToEnd = true},
      {.name = "from inside the block",
       .input = "a\nbc\r\nd\n",
       .start = 2,
       .ends = {5, 7},
       .plainToEnd = true},
      {.name = "empty lines", .input = "\n\r\n\n", .ends = {0, 2, 3}, .plainToEnd = true},
      {.name = "a stray cr stops it", .input = "a\nb\rc\nd\n", .ends = {1}, .plainToEnd = false},
      {.name = "a cr before a cr lf stops it", .input = "a\nb\r\r\n", .ends = {1}, .plainToEnd = false},
      {.name = "0x1a stops it", .input = "a\nb\x1A\nc\n", .ends = {1}, .plainToEnd = false},
      {.name = "a cr at the block's end waits for its lf",
       .input = "a\nb\r",
       .ends = {1},
       .plainToEnd = false},
      {.name = "the last line open", .input = "a\nbc", .ends = {1}, .plainToEnd = true},
      {.name = "cr lf across two chunks",
       .input = std::string(63, 'x') + "\r\nb\n",
       .ends = {64, 66},
       .plainToEnd = true},
      {.name = "a stray cr at a chunk's last byte",
       .input = "a\n" + std::string(61, 'x') + "\rb\n",
       .ends = {1},
       .plainToEnd = false},
      {.name = "more line ends in a chunk than two",
       .input = std::string(300, '\n'),
       .ends = dense,
       .plainToEnd = true},
      {.name = "many lines over many chunks", .input = many, .ends = manyEnds, .plainToEnd = true},
      {.name = "many lines, a stray cr late",
       .input = manyThenCr,
       .ends = first200,
       .plainToEnd = false},
  };
  ForEachClassifier([&](rt::Classifier) {
    for (const IndexCase& c : kCases) {
      SCOPED_TRACE(c.name);
      const char* begin = c.input.data();
      rt::BlockClasses bc;
      rt::InitBlockClasses(bc, begin, begin + c.input.size(), true);
      std::vector<std::size_t> ends;
      rt::LineEndIndex index;
      const char* p = begin + c.start;
      bool plain = true;
      while (plain) {
        rt::IndexLineEnds(bc, p, index);
        for (std::size_t k = 0; k < index.count; ++k) {
          const char* lf = index.base + index.at[k];
          ends.push_back(static_cast<std::size_t>(lf - begin));
          p = lf + 1;
        }
        plain = index.plainToEnd;
        if (index.count == 0) break;
      }
      EXPECT_EQ(ends, c.ends);
      EXPECT_EQ(plain, c.plainToEnd);
    }
  });
}

// The k-th set bit of a mask, both ways of selecting it, against a count
// of the bits one at a time: every k up to past the bits, on masks whose
// bits lie at the edges of their bytes and of the word.
TEST(ByteClasses, SelectFindsTheKthSetBit) {
  const std::uint64_t kMasks[] = {0,
                                  ~std::uint64_t{0},
                                  std::uint64_t{1},
                                  std::uint64_t{1} << 63,
                                  0x8000000000000001ULL,
                                  0x0101010101010101ULL,
                                  0x8080808080808080ULL,
                                  0xFF000000000000FFULL,
                                  0x00000000FFFFFFFFULL,
                                  0xFFFFFFFF00000000ULL,
                                  0xAAAAAAAAAAAAAAAAULL,
                                  0x123456789ABCDEF0ULL};
  for (std::uint64_t m : kMasks) {
    std::vector<unsigned> bits;
    for (unsigned i = 0; i < 64; ++i)
      if ((m >> i) & 1) bits.push_back(i);
    for (std::uint64_t k = 0; k <= 66; ++k) {
      SCOPED_TRACE("mask " + std::to_string(m) + " k " + std::to_string(k));
      const unsigned want = k < bits.size() ? bits[k] : 64;
      EXPECT_EQ(rt::SelectBitByBytes(m, k, static_cast<unsigned>(bits.size())), want);
#if defined(__x86_64__) || defined(__i386__)
      if (rt::ClassifierRuns(Classifier::Avx2Deposit)) EXPECT_EQ(rt::SelectBitDeposit(m, k), want);
#endif
    }
  }
}

// Every x86 build holds the AVX2 code, the Windows build too, and uses it
// where the processor has it. Where the test run says the processor has
// AVX2 (ROWPLUCK_REQUIRE_AVX2, set by the test scripts from the processor's
// flags), it must be found to run, so that its tests above are not passed
// over unseen.
TEST(ByteClasses, Avx2IsBuiltAndChosenWhereItRuns) {
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_TRUE(rt::ClassifierBuilt(Classifier::Avx2));
  EXPECT_TRUE(rt::ClassifierBuilt(Classifier::Sse2));
#endif
  std::string running;
  for (Classifier c : RunningClassifiers()) running += std::string(" ") + rt::ClassifierName(c);
  std::printf("classifiers that run here:%s\n", running.c_str());
  if (std::getenv("ROWPLUCK_REQUIRE_AVX2") != nullptr)
    EXPECT_TRUE(rt::ClassifierRuns(Classifier::Avx2));
  // Where both AVX2 paths run, the bit deposit's speed decides.
  if (rt::ClassifierRuns(Classifier::Avx2))
    EXPECT_TRUE(rt::FastestClassifier() == Classifier::Avx2 ||
                rt::FastestClassifier() == Classifier::Avx2Deposit);
  EXPECT_TRUE(rt::ClassifierRuns(Classifier::Portable));
}

}  // namespace
