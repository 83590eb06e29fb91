// The extraction's table of known cases: input, settings, the output file's
// bytes and the five counters. The unit test holds the product to it (at
// every block size, with read-only and with writable blocks); the fuzz
// target holds its model to it before the model judges the product.
#ifndef ROWPLUCK_FUZZ_EXTRACTION_CASES_H
#define ROWPLUCK_FUZZ_EXTRACTION_CASES_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/cases/extraction_model.h"

namespace model {

struct ExtractionCase {
  const char* name;
  std::string input;
  ExtractionSettings settings;  // SkipLines, SkipItems, OutputLines, OutputItems
  std::string output;
  ExtractionCounts counts;  // in, skipped, invalid, unwritten, out
};

// A line of `length` bytes: x, with commas at the given places.
inline std::string Line(std::size_t length, std::initializer_list<std::size_t> commas) {
  std::string s(length, 'x');
  for (std::size_t at : commas) s[at] = ',';
  return s;
}

// `count` times `text`.
inline std::string Repeat(std::size_t count, const std::string& text) {
  std::string s;
  s.reserve(count * text.size());
  for (std::size_t i = 0; i < count; ++i) s += text;
  return s;
}

// Lines `k<N>,` and 63 bytes, N counting from 0, each with its line end.
inline std::string NumberedLines(std::size_t count, const std::string& end) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s += "k" + std::to_string(i) + "," + Line(63, {}) + end;
  return s;
}

inline const std::vector<ExtractionCase>& ExtractionCases() {
  static const std::vector<ExtractionCase> kCases = {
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
      {"0x1a mid-line of the last line", "a\x1A" "b\n", {}, "a\r\n", {1, 0, 0, 0, 1}},
      // The input ends at the 0x1A wherever the line machine meets it:
      // past the window, or before the window's first item.
      {"0x1a after the window's last comma", "a,b\x1A" "c\n", {0, 0, 0, 1}, "a\r\n",
       {1, 0, 0, 0, 1}},
      {"0x1a before the items to skip", "a\x1A" ",b\n", {0, 1}, "", {1, 0, 1, 0, 0}},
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
      {"leading comma oi1, no line end", ",x", {0, 0, 0, 1}, "", {1, 0, 1, 0, 0}},
      {"quotes not honoured", "\"x,y\",z", {0, 1}, "y\",z\r\n", {1, 0, 0, 0, 1}},
      {"cr inside window", "a,\rb,c\n", {0, 1, 0, 1}, "b\r\n", {1, 0, 0, 0, 1}},
      {"cr is the whole window", "a,\r,c\n", {0, 1, 0, 1}, "", {1, 0, 1, 0, 0}},
      {"negative si empties", "a,b\nc\n", {0, -1}, "", {2, 0, 2, 0, 0}},
      {"negative si empties a line without a line end", "a,b", {0, -1}, "", {1, 0, 1, 0, 0}},
      {"negative oi acts like 0", "a,b,c\n", {0, 1, 0, -3}, "b,c\r\n", {1, 0, 0, 0, 1}},
      {"negative oi writes the whole line", "a,b", {0, 0, 0, -3}, "a,b\r\n", {1, 0, 0, 0, 1}},

      // Skipping and the line limit.
      {"skip more than there is", "a\nb\n", {5}, "", {2, 2, 0, 0, 0}},
      {"skip more than there is, digits", "1\n2\n", {5}, "", {2, 2, 0, 0, 0}},
      {"negative skip skips nothing", "a\nb\n", {-2}, "a\r\nb\r\n", {2, 0, 0, 0, 2}},
      {"negative skip of more lines than there are", "1\n2\n3\n", {-4}, "1\r\n2\r\n3\r\n",
       {3, 0, 0, 0, 3}},
      {"skip then write", "h\na\nb\n", {1}, "a\r\nb\r\n", {3, 1, 0, 0, 2}},
      {"limit 2 of 5", "1\n2\n3\n4\n5\n", {0, 0, 2}, "1\r\n2\r\n", {5, 0, 0, 3, 2}},
      {"limit counts written lines", "\n2\n3\n4\n", {0, 0, 2}, "2\r\n3\r\n", {4, 0, 1, 1, 2}},
      {"limit counts written lines, not empty windows", ",\n2\n3\n4\n", {0, 0, 2, 1},
       "2\r\n3\r\n", {4, 0, 1, 1, 2}},
      {"negative limit writes nothing", "1\n2\n", {0, 0, -1}, "", {2, 0, 0, 2, 0}},
      {"skip then a negative limit", "1\n2\n3\n", {1, 0, -1, 0}, "", {3, 1, 0, 2, 0}},
      {"all four", "h\nk,a,b,c\nk\nk,x\nk,y,z\n", {1, 1, 2, 1}, "a\r\nx\r\n", {5, 1, 1, 1, 2}},

      // Windows cut from the bits of 64 bytes at a time: lines and windows
      // longer than 64 bytes, edges at and past the 64th byte of a line.
      {"window deep in a line of 100 bytes", Line(100, {10, 70, 90}) + "\r\n", {0, 1, 0, 1},
       std::string(59, 'x') + "\r\n", {1, 0, 0, 0, 1}},
      {"window past the first 64 bytes", Line(100, {10, 70, 90}) + "\r\n", {0, 2, 0, 1},
       std::string(19, 'x') + "\r\n", {1, 0, 0, 0, 1}},
      {"window of 80 bytes", Line(120, {80}) + "\n", {0, 0, 0, 1}, std::string(80, 'x') + "\r\n",
       {1, 0, 0, 0, 1}},
      {"window of 63 bytes to a lf", Line(64, {0}) + "\n", {0, 1}, std::string(63, 'x') + "\r\n",
       {1, 0, 0, 0, 1}},
      {"cr lf after 63 bytes", Line(63, {1}) + "\r\n" + Line(63, {1}) + "\r\n", {0, 1},
       std::string(61, 'x') + "\r\n" + std::string(61, 'x') + "\r\n", {2, 0, 0, 0, 2}},
      {"cr lf after 64 bytes", Line(64, {1}) + "\r\n", {0, 1}, std::string(62, 'x') + "\r\n",
       {1, 0, 0, 0, 1}},
      // A window of 63 bytes is one too long for the 64-byte move with its
      // CR LF: taken so, it would run past the output buffer wherever the
      // buffer's fill lands on its last 64 bytes.
      {"20,000 windows of 63 bytes fill the output buffer to its end", NumberedLines(20000, "\n"),
       {0, 1}, Repeat(20000, Line(63, {}) + "\r\n"), {20000, 0, 0, 0, 20000}},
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

      // Runs of 16 KiB and more leave in writes of their own, the buffered
      // bytes before them moved in front of the run or topped up to a whole
      // 128-byte block first.
      {"a long line after buffered lines", "a\nb\n" + Line(20000, {}) + "\r\nc\n", {},
       "a\r\nb\r\n" + Line(20000, {}) + "\r\nc\r\n", {4, 0, 0, 0, 4}},
      {"a long window after buffered windows", "k,a\nk,b\nk," + Line(20000, {}) + "\nk,c\n",
       {0, 1}, "a\r\nb\r\n" + Line(20000, {}) + "\r\nc\r\n", {4, 0, 0, 0, 4}},
      {"unchanged lines in bulk after a changed one", "x\n" + Repeat(300, Line(70, {}) + "\r\n") + "z\n",
       {}, "x\r\n" + Repeat(300, Line(70, {}) + "\r\n") + "z\r\n", {302, 0, 0, 0, 302}},
      {"long runs between stray crs after a buffered line",
       "a\n" + Line(17000, {}) + "\r" + Line(17000, {}) + "\r\r\n", {},
       "a\r\n" + Line(34000, {}) + "\r\n", {2, 0, 0, 0, 2}},
  };
  return kCases;
}

}  // namespace model

#endif  // ROWPLUCK_FUZZ_EXTRACTION_CASES_H
