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

// The UTF-8 mark a spreadsheet puts at the start of a file.
inline const std::string kMark = "\xEF\xBB\xBF";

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

// `before` N `after` for each N from `first`, `count` of them.
inline std::string Numbered(std::size_t first, std::size_t count, const std::string& before,
                            const std::string& after) {
  std::string s;
  for (std::size_t i = first; i < first + count; ++i) s += before + std::to_string(i) + after;
  return s;
}

// A record of 64 bytes whose second item is quoted and holds two commas
// and a CR LF: records of 64 and 128 bytes from the input's start each
// start on a chunk's edge, and so do the passes over them.
inline std::string Record64() { return "k,\"" + Line(54, {20, 40}) + "\r\n\",z\r\n"; }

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
      // Edges past the 64th comma of a line shorter than 128 bytes, among
      // lines too short for the window, many of them so that they are cut
      // from the masks of their line window too: taken modulo 64, the 70th
      // comma would be the 6th.
      {.name = "the 70th comma of 99 starts the window",
       .input = Repeat(8, std::string(70, ',') + "p,q" + std::string(28, ',') + "x\r\na,b\r\n"),
       .settings = {.SkipItems = 70},
       .output = Repeat(8, "p,q" + std::string(28, ',') + "x\r\n"),
       .counts = {.InputCount = 16, .InvalidSkipCount = 8, .OutputCount = 8}},
      {.name = "the 70th and 72nd commas of 99 edge the window",
       .input = Repeat(8, std::string(70, ',') + "p,q" + std::string(28, ',') + "x\r\na,b\r\n"),
       .settings = {.SkipItems = 70, .OutputItems = 2},
       .output = Repeat(8, std::string("p,q\r\n")),
       .counts = {.InputCount = 16, .InvalidSkipCount = 8, .OutputCount = 8}},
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
      // Lines copied unchanged carry "a line starts here" from chunk to
      // chunk: an empty CR LF line whose CR starts a chunk, right after the
      // LF that ends the one before, is still an empty line, not written.
      {.name = "an empty cr lf line right after a lf that ends a chunk, lines copied whole",
       .input = Line(62, {}) + "\r\n\r\ny\r\nz\r\n",
       .settings = {.OutputLines = 5},
       .output = Line(62, {}) + "\r\ny\r\nz\r\n",
       .counts = {.InputCount = 4, .InvalidSkipCount = 1, .OutputCount = 3}},
      {.name = "lf lines copied whole, many",
       .input = Repeat(200, Line(79, {3, 40}) + "\n"),
       .output = Repeat(200, Line(79, {3, 40}) + "\r\n"),
       .counts = {.InputCount = 200, .OutputCount = 200}},

      // Lines cut a line window of 4 KiB at a time, known to be plain only
      // once cut: several windows of them, with lines that are not plain,
      // the line limit, windows past the short copy and commas past the
      // 64 bits from a line's start among them.
      {.name = "windows of lines: windows that end at a comma with items after them",
       .input = Repeat(200, "a1,bb2,ccc3,dd4,e5\r\n") + Repeat(200, "x,yy,zzz,w,v,u\n"),
       .settings = {.SkipItems = 1, .OutputItems = 2},
       .output = Repeat(200, "bb2,ccc3\r\n") + Repeat(200, "yy,zzz\r\n"),
       .counts = {.InputCount = 400, .OutputCount = 400}},
      {.name = "windows of lines: a narrow window deep in lines of ten items",
       .input = Repeat(300, "i0,i1,i2,i3,i4,i5,i6,i7,i8,i9\r\n"),
       .settings = {.SkipItems = 8, .OutputItems = 1},
       .output = Repeat(300, "i8\r\n"),
       .counts = {.InputCount = 300, .OutputCount = 300}},
      {.name = "windows of lines: a stray cr in a line in the middle of the bulk",
       .input = Repeat(80, "k," + Line(70, {}) + "\r\n") + "k,ab\rcd\r\n" + Repeat(110, "k," + Line(70, {}) + "\n"),
       .settings = {.SkipItems = 1},
       .output = Repeat(80, Line(70, {}) + "\r\n") + "abcd\r\n" + Repeat(110, Line(70, {}) + "\r\n"),
       .counts = {.InputCount = 191, .OutputCount = 191}},
      {.name = "windows of lines: a stray cr in the bulk, lines taken whole",
       .input = Repeat(80, Line(70, {}) + "\n") + "ab\rcd\n" + Repeat(130, Line(70, {}) + "\n"),
       .output = Repeat(80, Line(70, {}) + "\r\n") + "abcd\r\n" + Repeat(130, Line(70, {}) + "\r\n"),
       .counts = {.InputCount = 211, .OutputCount = 211}},
      {.name = "windows of lines: a 0x1a in the middle of the bulk ends the input",
       .input = Repeat(80, "k," + Line(70, {}) + "\r\n") + "k,ab\x1A" "cd\r\n" + Repeat(110, "k," + Line(70, {}) + "\r\n"),
       .settings = {.SkipItems = 1},
       .output = Repeat(80, Line(70, {}) + "\r\n") + "ab\r\n",
       .counts = {.InputCount = 81, .OutputCount = 81}},
      // After the first empty line every line's CR is the last byte of a
      // chunk and its LF the first of the next.
      {.name = "windows of lines: cr lf lines whose cr ends a chunk",
       .input = "\n" + Repeat(240, "k," + Line(60, {}) + "\r\n"),
       .settings = {.SkipItems = 1},
       .output = Repeat(240, Line(60, {}) + "\r\n"),
       .counts = {.InputCount = 241, .InvalidSkipCount = 1, .OutputCount = 240}},
      {.name = "windows of lines: the line limit inside a window, empty windows not counted",
       .input = Repeat(600, "k,v" + Line(20, {}) + "\nq\n"),
       .settings = {.SkipItems = 1, .OutputLines = 250},
       .output = Repeat(250, "v" + Line(20, {}) + "\r\n"),
       .counts = {.InputCount = 1200, .InvalidSkipCount = 249, .UnwrittenCount = 701, .OutputCount = 250}},
      {.name = "windows of lines: empty lines and lines with fewer commas than /SI",
       .input = Repeat(480, std::string("a,b,c\n\na,b\r\n\r\na,b,,d\nx,y,zz,w\r\n")),
       .settings = {.SkipItems = 2, .OutputItems = 1},
       .output = Repeat(480, std::string("c\r\nzz\r\n")),
       .counts = {.InputCount = 2880, .InvalidSkipCount = 1920, .OutputCount = 960}},
      {.name = "windows of lines: windows of 127 to 200 bytes",
       .input = Repeat(26, "k," + Line(127, {}) + "\nk," + Line(128, {}) + "\r\nk," + Line(129, {}) + "\nk," +
                               Line(200, {100}) + "\r\nk,v\n"),
       .settings = {.SkipItems = 1},
       .output = Repeat(26, Line(127, {}) + "\r\n" + Line(128, {}) + "\r\n" + Line(129, {}) + "\r\n" +
                                Line(200, {100}) + "\r\nv\r\n"),
       .counts = {.InputCount = 130, .OutputCount = 130}},
      {.name = "windows of lines: windows of 127 to 200 bytes ended by a comma",
       .input = Repeat(25, "k," + Line(127, {}) + ",a\nk," + Line(128, {}) + ",b\r\nk," + Line(129, {}) +
                               ",c\nk," + Line(200, {}) + ",d\r\nk,v,w\n"),
       .settings = {.SkipItems = 1, .OutputItems = 1},
       .output = Repeat(25, Line(127, {}) + "\r\n" + Line(128, {}) + "\r\n" + Line(129, {}) + "\r\n" +
                                Line(200, {}) + "\r\nv\r\n"),
       .counts = {.InputCount = 125, .OutputCount = 125}},
      // Lines whose window starts in the 64 bytes from the line's start
      // and ends past them, among lines whose window does not: one that
      // ends at a comma, one that runs to its line's end, an empty one, one
      // longer than 64 bytes, one that starts past byte 64, and lines too
      // short for the window.
      {.name = "windows of lines: windows from a comma before byte 64 to one past it",
       .input = Repeat(60, Line(100, {10, 50, 90, 95}) + "\r\n" + Line(100, {10, 50}) + "\n" + Line(70, {5, 50, 51}) +
                               "\r\n" + Line(150, {10, 50, 130}) + "\n" + Line(100, {10, 70, 90}) + "\r\na,b,c,d\r\nab\n"),
       .settings = {.SkipItems = 2, .OutputItems = 1},
       .output = Repeat(60, Line(39, {}) + "\r\n" + Line(49, {}) + "\r\n" + Line(79, {}) + "\r\n" + Line(19, {}) +
                                "\r\nc\r\n"),
       .counts = {.InputCount = 420, .InvalidSkipCount = 120, .OutputCount = 300}},
      {.name = "windows of lines: a long line's window between commas past byte 64",
       .input = Repeat(95, Line(150, {10, 80, 100, 140}) + "\r\na,b,c,d\n"),
       .settings = {.SkipItems = 2, .OutputItems = 1},
       .output = Repeat(95, Line(19, {}) + "\r\nc\r\n"),
       .counts = {.InputCount = 190, .OutputCount = 190}},
      {.name = "windows of lines: a long line's window from a comma past byte 64 to its end",
       .input = Repeat(95, Line(150, {10, 80}) + "\na,b,c,d\r\n"),
       .settings = {.SkipItems = 2},
       .output = Repeat(95, Line(69, {}) + "\r\nc,d\r\n"),
       .counts = {.InputCount = 190, .OutputCount = 190}},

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

      // Quoted items (/QT not 0): a double quote that opens an item keeps
      // its commas and line breaks in it, up to the quote that closes it;
      // the window is written as it was read, quotes and all. Inputs up to
      // 16 KiB are cut at every block size up to 130 bytes, so that a
      // block ends between every two bytes of these rows, inside each
      // quoted item and between the two quotes of each doubled one.
      {.name = "quoted: a comma inside quotes is no item end, /SI1",
       .input = "\"1,234\",x\r\n",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = "x\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: the quoted item written with its quotes, /OI1",
       .input = "\"1,234\",x\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = "\"1,234\"\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: without /QT every comma ends an item, /SI1",
       .input = "\"1,234\",x\r\n",
       .settings = {.SkipItems = 1},
       .output = "234\",x\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: without /QT every comma ends an item, /OI1",
       .input = "\"1,234\",x\r\n",
       .settings = {.OutputItems = 1},
       .output = "\"1\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: any value but 0 reads quoted items",
       .input = "\"1,234\",x\r\n",
       .settings = {.SkipItems = 1, .QuoteItems = -7},
       .output = "x\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: a doubled quote and a comma inside, /SI1 /OI1",
       .input = "a,\"b\"\"c,d\",e\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "\"b\"\"c,d\"\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: the item after a doubled quote, /SI2",
       .input = "a,\"b\"\"c,d\",e\r\n",
       .settings = {.SkipItems = 2, .QuoteItems = 1},
       .output = "e\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: a lf inside quotes is a byte of the item, one record",
       .input = "k,\"line 1\nline 2\",z\r\nnext,row\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "\"line 1\nline 2\"\r\nrow\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "quoted: a cr lf inside quotes is kept whole, one record",
       .input = "k,\"line 1\r\nline 2\",z\r\nnext,row\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "\"line 1\r\nline 2\"\r\nrow\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "quoted: a lone cr inside quotes is kept, one outside dropped",
       .input = "\"a\rb\"\r,c\r\n",
       .settings = {.QuoteItems = 1},
       .output = "\"a\rb\",c\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: /SL and /OL count records, not physical lines",
       .input = "h,\"head\ner\"\r\n\"1\n2\",a\r\n\"3\r\n4\",b\n\"5\n\n6\",c\r\n",
       .settings = {.SkipLines = 1, .OutputLines = 2, .QuoteItems = 1},
       .output = "\"1\n2\",a\r\n\"3\r\n4\",b\r\n",
       .counts = {.InputCount = 4, .SkippedCount = 1, .UnwrittenCount = 1, .OutputCount = 2}},
      {.name = "quoted: a quote not first in its item is an ordinary byte",
       .input = "5\",ab\"c,x\r\n",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = "ab\"c,x\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: an ordinary quote opens nothing, /OI1",
       .input = "5\",x\r\nab\"c,d\"e,f\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "x\r\nd\"e\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "quoted: bytes after the closing quote are ordinary",
       .input = "\"ab\"c\"d,e\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = "\"ab\"c\"d\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: a quote left open runs to the end of the input",
       .input = "a,\"b,c\nd\r\ne",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = "\"b,c\nd\r\ne\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1, .OpenQuoteRecord = 1}},
      {.name = "quoted: a quote left open, the items before it",
       .input = "x\r\na,\"b,c\nd\r\ne,f\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = "x\r\na\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2, .OpenQuoteRecord = 2}},
      {.name = "quoted: a doubled quote at the end of the input leaves it open",
       .input = "k,\"ab\"\"",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = "\"ab\"\"\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1, .OpenQuoteRecord = 1}},
      // The second line's quote stays open: its item runs to the end.
      {.name = "quoted: a closing quote after a doubled one",
       .input = "\"a\"\"\",b\r\n\"a\"\",b\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = "\"a\"\"\"\r\n\"a\"\",b\r\n\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2, .OpenQuoteRecord = 2}},
      {.name = "quoted: 0x1a inside a quoted item ends the input",
       .input = "a,\"b\x1A" "c,d\"\r\nnext\r\n",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = "\"b\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1, .OpenQuoteRecord = 1}},
      {.name = "quoted: 0x1a right after an opening quote",
       .input = "a\r\n\"\x1A" "b\r\n",
       .settings = {.QuoteItems = 1},
       .output = "a\r\n\"\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2, .OpenQuoteRecord = 2}},
      {.name = "quoted: an empty quoted item is two bytes, written",
       .input = "a,\"\",b\r\na,,b\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "\"\"\r\n",
       .counts = {.InputCount = 2, .InvalidSkipCount = 1, .OutputCount = 1}},
      {.name = "quoted: quoted items side by side",
       .input = "\"a,1\",\"b,2\",\"c,3\"\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "\"b,2\"\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: a stray cr before an opening quote is dropped",
       .input = "a,\r\"b,c\",d\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "\"b,c\"\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: empty lines outside quotes as without /QT",
       .input = "a\r\n\r\n\n\"\n\"\r\n",
       .settings = {.QuoteItems = 1},
       .output = "a\r\n\"\n\"\r\n",
       .counts = {.InputCount = 4, .InvalidSkipCount = 2, .OutputCount = 2}},
      {.name = "quoted: shift-jis inside and outside quotes",
       .input = "\"\x95\x5C,\x83\x5C\",\x95\x5C\r\n",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = "\x95\x5C\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      // A 0x1A ends the input wherever it lies, in a block's last 64 bytes
      // too: between records, and inside a quoted item past the 64th byte
      // of a record that is cut from the masks of its 128 bytes.
      {.name = "quoted: a 0x1a after three records ends the input",
       .input = Repeat(3, "a,\"b\"\r\n") + "\x1A" "z,z\r\n",
       .settings = {.OutputLines = 9, .QuoteItems = 1},
       .output = Repeat(3, "a,\"b\"\r\n"),
       .counts = {.InputCount = 3, .OutputCount = 3}},
      {.name = "quoted: a 0x1a in the last 64 bytes of a record's 128 ends the input",
       .input = Repeat(3, "a,\"b\"\r\n") + "\"" + Line(66, {}) + "\x1A" "\",z\r\n" + Repeat(12, "z,z\r\n"),
       .settings = {.OutputLines = 9, .QuoteItems = 1},
       .output = Repeat(3, "a,\"b\"\r\n") + "\"" + Line(66, {}) + "\r\n",
       .counts = {.InputCount = 4, .OutputCount = 4, .OpenQuoteRecord = 4}},
      // Quotes and commas on either side of a line's 64th byte, where the
      // masks are worked out 64 bytes at a time.
      {.name = "quoted: a doubled quote at bytes 63 and 64",
       .input = "k,\"" + Line(60, {30}) + "\"\",y\",z\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "\"" + Line(60, {30}) + "\"\",y\"\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: a closing quote at byte 63, a comma at 64",
       .input = "k,\"" + Line(60, {30}) + "\",y,z\r\n",
       .settings = {.SkipItems = 2, .QuoteItems = 1},
       .output = "y,z\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "quoted: an opening quote at byte 64",
       .input = Line(63, {62}) + "\"a,\nb\",c\r\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "\"a,\nb\"\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      // The state inside quotes carried across many records, and across
      // blocks of 4 KiB and 64 KiB: a quoted item of 20,000 bytes with
      // commas and line breaks in it, among records with quoted items.
      {.name = "quoted: records with quoted items in bulk",
       .input = Repeat(100, "\"a,1\",b\r\n\"c\nd\",\"e\"\"f\"\r\n"),
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = Repeat(100, "b\r\n\"e\"\"f\"\r\n"),
       .counts = {.InputCount = 200, .OutputCount = 200}},
      // Records that must be read byte by byte among many that are cut
      // from their masks: a quote that is not an item's first byte, a
      // stray CR outside quotes, a 0x1A after an opening quote.
      {.name = "quoted: odd records among many plain ones",
       .input = Repeat(40, "\"a,1\",b\r\n") + "x\"y,z\"\r\n" + "\"a\",\rb\r\n" +
                Repeat(40, "\"a,1\",b\r\n") + "\"a\",b\x1A\r\n" + Repeat(40, "\"a,1\",b\r\n"),
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = Repeat(40, "b\r\n") + "z\"\r\nb\r\n" + Repeat(40, "b\r\n") + "b\r\n",
       .counts = {.InputCount = 83, .OutputCount = 83}},
      // Records of 64 to 128 bytes, each with a quoted item that holds a
      // comma on either side of its 64th byte, many in a row: cut from
      // the masks of their 128 bytes.
      {.name = "quoted: records longer than 64 bytes, commas inside on both sides of byte 64",
       .input = Repeat(30, "a,\"" + std::string(40, 'x') + "," + std::string(20, 'y') + "," +
                               std::string(19, 'z') + "\",b\r\n"),
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = Repeat(30, "\"" + std::string(40, 'x') + "," + std::string(20, 'y') + "," +
                                std::string(19, 'z') + "\"\r\n"),
       .counts = {.InputCount = 30, .OutputCount = 30}},
      // Records taken in bulk from the index of quoted items, which walks
      // whole chunks of 64 bytes from a record's start, carries the state
      // inside quotes from one chunk to the next, and stops before the
      // first record that must be read byte by byte. Many records come
      // before each odd one, so that it lies deep in a pass of many chunks.
      {.name = "quoted bulk: a quoted item with commas and line ends across chunk edges",
       .input = Repeat(40, "\"a,1\",b\r\n") + "k,\"" + Repeat(12, "p,q\nr\r\ns,") + "\",z\r\n" +
                Repeat(40, "\"a,1\",b\r\n"),
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = Repeat(40, "b\r\n") + "\"" + Repeat(12, "p,q\nr\r\ns,") + "\"\r\n" + Repeat(40, "b\r\n"),
       .counts = {.InputCount = 81, .OutputCount = 81}},
      // Every record here starts on a chunk's edge: the odd ones hold, at
      // their bytes 63 and 64, a doubled quote; a doubled quote then a
      // comma inside; a closing quote, a comma and an opening quote; a CR LF
      // inside quotes; the record's own CR LF.
      {.name = "quoted bulk: quotes, commas and line ends on both sides of a chunk's edge",
       .input = Repeat(30, Record64()) + "k,\"" + Line(60, {30}) + "\"\"" + Line(58, {1, 20}) + "\",z\r\n" +
                Repeat(5, Record64()) + "k,\"" + Line(59, {30}) + "\"\"" + Line(59, {0, 20}) + "\",z\r\n" +
                Repeat(5, Record64()) + "k,\"" + Line(60, {30}) + "\",\"" + Line(56, {5}) + "\n\",z\r\n" +
                Repeat(5, Record64()) + "k,\"" + Line(60, {30}) + "\r\n" + Line(58, {7}) + "\",z\r\n" +
                Repeat(5, Record64()) + "k,\"" + Line(57, {30}) + "\",z\r\n" + "k,\"" + Line(55, {10}) +
                "\",z\r\n" + Repeat(30, Record64()),
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = Repeat(30, "\"" + Line(54, {20, 40}) + "\r\n\"\r\n") +
                 "\"" + Line(60, {30}) + "\"\"" + Line(58, {1, 20}) + "\"\r\n" +
                 Repeat(5, "\"" + Line(54, {20, 40}) + "\r\n\"\r\n") +
                 "\"" + Line(59, {30}) + "\"\"" + Line(59, {0, 20}) + "\"\r\n" +
                 Repeat(5, "\"" + Line(54, {20, 40}) + "\r\n\"\r\n") +
                 "\"" + Line(60, {30}) + "\"\r\n" +
                 Repeat(5, "\"" + Line(54, {20, 40}) + "\r\n\"\r\n") +
                 "\"" + Line(60, {30}) + "\r\n" + Line(58, {7}) + "\"\r\n" +
                 Repeat(5, "\"" + Line(54, {20, 40}) + "\r\n\"\r\n") +
                 "\"" + Line(57, {30}) + "\"\r\n" + "\"" + Line(55, {10}) + "\"\r\n" +
                 Repeat(30, "\"" + Line(54, {20, 40}) + "\r\n\"\r\n"),
       .counts = {.InputCount = 86, .OutputCount = 86}},
      // Records of 236, 15 and 96 bytes, quoted items with commas inside
      // on both sides of bytes 64 and 128, and windows that start and end
      // before, between and past them.
      {.name = "quoted bulk: records past 64 and 128 bytes, /SI1 /OI3",
       .input = Repeat(20, "id,\"" + Line(70, {10, 50}) + "\",mid,\"" + Line(140, {3, 64, 100}) +
                               "\nyy\"\"zz\",tail\r\na,\"b,c\",d,e,f\r\n\"" + Line(90, {45}) + "\",m\r\n"),
       .settings = {.SkipItems = 1, .OutputItems = 3, .QuoteItems = 1},
       .output = Repeat(20, "\"" + Line(70, {10, 50}) + "\",mid,\"" + Line(140, {3, 64, 100}) +
                                "\nyy\"\"zz\"\r\n\"b,c\",d,e\r\nm\r\n"),
       .counts = {.InputCount = 60, .OutputCount = 60}},
      {.name = "quoted bulk: records past 64 and 128 bytes, /SI3 /OI1",
       .input = Repeat(20, "id,\"" + Line(70, {10, 50}) + "\",mid,\"" + Line(140, {3, 64, 100}) +
                               "\nyy\"\"zz\",tail\r\na,\"b,c\",d,e,f\r\n\"" + Line(90, {45}) + "\",m\r\n"),
       .settings = {.SkipItems = 3, .OutputItems = 1, .QuoteItems = 1},
       .output = Repeat(20, "\"" + Line(140, {3, 64, 100}) + "\nyy\"\"zz\"\r\ne\r\n"),
       .counts = {.InputCount = 60, .InvalidSkipCount = 20, .OutputCount = 40}},
      {.name = "quoted bulk: records past 64 and 128 bytes, /SI4",
       .input = Repeat(20, "id,\"" + Line(70, {10, 50}) + "\",mid,\"" + Line(140, {3, 64, 100}) +
                               "\nyy\"\"zz\",tail\r\na,\"b,c\",d,e,f\r\n\"" + Line(90, {45}) + "\",m\r\n"),
       .settings = {.SkipItems = 4, .QuoteItems = 1},
       .output = Repeat(20, "tail\r\nf\r\n"),
       .counts = {.InputCount = 60, .InvalidSkipCount = 20, .OutputCount = 40}},
      {.name = "quoted bulk: records past 64 and 128 bytes, /OI1",
       .input = Repeat(20, "id,\"" + Line(70, {10, 50}) + "\",mid,\"" + Line(140, {3, 64, 100}) +
                               "\nyy\"\"zz\",tail\r\na,\"b,c\",d,e,f\r\n\"" + Line(90, {45}) + "\",m\r\n"),
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = Repeat(20, "id\r\na\r\n\"" + Line(90, {45}) + "\"\r\n"),
       .counts = {.InputCount = 60, .OutputCount = 60}},
      // Between runs of records cut in bulk: a quote in the middle of an
      // item, and one whose pair never comes; a stray CR outside quotes,
      // and one before the CR LF; a CR alone inside quotes, which the bulk
      // takes; a quote in the middle of an item past byte 64; then a 0x1A
      // inside quotes, which ends the input.
      {.name = "quoted bulk: records read byte by byte in the middle of runs",
       .input = Repeat(40, "k,\"v,1\",w\r\n") + "ab\"c,d\"e,f\r\n" + Repeat(30, "k,\"v,1\",w\r\n") +
                "ab\"c,d\r\n" + Repeat(30, "k,\"v,1\",w\r\n") + "\"a\",\rb,\"c\rd\",e\r\n" +
                Repeat(30, "k,\"v,1\",w\r\n") + "x,\"p\rq,r\",s\r\n" + Repeat(30, "k,\"v,1\",w\r\n") +
                "m,\"n,o\"\r\r\n" + Repeat(30, "k,\"v,1\",w\r\n") + "k,\"" + Line(90, {45}) + "\",wx\"y,z\r\n" +
                Repeat(30, "k,\"v,1\",w\r\n") + "k,\"v\x1A,1\",w\r\n" + Repeat(10, "k,\"v,1\",w\r\n"),
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = Repeat(40, "\"v,1\"\r\n") + "d\"e\r\n" + Repeat(30, "\"v,1\"\r\n") + "d\r\n" +
                 Repeat(30, "\"v,1\"\r\n") + "b\r\n" + Repeat(30, "\"v,1\"\r\n") + "\"p\rq,r\"\r\n" +
                 Repeat(30, "\"v,1\"\r\n") + "\"n,o\"\r\n" + Repeat(30, "\"v,1\"\r\n") + "\"" +
                 Line(90, {45}) + "\"\r\n" + Repeat(30, "\"v,1\"\r\n") + "\"v\r\n",
       .counts = {.InputCount = 227, .OutputCount = 227, .OpenQuoteRecord = 227}},
      {.name = "quoted bulk: a 0x1a inside quotes past byte 64 of a record after a run",
       .input = Repeat(40, "k,\"v,1\",w\r\n") + "k,\"" + Line(80, {40}) + "\x1A\",w\r\n" +
                Repeat(10, "k,\"v,1\",w\r\n"),
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = Repeat(40, "\"v,1\"\r\n") + "\"" + Line(80, {40}) + "\r\n",
       .counts = {.InputCount = 41, .OutputCount = 41, .OpenQuoteRecord = 41}},
      {.name = "quoted bulk: a 0x1a outside quotes in a record after a run",
       .input = Repeat(40, "k,\"v,1\",w\r\n") + "k,\"v,1\",w" + Line(60, {30}) + "\x1A,t\r\n" +
                Repeat(40, "k,\"v,1\",w\r\n"),
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = Repeat(40, "\"v,1\",w\r\n") + "\"v,1\",w" + Line(60, {30}) + "\r\n",
       .counts = {.InputCount = 41, .OutputCount = 41}},
      // The last record to skip and the last to write in the middle of a
      // pass, among records whose window is empty and counts against no
      // limit; and records that have no window at all.
      {.name = "quoted bulk: /SL and /OL reached in the middle of a run, empty windows among them",
       .input = Numbered(0, 120, "\"q\nr,s\",t", "\r\n\"x,y\"\n"),
       .settings = {.SkipLines = 37, .SkipItems = 1, .OutputLines = 45, .QuoteItems = 1},
       .output = Numbered(19, 45, "t", "\r\n"),
       .counts = {.InputCount = 240, .SkippedCount = 37, .InvalidSkipCount = 45, .UnwrittenCount = 113,
                  .OutputCount = 45}},
      {.name = "quoted bulk: /SL reached in the middle of a run, then a negative /SI",
       .input = Numbered(0, 120, "\"q\nr,s\",t", "\r\n\"x,y\"\n"),
       .settings = {.SkipLines = 37, .SkipItems = -1, .OutputLines = 45, .QuoteItems = 1},
       .output = "",
       .counts = {.InputCount = 240, .SkippedCount = 37, .InvalidSkipCount = 203}},
      // Empty records: at the input's start, and among records cut in bulk.
      {.name = "quoted bulk: empty records at the start and among the run, /OI2",
       .input = "\r\n\n" + Repeat(30, "k,\"v,1\",w\r\n") + "\n" + Repeat(20, "k,\"v,1\",w\r\n") + "\r\n\n\r\n" +
                Repeat(20, "k,\"v,1\",w\r\n") + "\n",
       .settings = {.OutputItems = 2, .QuoteItems = 1},
       .output = Repeat(70, "k,\"v,1\"\r\n"),
       .counts = {.InputCount = 77, .InvalidSkipCount = 7, .OutputCount = 70}},
      {.name = "quoted bulk: empty records at the start and among the run, /SI1",
       .input = "\n\r\n" + Repeat(30, "k,\"\n,\",w\r\n") + "\n" + Repeat(20, "k,\"\n,\",w\r\n") + "\r\n\n\r\n" +
                Repeat(20, "k,\"\n,\",w\r\n") + "\n",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = Repeat(70, "\"\n,\",w\r\n"),
       .counts = {.InputCount = 77, .InvalidSkipCount = 7, .OutputCount = 70}},
      // The UTF-8 mark a spreadsheet writes at the start of a file: with
      // quoted items it is the file's, so that a quote after it opens the
      // first item, and the output starts with it when it holds a record.
      {.name = "mark: a quoted first item after the mark, a header",
       .input = kMark + "\"Company, Name\",Code\r\n\"Cisco Systems, Inc\",00000C\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = kMark + "\"Company, Name\"\r\n\"Cisco Systems, Inc\"\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "mark: a quoted first item after the mark, no header, /SI1",
       .input = kMark + "\"Cisco Systems, Inc\",00000C\r\n\"a,b\",c\r\n",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = kMark + "00000C\r\nc\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "mark: a cr lf in the quoted first item, /SL1 /SI1 /OI2",
       .input = kMark + "\"Name\r\n(en)\",Code,Note\r\nAcme,1,a\r\n",
       .settings = {.SkipLines = 1, .SkipItems = 1, .OutputItems = 2, .QuoteItems = 1},
       .output = kMark + "1,a\r\n",
       .counts = {.InputCount = 2, .SkippedCount = 1, .OutputCount = 1}},
      {.name = "mark: a cr lf in the quoted first item, /OI1",
       .input = kMark + "\"Name\r\n(en)\",Code\r\nAcme,1\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = kMark + "\"Name\r\n(en)\"\r\nAcme\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "mark: /SI1 drops the first item, the output still starts with the mark",
       .input = kMark + "k,v\r\nk2,v2\r\n",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = kMark + "v\r\nv2\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "mark: the first record skipped, the mark before the first written",
       .input = kMark + "h1,h2\r\n" + Repeat(30, "\"a,1\",b\r\n"),
       .settings = {.SkipLines = 1, .SkipItems = 1, .QuoteItems = 1},
       .output = kMark + Repeat(30, "b\r\n"),
       .counts = {.InputCount = 31, .SkippedCount = 1, .OutputCount = 30}},
      {.name = "mark: a first record of 20,000 bytes written straight after the mark",
       .input = kMark + "\"" + Line(20000, {5, 17000}) + "\",z\r\nb,c\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = kMark + "\"" + Line(20000, {5, 17000}) + "\"\r\nb\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "mark: a window that writes nothing leaves the output empty, /SL",
       .input = kMark + "\"a,b\",c\r\n",
       .settings = {.SkipLines = 1, .QuoteItems = 1},
       .output = "",
       .counts = {.InputCount = 1, .SkippedCount = 1}},
      {.name = "mark: a window that writes nothing leaves the output empty, /SI",
       .input = kMark + "\"a,b\",c\r\nd\r\n",
       .settings = {.SkipItems = 2, .QuoteItems = 1},
       .output = "",
       .counts = {.InputCount = 2, .InvalidSkipCount = 2}},
      {.name = "mark: without /QT the mark is bytes of the first line, /SI1",
       .input = kMark + "\"a,b\",c\r\n",
       .settings = {.SkipItems = 1},
       .output = "b\",c\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "mark: without /QT the mark is bytes of the first line, /OI1",
       .input = kMark + "\"a,b\",c\r\n",
       .settings = {.OutputItems = 1},
       .output = kMark + "\"a\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "mark: a file of only the mark holds no record",
       .input = kMark,
       .settings = {.QuoteItems = 1},
       .output = "",
       .counts = {}},
      {.name = "mark: a file of only the mark, without /QT, is a line",
       .input = kMark,
       .output = kMark + "\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "mark: the mark's first two bytes alone are bytes of the first item",
       .input = "\xEF\xBB\"a,b\",c\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = "\xEF\xBB\"a\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "mark: an input of the mark's first two bytes is a record",
       .input = "\xEF\xBB",
       .settings = {.QuoteItems = 1},
       .output = "\xEF\xBB\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1}},
      {.name = "mark: a mark after the input's start is bytes of its item",
       .input = "a\r\n" + kMark + "\"b,c\",d\r\n",
       .settings = {.OutputItems = 1, .QuoteItems = 1},
       .output = "a\r\n" + kMark + "\"b\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "mark: the mark then a 0x1a",
       .input = kMark + "\x1A" "a\r\n",
       .settings = {.QuoteItems = 1},
       .output = "",
       .counts = {}},
      // A quote that never closes: the record it began in is told.
      {.name = "open quote: the record where the quote began, after plain records",
       .input = "a,b\r\nc,\"d\r\ne\r\nf,g\r\n",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = "b\r\n\"d\r\ne\r\nf,g\r\n\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2, .OpenQuoteRecord = 2}},
      {.name = "open quote: after many records cut from their masks, /SL and /OL",
       .input = Repeat(40, "\"a,1\",b\r\n") + "\"x,y\r\n" + Repeat(3, "a,b\r\n"),
       .settings = {.SkipLines = 2, .SkipItems = 1, .OutputLines = 5, .QuoteItems = 1},
       .output = Repeat(5, "b\r\n"),
       .counts = {.InputCount = 41, .SkippedCount = 2, .UnwrittenCount = 34, .OutputCount = 5,
                  .OpenQuoteRecord = 41}},
      {.name = "open quote: after the mark, in the first record",
       .input = kMark + "\"a,b\r\nc",
       .settings = {.QuoteItems = 1},
       .output = kMark + "\"a,b\r\nc\r\n",
       .counts = {.InputCount = 1, .OutputCount = 1, .OpenQuoteRecord = 1}},
      {.name = "open quote: a closing quote as the input's last byte closes it",
       .input = "a\r\n\"b,c\"",
       .settings = {.SkipItems = 1, .QuoteItems = 1},
       .output = "",
       .counts = {.InputCount = 2, .InvalidSkipCount = 2}},
      {.name = "open quote: without /QT a quote opens nothing",
       .input = "a\r\n\"b,c",
       .output = "a\r\n\"b,c\r\n",
       .counts = {.InputCount = 2, .OutputCount = 2}},
      {.name = "quoted: a quoted item of 20,000 bytes across blocks",
       .input = "a,b\r\nk,\"" + Line(9000, {5, 4095}) + "\r\n\"\"" + Line(11000, {7000}) + "\",z\r\nc,d\n",
       .settings = {.SkipItems = 1, .OutputItems = 1, .QuoteItems = 1},
       .output = "b\r\n\"" + Line(9000, {5, 4095}) + "\r\n\"\"" + Line(11000, {7000}) + "\"\r\nd\r\n",
       .counts = {.InputCount = 3, .OutputCount = 3}},
  };
  return kCases;
}

}  // namespace model

#endif  // ROWPLUCK_TESTS_CASES_EXTRACTION_CASES_H
