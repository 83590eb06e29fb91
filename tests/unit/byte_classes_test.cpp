#include "runtime/byte_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/block_masks.h"
#include "tests/cases/classifier_cases.h"

namespace {

using rt::Classifier;
using rt::ChunkMasks;

using testing_classes::ForEachClassifier;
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
          rt::ClassifierFor(c, commas)(bytes.data(), 2, got);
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
      rt::ClassifierFor(Classifier::Portable, commas)(bytes.data(), chunks, want.data());
      for (std::size_t i = 0; i < chunks; ++i)
        ExpectSame(want[i], Expected(bytes.data() + i * 64, 64, commas));
      for (Classifier c : RunningClassifiers()) {
        SCOPED_TRACE(std::string(rt::ClassifierName(c)) + " round " + std::to_string(round));
        std::vector<ChunkMasks> got(chunks);
        rt::ClassifierFor(c, commas)(bytes.data(), chunks, got.data());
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

// The classes of the 64 bytes from p (inside the block) as the block's
// masks give them: bit k stands for p[k].
struct Classes64 {
  std::uint64_t lineEnd;  // LF, CR or 0x1A
  std::uint64_t comma;
};
Classes64 ClassesFrom(rt::BlockClasses& bc, const char* p) {
  std::size_t count;
  const rt::ChunkMasks* m = rt::LoadedMasks(bc, rt::ChunkOf(bc, p), &count);
  const unsigned bit = rt::BitOf(bc, p);
  return {rt::BitsFrom(m[0].lf | m[0].cr | m[0].eof, m[1].lf | m[1].cr | m[1].eof, bit),
          rt::BitsFrom(m[0].comma, m[1].comma, bit)};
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
          const Classes64 m = ClassesFrom(bc, p);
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

// Whether byte k of `bytes` keeps its line from being plain: a 0x1A, or a
// CR whose next byte (`after` for the last) is no LF.
bool KeepsLineFromPlain(const std::string& bytes, std::size_t k, char after) {
  const char next = k + 1 < bytes.size() ? bytes[k + 1] : after;
  return bytes[k] == '\x1A' || (bytes[k] == '\r' && next != '\n');
}

// What a one-pass line indexer must give for `bytes` (whole chunks, then
// `after`) from byte `from`, read off the bytes one at a time: the line
// ends before the first byte from `from` on that keeps its line from
// being plain, and the commas of every chunk.
struct IndexedLines {
  std::vector<std::uint32_t> at;
  std::vector<std::uint64_t> comma;
  bool plain = true;
};

IndexedLines ExpectedIndex(const std::string& bytes, char after, std::size_t from) {
  IndexedLines want;
  want.comma.assign(bytes.size() / 64, 0);
  for (std::size_t k = 0; k < bytes.size(); ++k)
    if (bytes[k] == ',') want.comma[k / 64] |= std::uint64_t{1} << (k % 64);
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (k >= from && KeepsLineFromPlain(bytes, k, after)) {
      want.plain = false;
      break;
    }
    if (bytes[k] == '\n') want.at.push_back(static_cast<std::uint32_t>(k));
  }
  return want;
}

// `chunks` chunks of `fill` with the bytes of `at` placed over them.
std::string ChunksOf(std::size_t chunks, char fill,
                     std::initializer_list<std::pair<std::size_t, char>> at) {
  std::string s(chunks * 64, fill);
  for (const auto& [k, ch] : at) s[k] = ch;
  return s;
}

struct IndexerCase {
  const char* name;
  std::string bytes;  // whole chunks
  char after = 'z';   // the byte after them, which the indexer reads
  std::size_t from = 0;
};

TEST(ByteClasses, LineIndexerGivesTheEndsAndCommasUpToTheFirstLineThatIsNotPlain) {
  // Every byte value, the high half first, and a LF last.
  std::string everyByte;
  for (unsigned v = 0x80; v < 0x180; ++v) everyByte += static_cast<char>(v & 0xFF);
  everyByte += ChunksOf(1, 'y', {{63, '\n'}});
  // The same bytes in another order, so that each falls in another lane.
  std::string everyByteSpread(256, '\0');
  for (unsigned v = 0; v < 256; ++v) everyByteSpread[(v * 37 + 11) % 256] = static_cast<char>(v);
  everyByteSpread += ChunksOf(1, 'y', {{0, '\n'}});
  // Every byte value before a LF: only CR LF is plain, and only 0x1A is
  // not.
  std::string everyByteBeforeLf;
  for (unsigned v = 0; v < 256; ++v)
    if (v != 0x1A) everyByteBeforeLf += std::string{static_cast<char>(v), '\n'};
  everyByteBeforeLf.resize(8 * 64, '\n');
  // Bytes that share their low half or all but one bit with CR or 0x1A,
  // and ESC, 0x0C and 0x19 before a LF, where a vector test may look
  // twice: none keeps a line from being plain.
  std::string nearSpecials;
  for (int i = 0; i < 8; ++i)
    for (char ch : {'\x1D', '\x2A', '\x8D', '\x9A', '\x0A', '\x3D', '\x0C', '\x1B', '\x4D', '\xDA'})
      nearSpecials += ch;
  nearSpecials += "\x1B\n\x0C\n\x19\n\x8D\n\x9A\n\x0E\n";
  nearSpecials.resize(128, '\x8D');
  // A whole pass of chunks, the most the indexer takes at once.
  constexpr std::size_t kPass = rt::kMaxIndexedChunks * 64;
  // A mixed run over a whole pass: lines of every length with commas, CR
  // LF ends, and late in it a stray CR.
  std::string mixed;
  std::uint32_t state = 5;
  while (mixed.size() < kPass) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t r = (state >> 16) % 40;
    mixed += r < 5 ? "\n" : r < 10 ? "," : r == 10 ? "\r\n" : r == 12 ? "\x8D" : "x";
  }
  mixed.resize(kPass);
  std::string mixedStray = mixed;
  mixedStray[kPass - 200] = '\r';
  mixedStray[kPass - 199] = 'x';
  std::string crLfs64, oneByteLines;
  while (crLfs64.size() < kPass) crLfs64 += "\r\n";
  while (oneByteLines.size() < 2 * 64) oneByteLines += "a\n";
  const std::vector<IndexerCase> kCases = {
      {"no chunks", ""},
      {"no line end, one chunk", ChunksOf(1, 'x', {{31, ','}, {32, ','}})},
      {"no line end, a whole pass", ChunksOf(rt::kMaxIndexedChunks, 'x', {{2000, ','}})},
      {"a line end at the first and the last byte", ChunksOf(1, 'x', {{0, '\n'}, {63, '\n'}})},
      {"empty lines fill a chunk", std::string(64, '\n')},
      {"lines of one byte over two chunks", oneByteLines},
      {"three line ends in a chunk, with cr lf", ChunksOf(1, ',', {{5, '\n'}, {6, '\r'}, {7, '\n'}, {40, '\n'}})},
      {"cr lf across two chunks", ChunksOf(2, 'x', {{63, '\r'}, {64, '\n'}, {70, ','}})},
      {"a cr last, its lf after the chunks", ChunksOf(2, 'x', {{9, '\n'}, {127, '\r'}}), '\n'},
      {"a cr last, no lf after the chunks", ChunksOf(2, 'x', {{9, '\n'}, {127, '\r'}}), 'x'},
      {"a stray cr at a chunk's last byte", ChunksOf(2, 'x', {{9, '\n'}, {63, '\r'}, {80, '\n'}})},
      {"a stray cr at a chunk's first byte", ChunksOf(2, 'x', {{9, '\n'}, {64, '\r'}, {80, '\n'}})},
      {"a 0x1a before a lf", ChunksOf(2, 'x', {{9, '\n'}, {70, '\x1A'}, {71, '\n'}, {80, '\n'}})},
      {"a 0x1a last, a lf after the chunks", ChunksOf(1, 'x', {{9, '\n'}, {63, '\x1A'}}), '\n'},
      {"a 0x1a at the start", ChunksOf(1, 'x', {{0, '\x1A'}, {9, '\n'}})},
      {"a cr before a cr lf", ChunksOf(1, 'x', {{9, '\n'}, {20, '\r'}, {21, '\r'}, {22, '\n'}, {40, '\n'}})},
      {"stray cr and 0x1a before the start are the lines' before",
       ChunksOf(2, 'x', {{3, '\r'}, {5, '\x1A'}, {9, '\n'}, {40, '\n'}, {100, '\n'}}), 'z', 10},
      {"a stray cr right at the start", ChunksOf(1, 'x', {{9, '\n'}, {10, '\r'}, {40, '\n'}}), 'z', 10},
      {"every byte value, the high half first", everyByte},
      {"every byte value spread over the lanes", everyByteSpread},
      {"every byte value before a lf", everyByteBeforeLf},
      {"bytes near cr and 0x1a keep no line from being plain", nearSpecials},
      {"a whole pass of cr", std::string(kPass, '\r')},
      {"a whole pass of 0x1a", std::string(kPass, '\x1A')},
      {"a whole pass of cr lf", crLfs64},
      {"a whole pass of mixed lines", mixed},
      {"a whole pass of mixed lines, a stray cr late", mixedStray},
  };
  ForEachClassifier([&](Classifier c) {
    for (const IndexerCase& k : kCases) {
      const IndexedLines want = ExpectedIndex(k.bytes, k.after, k.from);
      const std::size_t chunks = k.bytes.size() / 64;
      ASSERT_LE(chunks, rt::kMaxIndexedChunks);
      const bool crOrEof = k.bytes.find_first_of("\r\x1A") != std::string::npos;
      // At the start of the buffer and one byte on: loads need no
      // alignment. With either test to start: the quick one hands over to
      // the exact one where a CR or 0x1A comes.
      for (std::size_t shift : {0, 1}) {
        const std::string buffer = std::string(shift, 'z') + k.bytes + k.after;
        const char* p = buffer.data() + shift;
        for (bool commas : {true, false}) {
          for (rt::PlainTest first : {rt::PlainTest::Quick, rt::PlainTest::Exact}) {
            SCOPED_TRACE(std::string(k.name) + (commas ? ", commas" : ", no commas") + ", shift " +
                         std::to_string(shift) + (first == rt::PlainTest::Quick ? ", quick" : ", exact"));
            std::vector<std::uint32_t> at(chunks * 64 + 2, 0xFFFFFFFFu);
            std::vector<std::uint64_t> comma(chunks + 1, 0x5A5A5A5A5A5A5A5AULL);
            rt::PlainTest test = first;
            const rt::ChunkLines got = rt::ChunkIndexerFor(c, commas)(p, chunks, static_cast<unsigned>(k.from),
                                                                      test, at.data(), comma.data());
            ASSERT_EQ(got.count, want.at.size());
            EXPECT_EQ(std::vector<std::uint32_t>(at.begin(), at.begin() + got.count), want.at);
            if (commas) EXPECT_EQ(std::vector<std::uint64_t>(comma.begin(), comma.begin() + chunks), want.comma);
            EXPECT_EQ(got.plain, want.plain);
            if (crOrEof) EXPECT_EQ(test, rt::PlainTest::Exact);
          }
        }
      }
    }
  });
}

// A line batch from the start of a line `from`: the whole chunks from its
// chunk that end before the block's end with a byte to spare, as many as
// a batch takes; their line ends up to the first line from `from` on that
// is not plain.
struct BatchCase {
  const char* name;
  std::string input;
  std::size_t from;  // a line start: the batch starts at its chunk
};

TEST(ByteClasses, LineBatchHoldsTheLinesUpToTheFirstThatIsNotPlain) {
  constexpr std::size_t kChunks = rt::LineBatch::kChunks;  // a batch's chunks
  // 64-byte lines, LF and CR LF in turn: 16 more of them than a batch takes.
  std::string mixedEnds;
  for (std::size_t i = 0; i < kChunks + 16; ++i)
    mixedEnds += i % 2 == 0 ? std::string(63, 'x') + "\n" : std::string(62, 'x') + "\r\n";
  const std::string pad(64, 'x');
  std::string strayLate = mixedEnds;
  strayLate[40 * 64 + 17] = '\r';  // inside the 41st line
  std::string eofLate = mixedEnds;
  eofLate[(kChunks - 1) * 64 + 5] = '\x1A';  // inside the last line the batch holds
  std::string pastBatch = mixedEnds;
  pastBatch[kChunks * 64 + 3] = '\r';  // past the chunks a batch takes
  pastBatch[kChunks * 64 + 9] = '\x1A';
  std::string crAtBatchEnd = mixedEnds;  // the batch's last byte a CR, its LF just past
  crAtBatchEnd[kChunks * 64 - 1] = '\r';
  crAtBatchEnd[kChunks * 64] = '\n';
  std::string strayAtBatchEnd = crAtBatchEnd;
  strayAtBatchEnd[kChunks * 64] = 'x';
  std::string commas;  // many items a line, CR LF ends
  for (std::size_t i = 0; i < 700; ++i) commas += std::string(i % 7, ',') + "ab,c" + std::string(i % 5, 'x') + ",\r\n";
  const std::vector<BatchCase> kCases = {
      {"lf and cr lf lines from the block's start", "ab\ncd\r\n\n\r\nef\n" + pad, 0},
      {"from a line start inside the first chunk, a stray cr before it", "a\rb\nc\r\r\nde\r\nf\n" + pad, 8},
      {"a 0x1a before the start", "a\x1A\nbc\r\nd\n" + pad, 3},
      {"a stray cr right after the last lf", "ab\r\ncd\n\r" + pad, 0},
      {"a stray cr inside a line", "ab\nc\rd\n" + pad, 0},
      {"a stray cr right before a cr lf", "ab\ncd\r\r\n" + pad, 3},
      {"a stray cr at the start's line", "ab\n\rcd\n" + pad, 3},
      {"a 0x1a inside a line", "ab\nc\x1A\r\n" + pad, 0},
      {"a 0x1a right before a lf", "ab\ncd\x1A\n" + pad, 0},
      {"cr lf with its cr at a chunk's last byte", "a\n" + std::string(61, 'x') + "\r\nb\r\n" + pad, 2},
      {"lf and cr lf lines over a whole batch", mixedEnds, 0},
      {"lf and cr lf lines from the second chunk", mixedEnds, 64},
      {"a stray cr deep in the batch", strayLate, 64},
      {"a 0x1a in the batch's last line", eofLate, 0},
      {"cr and 0x1a past the batch", pastBatch, 0},
      {"a cr lf across the batch's end", crAtBatchEnd, 0},
      {"a stray cr at the batch's last byte", strayAtBatchEnd, 0},
      {"a block that ends at a chunk's end", std::string(62, 'x') + "\r\n" + pad, 0},
      {"more line ends in a chunk than two", std::string(300, '\n'), 0},
      {"empty lines, lf and cr lf", "\n\r\n\n\r\n" + pad, 1},
      {"lines with commas over many chunks", commas, 0},
      {"lines with commas from a later chunk", commas, commas.find('\n', 3000) + 1},
  };
  ForEachClassifier([&](rt::Classifier) {
    for (const BatchCase& c : kCases) {
      for (bool commas : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + (commas ? ", commas" : ""));
        const char* begin = c.input.data();
        rt::BlockClasses bc;
        rt::InitBlockClasses(bc, begin, begin + c.input.size(), commas);
        auto batch = std::make_unique<rt::LineBatch>();
        rt::IndexLineBatch(bc, begin + c.from, *batch);
        const std::size_t first = c.from / 64 * 64;
        const std::size_t last = std::min((c.input.size() - 1) / 64 * 64, first + kChunks * 64);
        ASSERT_EQ(batch->base, begin + first);
        ASSERT_EQ(batch->end, begin + last);
        const IndexedLines want = ExpectedIndex(c.input.substr(first, last - first), c.input[last], c.from - first);
        ASSERT_EQ(batch->lines.count, want.at.size());
        EXPECT_EQ(std::vector<std::uint32_t>(batch->at, batch->at + batch->lines.count), want.at);
        EXPECT_EQ(batch->lines.plain, want.plain);
      }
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

// Every x86 build holds the AVX2 and AVX-512 code, the Windows build too,
// and uses it where the processor has it. Where the test run says the
// processor has AVX2 or AVX-512 (ROWPLUCK_REQUIRE_AVX2 and
// ROWPLUCK_REQUIRE_AVX512, set by the test scripts from the processor's
// flags), it must be found to run, so that its tests above are not passed
// over unseen.
TEST(ByteClasses, VectorCodeIsBuiltAndChosenWhereItRuns) {
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_TRUE(rt::ClassifierBuilt(Classifier::Avx512));
  EXPECT_TRUE(rt::ClassifierBuilt(Classifier::Avx2));
  EXPECT_TRUE(rt::ClassifierBuilt(Classifier::Sse2));
#endif
  std::string running;
  for (Classifier c : RunningClassifiers()) running += std::string(" ") + rt::ClassifierName(c);
  std::printf("classifiers that run here:%s\n", running.c_str());
  if (std::getenv("ROWPLUCK_REQUIRE_AVX2") != nullptr)
    EXPECT_TRUE(rt::ClassifierRuns(Classifier::Avx2));
  if (std::getenv("ROWPLUCK_REQUIRE_AVX512") != nullptr)
    EXPECT_TRUE(rt::ClassifierRuns(Classifier::Avx512));
  // AVX-512 runs only with the fast deposit, and where it runs the choice
  // is between it and AVX2 with the deposit (the processor's maker
  // decides); where both AVX2 paths run, the bit deposit's speed decides.
  if (rt::ClassifierRuns(Classifier::Avx512)) {
    EXPECT_TRUE(rt::ClassifierRuns(Classifier::Avx2Deposit));
    EXPECT_TRUE(rt::FastestClassifier() == Classifier::Avx512 ||
                rt::FastestClassifier() == Classifier::Avx2Deposit);
  } else if (rt::ClassifierRuns(Classifier::Avx2)) {
    EXPECT_TRUE(rt::FastestClassifier() == Classifier::Avx2 ||
                rt::FastestClassifier() == Classifier::Avx2Deposit);
  }
  EXPECT_TRUE(rt::ClassifierRuns(Classifier::Portable));
}

}  // namespace
