// The extraction's table of known cases: input, settings, the output file's
// bytes and the five counters. The unit test holds the product to it (at
// every block size, with read-only and with writable blocks); the fuzz
// target holds its model to it before the model judges the product.
#ifndef ROWPLUCK_TESTS_CASES_EXTRACTION_CASES_H
#define ROWPLUCK_TESTS_CASES_EXTRACTION_CASES_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/cases/extraction_model.h"

namespace model {

struct ExtractionCase {
  const char* name;
  std::string input;
  ExtractionSettings settings;
  std::string output;
  ExtractionCounts counts;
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

// `count` items of one byte each, joined by commas: item i is the i-th of
// a cycle of 62 letters and digits (ItemByte).
inline char ItemByte(std::size_t i) {
  static const char kBytes[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  return kBytes[i % 62];
}
inline std::string Items(std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) s += ',';
    s += ItemByte(i);
  }
  return s;
}

inline const std::vector<ExtractionCase>& ExtractionCases() {
  static const std::vector<ExtractionCase> kCases = {
      // Line rules.
      {.name = "crlf lines",
       .input = "a\r\nb\r\n",
       .output = "a\r\nb\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "lf lines",
       .input = "a\nb\n",
       .output = "a\r\nb\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "no final line end",
       .input = "a\r\nb",
       .output = "a\r\nb\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "cr dropped anywhere",
       .input = "a\rb\r\r\n",
       .output = "ab\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "lone cr never ends a line",
       .input = "a\rb",
       .output = "ab\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "trailing empty line",
       .input = "a\r\n\r\n",
       .output = "a\r\n",
       .counts = {.InputCount = 2, .InvalidSkipCount = 1, .OutputCount = 1}},
      {.name = "cr alone after last line is a line",
       .input = "a\n\r",
       .output = "a\r\n",
       .counts = {.InputCount = 2, .InvalidSkipCount = 1, .OutputCount = 1}},
      {.name = "cr lf line is empty",
       .input = "\r\n",
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      // A stray CR sends the line down the byte-by-byte path; its empty
      // window must still leave the line unwritten.
      {.name = "stray cr before cr lf is an empty line",
       .input = "\r\r\n",
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "stray cr then empty window before cr lf",
       .input = "x\r,\r\n",
       .settings = {.SkipItems = 1},
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "0x1a alone", .input = "\x1A", .output = "", .counts = {}},
      {.name = "0x1a starts third line",
       .input = "a\nb\n\x1A" "c\n",
       .output = "a\r\nb\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      // 0x1A right after a line end is no line, also while lines are only
      // counted and passed over.
      {.name = "0x1a after the line limit",
       .input = "a\r\nb\r\n\x1A",
       .settings = {.OutputLines = 1},
       .output = "a\r\n",
       .counts = {.InputCount = 2, .UnwrittenCount = 1, .OutputCount = 1}},
      {.name = "0x1a after skipped lines",
       .input = "a\r\nb\r\n\x1A",
       .settings = {.SkipLines = 5},
       .output = "",
       .counts = {.InputCount = 2, .SkippedCount = 2}},
      {.name = "0x1a after empty windows",
       .input = "a\r\nb\r\n\x1A",
       .settings = {.SkipItems = -1},
       .output = "",
       .counts = {.InputCount = 2, .InvalidSkipCount = 2}},
      {.name = "0x1a mid-line",
       .input = "a\x1A" "b\nc\n",
       .output = "a\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "0x1a mid-line of the last line",
       .input = "a\x1A" "b\n",
       .output = "a\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      // The input ends at the 0x1A wherever the line machine meets it:
      // past the window, or before the window's first item.
      {.name = "0x1a after the window's last comma",
       .input = "a,b\x1A" "c\n",
       .settings = {.OutputItems = 1},
       .output = "a\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "0x1a before the items to skip",
       .input = "a\x1A" ",b\n",
       .settings = {.SkipItems = 1},
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "nul bytes pass",
       .input = std::string("a\0b\n", 4),
       .output = std::string("a\0b\r\n", 5),
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "empty input", .input = "", .output = "", .counts = {}},
      {.name = "shift-jis copied",
       .input = "\x95\x5C,\x83\x5C\r\n",
       .settings = {.SkipItems = 1},
       .output = "\x83\x5C\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},

      // The item window of a,b,c,d.
      {.name = "si0 oi0",
       .input = "a,b,c,d",
       .settings = {},
       .output = "a,b,c,d\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "si1 oi0",
       .input = "a,b,c,d",
       .settings = {.SkipItems = 1},
       .output = "b,c,d\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "si1 oi2",
       .input = "a,b,c,d",
       .settings = {.SkipItems = 1, .OutputItems = 2},
       .output = "b,c\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "si0 oi1",
       .input = "a,b,c,d",
       .settings = {.OutputItems = 1},
       .output = "a\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "si3 oi1",
       .input = "a,b,c,d",
       .settings = {.SkipItems = 3, .OutputItems = 1},
       .output = "d\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "si4 empty",
       .input = "a,b,c,d",
       .settings = {.SkipItems = 4},
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "si2 oi5",
       .input = "a,b,c,d",
       .settings = {.SkipItems = 2, .OutputItems = 5},
       .output = "c,d\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "leading comma oi1",
       .input = ",b\n",
       .settings = {.OutputItems = 1},
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "leading comma oi1, no line end",
       .input = ",x",
       .settings = {.OutputItems = 1},
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "quotes not honoured",
       .input = "\"x,y\",z",
       .settings = {.SkipItems = 1},
       .output = "y\",z\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "cr inside window",
       .input = "a,\rb,c\n",
       .settings = {.SkipItems = 1, .OutputItems = 1},
       .output = "b\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "cr is the whole window",
       .input = "a,\r,c\n",
       .settings = {.SkipItems = 1, .OutputItems = 1},
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "negative si empties",
       .input = "a,b\nc\n",
       .settings = {.SkipItems = -1},
       .output = "",
       .counts = {.InputCount = 2, .InvalidSkipCount = 2}},
      {.name = "negative si empties a line without a line end",
       .input = "a,b",
       .settings = {.SkipItems = -1},
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "negative oi acts like 0",
       .input = "a,b,c\n",
       .settings = {.SkipItems = 1, .OutputItems = -3},
       .output = "b,c\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "negative oi writes the whole line",
       .input = "a,b",
       .settings = {.OutputItems = -3},
       .output = "a,b\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},

      // Skipping and the line limit.
      {.name = "skip more than there is",
       .input = "a\nb\n",
       .settings = {.SkipLines = 5},
       .output = "",
       .counts = {.InputCount = 2, .SkippedCount = 2}},
      {.name = "skip more than there is, digits",
       .input = "1\n2\n",
       .settings = {.SkipLines = 5},
       .output = "",
       .counts = {.InputCount = 2, .SkippedCount = 2}},
      {.name = "negative skip skips nothing",
       .input = "a\nb\n",
       .settings = {.SkipLines = -2},
       .output = "a\r\nb\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "negative skip of more lines than there are",
       .input = "1\n2\n3\n",
       .settings = {.SkipLines = -4},
       .output = "1\r\n2\r\n3\r\n",
       .counts = {.InputCount = 3, .OutputCount = 3}},
      {.name = "skip then write",
       .input = "h\na\nb\n",
       .settings = {.SkipLines = 1},
       .output = "a\r\nb\r\n",
       .counts = {.InputCount = 3, .SkippedCount = 1, .OutputCount = 2}},
      {.name = "limit 2 of 5",
       .input = "1\n2\n3\n4\n5\n",
       .settings = {.OutputLines = 2},
       .output = "1\r\n2\r\n",
       .counts = {.InputCount = 5, .UnwrittenCount = 3, .OutputCount = 2}},
      {.name = "limit counts written lines",
       .input = "\n2\n3\n4\n",
       .settings = {.OutputLines = 2},
       .output = "2\r\n3\r\n",
       .counts = {.InputCount = 4, .InvalidSkipCount = 1, .UnwrittenCount = 1, .OutputCount = 2}},
      {.name = "limit counts written lines, not empty windows",
       .input = ",\n2\n3\n4\n",
       .settings = {.OutputLines = 2, .OutputItems = 1},
       .output = "2\r\n3\r\n",
       .counts = {.InputCount = 4, .InvalidSkipCount = 1, .UnwrittenCount = 1, .OutputCount = 2}},
      {.name = "negative limit writes nothing",
       .input = "1\n2\n",
       .settings = {.OutputLines = -1},
       .output = "",
       .counts = {.InputCount = 2, .UnwrittenCount = 2}},
      {.name = "skip then a negative limit",
       .input = "1\n2\n3\n",
       .settings = {.SkipLines = 1, .OutputLines = -1},
       .output = "",
       .counts = {.InputCount = 3, .SkippedCount = 1, .UnwrittenCount = 2}},
      {.name = "all four",
       .input = "h\nk,a,b,c\nk\nk,x\nk,y,z\n",
       .settings = {.SkipLines = 1, .SkipItems = 1, .OutputLines = 2, .OutputItems = 1},
       .output = "a\r\nx\r\n",
       .counts = {.InputCount = 5, .SkippedCount = 1, .InvalidSkipCount = 1, .UnwrittenCount = 1, .OutputCount = 2}},

      // Windows cut from the bits of 64 bytes at a time: lines and windows
      // longer than 64 bytes, edges at and past the 64th byte of a line.
      {.name = "window deep in a line of 100 bytes",
       .input = Line(100, {10, 70, 90}) + "\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1},
       .output = std::string(59, 'x') + "\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "window past the first 64 bytes",
       .input = Line(100, {10, 70, 90}) + "\r\n",
       .settings = {.SkipItems = 2, .OutputItems = 1},
       .output = std::string(19, 'x') + "\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "window of 80 bytes",
       .input = Line(120, {80}) + "\n",
       .settings = {.OutputItems = 1},
       .output = std::string(80, 'x') + "\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "window of 63 bytes to a lf",
       .input = Line(64, {0}) + "\n",
       .settings = {.SkipItems = 1},
       .output = std::string(63, 'x') + "\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "cr lf after 63 bytes",
       .input = Line(63, {1}) + "\r\n" + Line(63, {1}) + "\r\n",
       .settings = {.SkipItems = 1},
       .output = std::string(61, 'x') + "\r\n" + std::string(61, 'x') + "\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "cr lf after 64 bytes",
       .input = Line(64, {1}) + "\r\n",
       .settings = {.SkipItems = 1},
       .output = std::string(62, 'x') + "\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      // A window of 63 bytes is one too long for the 64-byte move with its
      // CR LF: taken so, it would run past the output buffer wherever the
      // buffer's fill lands on its last 64 bytes.
      {.name = "20,000 windows of 63 bytes fill the output buffer to its end",
       .input = NumberedLines(20000, "\n"),
       .settings = {.SkipItems = 1},
       .output = Repeat(20000, Line(63, {}) + "\r\n"),
       .counts = {.InputCount = 20000, .OutputCount = 20000}},
      {.name = "too few commas in a long line",
       .input = Line(150, {3, 66, 130}) + "\r\n",
       .settings = {.SkipItems = 4},
       .output = "",
       .counts = {.InputCount = 1, .InvalidSkipCount = 1}},
      {.name = "comma right before the line end",
       .input = "a,b,\r\nc,d,\n",
       .settings = {.SkipItems = 2},
       .output = "",
       .counts = {.InputCount = 2, .InvalidSkipCount = 2}},
      {.name = "item limit beyond the commas",
       .input = "a,b,c\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 2147483647},
       .output = "b,c\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "skip beyond every comma",
       .input = "a,b,c\r\n,,,,\r\n",
       .settings = {.SkipItems = 2147483647},
       .output = "",
       .counts = {.InputCount = 2, .InvalidSkipCount = 2}},
      {.name = "stray cr after the window",
       .input = "a,b,c\rd\r\ne,f\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1},
       .output = "b\r\nf\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "stray cr before the window",
       .input = "a\r,b,c\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1},
       .output = "b\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "lf lines taken whole",
       .input = "ab\ncd\r\nef\n",
       .output = "ab\r\ncd\r\nef\r\n",
       .counts = {.InputCount = 3, .OutputCount = 3}},
      {.name = "line longer than 4 KiB among short ones",
       .input = "a,b\n" + Line(5000, {2, 4990}) + "\na,c\n",
       .settings = {.SkipItems = 1, .OutputItems = 1},
       .output = "b\r\n" + std::string(4987, 'x') + "\r\nc\r\n",
       .counts = {.InputCount = 3, .OutputCount = 3}},
      {.name = "line limit inside a run of windows",
       .input = "a,1\nb,2\nc,3\nd,4\n",
       .settings = {.SkipItems = 1, .OutputLines = 2},
       .output = "1\r\n2\r\n",
       .counts = {.InputCount = 4, .UnwrittenCount = 2, .OutputCount = 2}},

      // The window's edges are selected among the commas from the line's
      // start, 128 bits at a time for a short line and 64 at a time for a
      // long one: the rows put the wanted comma on either side of the 64th
      // and the 128th byte and count. The block sizes move each line
      // across the chunks of the masks and the block's end.
      {.name = "the 32nd comma at byte 63 starts the window",
       .input = "q\n" + Items(64) + "\r\n" + Items(64) + "\n",
       .settings = {.SkipItems = 32, .OutputItems = 1},
       .output = std::string(2, ItemByte(32)).insert(1, "\r\n") + "\r\n",
       .counts = {.InputCount = 3, .InvalidSkipCount = 1, .OutputCount = 2}},
      {.name = "the 31st comma ends a window that starts at byte 0",
       .input = Items(64) + "\r\nq\n",
       .settings = {.OutputItems = 31},
       .output = Items(31) + "\r\nq\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "a window from the 63rd to the 65th comma across byte 64",
       .input = "q\n" + std::string(63, ',') + "ab,cd,ef\n",
       .settings = {.SkipItems = 63, .OutputItems = 2},
       .output = "ab,cd\r\n",
       .counts = {.InputCount = 2, .InvalidSkipCount = 1, .OutputCount = 1}},
      {.name = "the 64th comma starts the window, the 65th ends it",
       .input = std::string(64, ',') + "ab,cd\r\n" + std::string(64, ',') + "ab,cd\n",
       .settings = {.SkipItems = 64, .OutputItems = 1},
       .output = "ab\r\nab\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "the 64th comma is the line's last",
       .input = std::string(64, ',') + "ab\r\n",
       .settings = {.SkipItems = 64, .OutputItems = 1},
       .output = "ab\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      // A line that begins with 64 (and 128) empty items: the select must
      // count exactly that many commas, at every block size, so that the
      // block's end falls on every one of them too.
      {.name = "after 64 commas /SI64 keeps the rest of the line",
       .input = std::string(64, ',') + "x,y\r\n",
       .settings = {.SkipItems = 64},
       .output = "x,y\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "/OI64 writes 64 empty items, the 63 commas between them",
       .input = std::string(64, ',') + "x,y\r\n",
       .settings = {.OutputItems = 64},
       .output = std::string(63, ',') + "\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "after 128 commas /SI128 keeps the rest of the line",
       .input = std::string(128, ',') + "x,y\r\n",
       .settings = {.SkipItems = 128},
       .output = "x,y\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "/OI128 writes 128 empty items, the 127 commas between them",
       .input = std::string(128, ',') + "x,y\r\n",
       .settings = {.OutputItems = 128},
       .output = std::string(127, ',') + "\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "a window of 126 bytes, the longest short copy",
       .input = "k," + Line(126, {}) + "\nk," + Line(127, {}) + "\n",
       .settings = {.SkipItems = 1},
       .output = Line(126, {}) + "\r\n" + Line(127, {}) + "\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "the 128th comma starts the window of a long line",
       .input = std::string(128, ',') + "ab,cd\r\n" + std::string(127, ',') + "ab,cd\n",
       .settings = {.SkipItems = 128, .OutputItems = 1},
       .output = "ab\r\ncd\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "the 127th and 129th commas edge the window of a long line",
       .input = std::string(127, ',') + "ab,cd,ef\n",
       .settings = {.SkipItems = 127, .OutputItems = 2},
       .output = "ab,cd\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "a stray cr in the window of a line among plain ones",
       .input = "a,b\r\n" + Repeat(40, "k,v" + Line(60, {}) + "\r\n") + "a,b\rc\r\nd,e\n",
       .settings = {.SkipItems = 1},
       .output = "b\r\n" + Repeat(40, "v" + Line(60, {}) + "\r\n") + "bc\r\ne\r\n",
       .counts = {.InputCount = 43, .OutputCount = 43}},
      {.name = "a stray cr at any byte of a chunk",
       .input = Repeat(70, "k," + Line(70, {}) + "\n") + "k," + Line(70, {60}) + "\r" + Line(5, {}) +
                "\r\n",
       .settings = {.SkipItems = 1},
       .output = Repeat(70, Line(70, {}) + "\r\n") + Line(70, {60}) + Line(5, {}) + "\r\n",
       .counts = {.InputCount = 71, .OutputCount = 71}},
      {.name = "0x1a in a run of plain lines",
       .input = Repeat(50, "k,v\n") + "k,\x1A,v\n" + "k,v\n",
       .settings = {.SkipItems = 1},
       .output = Repeat(50, "v\r\n"),
       .counts = {.InputCount = 51, .InvalidSkipCount = 1, .OutputCount = 50}},
      {.name = "lf lines copied whole, many",
       .input = Repeat(200, Line(79, {3, 40}) + "\n"),
       .output = Repeat(200, Line(79, {3, 40}) + "\r\n"),
       .counts = {.InputCount = 200, .OutputCount = 200}},

      // Runs of 16 KiB and more leave in writes of their own, the buffered
      // bytes before them moved in front of the run or topped up to a whole
      // 128-byte block first.
      {.name = "a long line after buffered lines",
       .input = "a\nb\n" + Line(20000, {}) + "\r\nc\n",
       .output = "a\r\nb\r\n" + Line(20000, {}) + "\r\nc\r\n",
       .counts = {.InputCount = 4, .OutputCount = 4}},
      {.name = "a long window after buffered windows",
       .input = "k,a\nk,b\nk," + Line(20000, {}) + "\nk,c\n",
       .settings = {.SkipItems = 1},
       .output = "a\r\nb\r\n" + Line(20000, {}) + "\r\nc\r\n",
       .counts = {.InputCount = 4, .OutputCount = 4}},
      {.name = "unchanged lines in bulk after a changed one",
       .input = "x\n" + Repeat(300, Line(70, {}) + "\r\n") + "z\n",
       .output = "x\r\n" + Repeat(300, Line(70, {}) + "\r\n") + "z\r\n",
       .counts = {.InputCount = 302, .OutputCount = 302}},
      {.name = "long runs between stray crs after a buffered line",
       .input = "a\n" + Line(17000, {}) + "\r" + Line(17000, {}) + "\r\r\n",
       .output = "a\r\n" + Line(34000, {}) + "\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
  };
  return kCases;
}

}  // namespace model

#endif  // ROWPLUCK_TESTS_CASES_EXTRACTION_CASES_H
