// Writes the benchmark's input files, the same bytes on every run.
//
//   gen_data csv  FILE BYTES        lines of 10 comma-separated items, CR LF ends
//   gen_data lf   FILE BYTES        lines of 13 items, LF ends, about 80 bytes a line
//   gen_data line FILE BYTES        the same kind of items, one line, no line end
//   gen_data quoted FILE BYTES [WINDOW]
//                                   lines of 7 items, every item quoted, some
//                                   holding commas, CR LF ends, about 60 bytes
//                                   a line; WINDOW gets items 2 and 3 of every
//                                   line as they stand, each with CR LF (the
//                                   window /SI1 /OI2 /QT1 cuts)
//   gen_data mix  FILE BYTES SEED   awkward input for identity checks
//   gen_data quotedmix FILE BYTES SEED
//                                   awkward quoted input for identity checks
//
// Items mix ASCII (numbers, codes, words) with double-byte Shift-JIS text
// (kanji, hiragana, katakana), about 60 bytes a line. FILE gets exactly
// BYTES bytes. On success the number of LF bytes written goes to stdout.
//
// "mix" strings together, at random, pieces that the line rules treat
// differently: CR LF and bare LF line ends, empty lines, CRs inside lines
// and at their start, leading and doubled commas, double-byte text, runs
// of ordinary bytes from one byte to hundreds of KiB (so that lines cross
// read blocks) and, now and then, a 0x1A.
//
// "quotedmix" writes records of quoted and unquoted items as a spreadsheet
// would, but with what the quoted-item rules treat differently: doubled
// quotes, commas, LF, CR LF and lone CRs inside quoted items, empty items
// and records, items a few bytes long and items that cross the 64th and
// 128th byte of their record or a read block, and, rarely, a stray quote
// (at an item's start or inside one), a quote after a closing quote, a
// stray CR (before a quote too) and, in some seeds, a 0x1A or a UTF-8 mark
// at the start. In three seeds of four the last quoted item is closed; in
// the fourth the file ends wherever BYTES falls, often inside a quote.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere.
struct Random {
  std::uint64_t state = 0x526f77706c75636bULL;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A number in [lo, hi].
  unsigned Between(unsigned lo, unsigned hi) {
    return lo + static_cast<unsigned>(Next() % (hi - lo + 1));
  }
};

// Double-byte characters as (lead, trail) pairs. Trail bytes of Shift-JIS
// run from 0x40 to 0xFC without 0x7F; none of them is a comma, CR, LF or
// 0x1A.
struct Kana {
  std::vector<std::uint16_t> kanji, hiragana, katakana;
  Kana() {
    for (unsigned lead = 0x89; lead <= 0x97; ++lead)  // first-level kanji, full rows
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
        if (trail != 0x7F) kanji.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    for (unsigned trail = 0x9F; trail <= 0xF1; ++trail)
      hiragana.push_back(static_cast<std::uint16_t>(0x8200 | trail));
    for (unsigned trail = 0x40; trail <= 0x96; ++trail)
      if (trail != 0x7F) katakana.push_back(static_cast<std::uint16_t>(0x8300 | trail));
  }
};

class Writer {
 public:
  explicit Writer(std::FILE* f) : file_(f) { buf_.reserve(kChunk + 1024); }
  void Byte(char c) { buf_.push_back(c); }
  void Bytes(const char* p, std::size_t n) { buf_.append(p, n); }
  void Double(std::uint16_t c) {
    buf_.push_back(static_cast<char>(c >> 8));
    buf_.push_back(static_cast<char>(c & 0xFF));
  }
  std::size_t Pending() const { return buf_.size(); }
  const char* Data() const { return buf_.data(); }
  void Cut(std::size_t n) { buf_.resize(n); }
  void Drain(bool all) {
    if (!all && buf_.size() < kChunk) return;
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) {
      std::perror("gen_data: write");
      std::exit(1);
    }
    buf_.clear();
  }

 private:
  static constexpr std::size_t kChunk = 4 << 20;
  std::FILE* file_;
  std::string buf_;
};

void Digits(Writer& w, Random& r, unsigned lo, unsigned hi) {
  unsigned n = r.Between(lo, hi);
  w.Byte(static_cast<char>('1' + r.Between(0, 8)));
  for (unsigned i = 1; i < n; ++i) w.Byte(static_cast<char>('0' + r.Between(0, 9)));
}

void Letters(Writer& w, Random& r, unsigned lo, unsigned hi, char first) {
  unsigned n = r.Between(lo, hi);
  for (unsigned i = 0; i < n; ++i) w.Byte(static_cast<char>(first + r.Between(0, 25)));
}

void Chars(Writer& w, Random& r, const std::vector<std::uint16_t>& set, unsigned lo, unsigned hi) {
  unsigned n = r.Between(lo, hi);
  for (unsigned i = 0; i < n; ++i) w.Double(set[r.Next() % set.size()]);
}

// One record of 10 items without its line end: about 58 bytes, so that
// a line with its CR LF is about 60.
void Record(Writer& w, Random& r, const Kana& k) {
  Digits(w, r, 7, 7);  // customer number
  w.Byte(',');
  Chars(w, r, k.kanji, 2, 5);  // family name
  w.Byte(',');
  Chars(w, r, k.katakana, 2, 5);  // reading
  w.Byte(',');
  Letters(w, r, 1, 2, 'A');  // code
  Digits(w, r, 2, 3);
  w.Byte(',');
  Digits(w, r, 1, 6);  // amount
  w.Byte(',');
  if (r.Between(0, 9) != 0) Chars(w, r, k.hiragana, 1, 4);  // remark, sometimes empty
  w.Byte(',');
  Letters(w, r, 2, 8, 'a');  // tag
  w.Byte(',');
  Digits(w, r, 1, 3);  // count
  w.Byte(',');
  Chars(w, r, k.kanji, 1, 4);  // place
  w.Byte(',');
  Letters(w, r, 1, 1, 'A');  // mixed ASCII and kanji
  Chars(w, r, k.kanji, 1, 2);
}

// One record of 13 items without its line end, the shape of an export
// made on a system whose lines end in LF: the 10 items above and a date, a
// kanji name and a number, about 79 bytes.
void LongRecord(Writer& w, Random& r, const Kana& k) {
  Record(w, r, k);
  w.Byte(',');
  w.Byte('2');  // date, yyyymmdd
  w.Byte('0');
  Digits(w, r, 6, 6);
  w.Byte(',');
  Chars(w, r, k.kanji, 2, 4);  // branch
  w.Byte(',');
  Digits(w, r, 3, 6);  // branch code
}

// One random piece of awkward input. A clean mix is mostly CR LF lines of
// items, so that long stretches are copied unchanged between the oddities.
void MixPiece(Writer& w, Random& r, const Kana& k, bool clean) {
  if (clean && r.Between(0, 99) != 0) {
    switch (r.Between(0, 9)) {
      case 0: w.Bytes("\r\n", 2); break;
      case 1: case 2: w.Byte(','); break;
      case 3: Chars(w, r, k.kanji, 1, 3); break;
      default: Letters(w, r, 1, 8, 'a'); break;
    }
    return;
  }
  switch (r.Between(0, 19)) {
    case 0: case 1: case 2: w.Bytes("\r\n", 2); break;
    case 3: w.Byte('\n'); break;
    case 4: w.Byte('\r'); break;
    case 5: case 6: case 7: w.Byte(','); break;
    case 8: Chars(w, r, k.kanji, 1, 3); break;
    case 9: w.Bytes("\r\n\r\n", 4); break;
    case 10: w.Bytes("\n,", 2); break;
    case 11:
      if (r.Between(0, 99) == 0) w.Byte(0x1A);
      break;
    case 12: {  // a long run, now and then one that crosses read blocks
      unsigned n = r.Between(0, 7) == 0 ? r.Between(1, 600000) : r.Between(1, 3000);
      for (unsigned i = 0; i < n; ++i) w.Byte(static_cast<char>('a' + i % 26));
      break;
    }
    case 13: w.Bytes("\r\r\n", 3); break;
    default: Letters(w, r, 1, 12, 'a'); break;
  }
}

// An amount as a spreadsheet formats it: digits grouped by commas.
void GroupedAmount(Writer& w, Random& r) {
  const unsigned n = r.Between(1, 7);
  for (unsigned i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) w.Byte(',');
    w.Byte(static_cast<char>(i == 0 ? '1' + r.Between(0, 8) : '0' + r.Between(0, 9)));
  }
}

// One record of 7 quoted items without its line end, about 58 bytes, as a
// spreadsheet writes a sheet that quotes every cell. Items 2 and 3 (an
// amount and a name) hold commas now and then. Returns where item 2 starts
// and where item 3 ends, as offsets from the record's start.
std::pair<std::size_t, std::size_t> QuotedRecord(Writer& w, Random& r, const Kana& k) {
  const std::size_t start = w.Pending();
  w.Byte('"');
  Digits(w, r, 7, 7);  // customer number
  w.Bytes("\",\"", 3);
  const std::size_t windowStart = w.Pending() - start - 1;
  GroupedAmount(w, r);  // amount, "1,234,567"
  w.Bytes("\",\"", 3);
  Chars(w, r, k.kanji, 2, 4);  // family name, and now and then ", " and a given name
  if (r.Between(0, 3) == 0) {
    w.Bytes(", ", 2);
    Chars(w, r, k.hiragana, 1, 2);
  }
  w.Byte('"');
  const std::size_t windowEnd = w.Pending() - start;
  w.Bytes(",\"", 2);
  Letters(w, r, 1, 2, 'A');  // code
  Digits(w, r, 2, 3);
  w.Bytes("\",\"", 3);
  Chars(w, r, k.katakana, 2, 5);  // reading
  w.Bytes("\",\"", 3);
  Letters(w, r, 3, 8, 'a');  // tag
  w.Bytes("\",\"", 3);
  Digits(w, r, 1, 3);  // count
  w.Byte('"');
  return {windowStart, windowEnd};
}

// ASCII digits and commas, exactly n bytes, to bring the file to its size.
void Filler(Writer& w, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) w.Byte(i % 8 == 7 ? ',' : static_cast<char>('0' + i % 8));
}

// A filler record of the quoted kind, n bytes without its line end: 7
// quoted items like every other record, the first one long, so that tools
// that want the same number of items on every line read it too.
void QuotedFiller(Writer& w, std::size_t n) {
  w.Byte('"');
  for (std::size_t i = 0; i + 26 < n; ++i) w.Byte(static_cast<char>('0' + i % 10));
  w.Byte('"');
  for (int i = 0; i < 6; ++i) w.Bytes(",\"0\"", 4);
}


// The bytes of a quoted item between its quotes: text, doubled quotes,
// commas and line ends, n pieces long.
void QuotedBody(Writer& w, Random& r, const Kana& k, unsigned n) {
  for (unsigned i = 0; i < n; ++i) {
    switch (r.Between(0, 19)) {
      case 0: w.Bytes("\"\"", 2); break;
      case 1: case 2: w.Byte(','); break;
      case 3: w.Bytes("\r\n", 2); break;
      case 4: w.Byte('\n'); break;
      case 5: w.Byte('\r'); break;
      case 6: w.Byte(' '); break;
      case 7: case 8: Chars(w, r, k.kanji, 1, 3); break;
      default: Letters(w, r, 1, 6, 'a'); break;
    }
  }
}

// How many pieces an item gets: mostly a few bytes, often past the 64th
// or 128th byte of its record, now and then far past a read block.
unsigned ItemPieces(Random& r) {
  const unsigned roll = r.Between(0, 49);
  if (roll < 8) return r.Between(15, 40);
  if (roll < 10) return r.Between(40, 200);
  if (roll == 10) return r.Between(0, 19) == 0 ? r.Between(1000, 150000) : r.Between(200, 1000);
  return r.Between(0, 4);
}

// One record of quoted and unquoted items with its line end, now and then
// an oddity in place of an item; a 0x1A among them only where withEof.
void QuotedMixRecord(Writer& w, Random& r, const Kana& k, bool withEof) {
  if (r.Between(0, 29) == 0) {  // an empty record
    w.Bytes("\r\n", 2);
    return;
  }
  const unsigned items = r.Between(0, 9) == 0 ? r.Between(10, 90) : r.Between(1, 9);
  for (unsigned i = 0; i < items; ++i) {
    if (i > 0) w.Byte(',');
    if (r.Between(0, 99) == 0) {  // an oddity in place of an item
      switch (r.Between(0, 7)) {
        case 0: w.Byte('"'); Letters(w, r, 0, 5, 'a'); break;  // a quote that opens and runs on
        case 1: Letters(w, r, 1, 3, 'a'); w.Byte('"'); Letters(w, r, 0, 3, 'a'); break;  // ab"c
        case 2: w.Byte('"'); Letters(w, r, 1, 4, 'a'); w.Bytes("\"x\"", 3); break;  // bytes after a closing quote
        case 3: w.Byte('\r'); w.Byte('"'); QuotedBody(w, r, k, 3); w.Byte('"'); break;  // a stray CR before a quote
        case 4: Letters(w, r, 1, 3, 'a'); w.Byte('\r'); Letters(w, r, 0, 3, 'a'); break;  // a stray CR
        case 5: w.Bytes("\"\"", 2); break;  // an empty quoted item
        case 6:
          if (withEof && r.Between(0, 19) == 0) {  // 0x1A, inside a quoted item or outside
            if (r.Between(0, 1) == 0) {
              w.Bytes("\"a", 2);
              w.Byte(0x1A);
              w.Bytes("b\"", 2);
            } else {
              w.Byte(0x1A);
            }
          }
          break;
        default: w.Bytes("\r\r\n", 3); break;  // a CR before the line end
      }
      continue;
    }
    const unsigned pieces = ItemPieces(r);
    if (r.Between(0, 1) == 0) {
      w.Byte('"');
      QuotedBody(w, r, k, pieces);
      w.Byte('"');
    } else {  // unquoted: text alone
      for (unsigned p = 0; p < pieces; ++p) {
        if (r.Between(0, 2) == 0) {
          Chars(w, r, k.kanji, 1, 3);
        } else {
          Letters(w, r, 1, 6, 'a');
        }
      }
    }
  }
  if (r.Between(0, 9) == 0) {
    w.Byte('\n');
  } else {
    w.Bytes("\r\n", 2);
  }
}

// Whether a quoted item is still open after n bytes read by the quoted-item
// rules (0x1A ends the input; a UTF-8 mark at the start is the file's).
bool OpenAtEnd(const char* p, std::size_t n) {
  std::size_t i = n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  bool inside = false, itemStart = true;
  for (; i < n; ++i) {
    const char c = p[i];
    if (c == 0x1A) return inside;
    if (inside) {
      if (c != '"') continue;
      if (i + 1 < n && p[i + 1] == '"') {
        ++i;
      } else {
        inside = false;
      }
      continue;
    }
    if (c == '"' && itemStart) {
      inside = true;
    } else if (c == ',' || c == '\n') {
      itemStart = true;
      continue;
    }
    if (c != '\r') itemStart = false;
  }
  return inside;
}

}  // namespace

int main(int argc, char** argv) {
  const bool mix = argc == 5 && std::strcmp(argv[1], "mix") == 0;
  const bool quotedMix = argc == 5 && std::strcmp(argv[1], "quotedmix") == 0;
  const bool lf = argc >= 2 && std::strcmp(argv[1], "lf") == 0;
  const bool quoted = argc >= 2 && std::strcmp(argv[1], "quoted") == 0;
  if (!mix && !quotedMix && !(quoted && (argc == 4 || argc == 5)) &&
      (argc != 4 || (std::strcmp(argv[1], "csv") != 0 && std::strcmp(argv[1], "line") != 0 && !lf))) {
    std::fprintf(stderr,
                 "usage: gen_data csv|lf|line FILE BYTES | gen_data quoted FILE BYTES [WINDOW] |"
                 " gen_data mix|quotedmix FILE BYTES SEED\n");
    return 2;
  }
  const bool lines = std::strcmp(argv[1], "csv") == 0 || lf || quoted;
  const char* lineEnd = lf ? "\n" : "\r\n";
  const std::size_t lineEndSize = lf ? 1 : 2;
  const std::uint64_t total = std::strtoull(argv[3], nullptr, 10);
  if (total < 16 && !mix && !quotedMix) {
    std::fprintf(stderr, "gen_data: BYTES must be at least 16\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (f == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  // The window file of the quoted kind: what /SI1 /OI2 /QT1 must write.
  std::FILE* windowFile = nullptr;
  if (quoted && argc == 5) {
    windowFile = std::fopen(argv[4], "wb");
    if (windowFile == nullptr) {
      std::perror(argv[4]);
      return 1;
    }
  }
  Random r;
  Kana k;
  Writer w(f);
  Writer window(windowFile);
  if (mix) {  // held whole in memory: mixed inputs are a few MiB at most
    const std::uint64_t seed = std::strtoull(argv[4], nullptr, 10);
    r.state ^= seed * 0x2545F4914F6CDD1DULL;
    while (w.Pending() < total) MixPiece(w, r, k, seed % 3 == 0);
    w.Cut(static_cast<std::size_t>(total));
    w.Drain(true);
    if (std::fclose(f) != 0) {
      std::perror(argv[2]);
      return 1;
    }
    return 0;
  }
  if (quotedMix) {  // held whole in memory too
    const std::uint64_t seed = std::strtoull(argv[4], nullptr, 10);
    r.state ^= seed * 0x2545F4914F6CDD1DULL + 0x51;
    if (seed % 5 == 1) {
      w.Bytes("\xEF\xBB\xBF", 3);
      if (seed % 2 == 1) w.Bytes("\"a,b\"", 5);
    }
    while (w.Pending() < total) QuotedMixRecord(w, r, k, seed % 7 == 3);
    w.Cut(static_cast<std::size_t>(total));
    // Close the last quoted item: its last byte becomes a quote, or, where
    // that quote would only double the one before it, a letter after it.
    if (seed % 4 != 0 && total > 0 && OpenAtEnd(w.Data(), w.Pending())) {
      w.Cut(w.Pending() - 1);
      w.Byte('"');
      if (OpenAtEnd(w.Data(), w.Pending())) {
        w.Cut(w.Pending() - 1);
        w.Byte('x');
      }
    }
    w.Drain(true);
    if (std::fclose(f) != 0) {
      std::perror(argv[2]);
      return 1;
    }
    return 0;
  }
  std::uint64_t written = 0;
  std::uint64_t lineFeeds = 0;
  // A record is at most about 90 bytes; stop while two short filler
  // records still fit.
  constexpr std::uint64_t kTail = 512;
  while (total - written - w.Pending() > kTail) {
    if (quoted) {
      const std::size_t start = w.Pending();
      const auto edges = QuotedRecord(w, r, k);
      if (windowFile != nullptr) {
        window.Bytes(w.Data() + start + edges.first, edges.second - edges.first);
        window.Bytes("\r\n", 2);
        window.Drain(false);
      }
    } else if (lf) {
      LongRecord(w, r, k);
    } else {
      Record(w, r, k);
    }
    if (lines) {
      w.Bytes(lineEnd, lineEndSize);
      ++lineFeeds;
    } else {
      w.Byte(',');
    }
    if (w.Pending() >= (4u << 20)) {
      written += w.Pending();
      w.Drain(true);
    }
  }
  std::uint64_t rest = total - written - w.Pending();
  if (lines) {
    // Two filler records with their line ends fill the rest.
    std::size_t first = static_cast<std::size_t>(rest / 2);
    std::size_t second = static_cast<std::size_t>(rest - first);
    for (std::size_t size : {first - lineEndSize, second - lineEndSize}) {
      if (quoted) {
        QuotedFiller(w, size);
      } else {
        Filler(w, size);
      }
      w.Bytes(lineEnd, lineEndSize);
    }
    lineFeeds += 2;
    // Items 2 and 3 of a filler record: the bytes between its first and
    // its third comma.
    if (windowFile != nullptr)
      for (std::size_t size : {first - lineEndSize, second - lineEndSize}) {
        if (quoted) {
          window.Bytes("\"0\",\"0\"\r\n", 9);
          continue;
        }
        std::string filler;
        for (std::size_t i = 0; i < size; ++i) filler += i % 8 == 7 ? ',' : static_cast<char>('0' + i % 8);
        const std::size_t from = filler.find(',') + 1;
        const std::size_t to = filler.find(',', filler.find(',', from) + 1);
        window.Bytes(filler.data() + from, (to == std::string::npos ? filler.size() : to) - from);
        window.Bytes("\r\n", 2);
      }
  } else {
    Filler(w, static_cast<std::size_t>(rest));
  }
  w.Drain(true);
  if (std::fclose(f) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  if (windowFile != nullptr) {
    window.Drain(true);
    if (std::fclose(windowFile) != 0) {
      std::perror(argv[4]);
      return 1;
    }
  }
  std::printf("%llu\n", static_cast<unsigned long long>(lineFeeds));
  return 0;
}
