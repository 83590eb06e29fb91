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

using testing_classes::ExpectLinesTaken;
using testing_classes::ForEachClassifier;
using testing_classes::kAll;
using testing_classes::Lines;
using testing_classes::LinesCase;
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
  ChunkMasks m{0, 0, 0, 0, 0};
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
  m.ends = m.lf | m.cr | m.eof;
  return m;
}

void ExpectSame(const ChunkMasks& got, const ChunkMasks& want) {
  EXPECT_EQ(got.lf, want.lf);
  EXPECT_EQ(got.cr, want.cr);
  EXPECT_EQ(got.eof, want.eof);
  EXPECT_EQ(got.comma, want.comma);
  EXPECT_EQ(got.ends, want.ends);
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
            return commas ? rt::Find<rt::kClassLf | rt::kClassEof | rt::kClassComma>(bc, p, limit)
                          : rt::Find<rt::kClassLf | rt::kClassEof>(bc, p, limit);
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

TEST(ByteClasses, PassLinesCountsLineEndsUpToTheLimitOrA1A) {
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
  ExpectLinesTaken(kCases, rt::PassLines);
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
  if (rt::ClassifierRuns(Classifier::Avx2)) EXPECT_EQ(rt::FastestClassifier(), Classifier::Avx2);
  EXPECT_TRUE(rt::ClassifierRuns(Classifier::Portable));
}

}  // namespace
