// A plain, line-at-a-time model of the record extraction: the whole input
// is first cut into lines by the line rules, then each line is either
// skipped (/SL) or recorded: the line limit (/OL), the first item of the
// window (/SI), the window itself (/OI), and the line written, one rule
// after the other, with 1-based positions. It holds whole lines and
// rebuilds every window, so it is slow and obvious where the product's
// streaming state machine is fast and subtle.
//
// With quoted items (/QT not 0) the input is first cut into records of
// items, byte by byte, and the window is made of whole items joined by
// their commas, as they were read.
//
// Free of product code, so that a unit test can use it as its oracle too.
#ifndef ROWPLUCK_TESTS_CASES_EXTRACTION_MODEL_H
#define ROWPLUCK_TESTS_CASES_EXTRACTION_MODEL_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {

struct ExtractionSettings {
  std::int32_t SkipLines = 0;    // leading lines to skip
  std::int32_t SkipItems = 0;    // leading items of each line to skip
  std::int32_t OutputLines = 0;  // lines to write at most (0: all)
  std::int32_t OutputItems = 0;  // items of each line to write at most (0: all)
  std::int32_t QuoteItems = 0;   // 0: every comma ends an item; else quoted items
};

// In the order of the run's summary: lines read, skipped by /SL, dropped
// because their window was empty, not written because of /OL, written;
// then, with quoted items, the record whose quoted item the input ended
// in (0: none).
struct ExtractionCounts {
  std::int64_t InputCount = 0;
  std::int64_t SkippedCount = 0;
  std::int64_t InvalidSkipCount = 0;
  std::int64_t UnwrittenCount = 0;
  std::int64_t OutputCount = 0;
  std::int64_t OpenQuoteRecord = 0;
  bool operator==(const ExtractionCounts& o) const {
    return InputCount == o.InputCount && SkippedCount == o.SkippedCount &&
           InvalidSkipCount == o.InvalidSkipCount && UnwrittenCount == o.UnwrittenCount &&
           OutputCount == o.OutputCount && OpenQuoteRecord == o.OpenQuoteRecord;
  }
};

inline std::string Describe(const ExtractionCounts& c) {
  return "{in " + std::to_string(c.InputCount) + ", skipped " + std::to_string(c.SkippedCount) +
         ", invalid " + std::to_string(c.InvalidSkipCount) + ", unwritten " +
         std::to_string(c.UnwrittenCount) + ", out " + std::to_string(c.OutputCount) +
         (c.OpenQuoteRecord != 0 ? ", quote open in " + std::to_string(c.OpenQuoteRecord) : "") +
         "}";
}

struct ExtractionResult {
  std::string output;  // the bytes of the output file
  ExtractionCounts counts;
};

// The lines of an input by the reading rules: a LF ends a line and is not
// part of it; a CR is never part of a line; a 0x1A ends the input; a last
// line without a line end is still a line.
inline std::vector<std::string> InputLines(std::string_view input) {
  std::size_t endOfText = input.find('\x1A');
  if (endOfText != std::string_view::npos) input = input.substr(0, endOfText);

  std::vector<std::string> lines;
  std::string raw;  // the current line's bytes as read, CRs included
  bool open = false;  // bytes of a line have been read since the last LF
  for (char c : input) {
    if (c == '\n') {
      lines.push_back(raw);
      raw.clear();
      open = false;
      continue;
    }
    open = true;
    raw += c;
  }
  if (open) lines.push_back(raw);  // e.g. "a" or a lone CR after the last LF

  for (std::string& line : lines) {
    std::string kept;
    for (char c : line)
      if (c != '\r') kept += c;
    line = kept;
  }
  return lines;
}

// A piece of `text` by 1-based start and count: a start below 1 counts as
// 1; a start past the end, or a negative count, gives the empty text; a
// count past the end stops at the end.
inline std::string Piece(const std::string& text, std::int64_t start, std::int64_t count) {
  if (start < 1) start = 1;
  if (count < 0 || start > static_cast<std::int64_t>(text.size())) return std::string();
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

// The window of one recorded line.
inline std::string LineWindow(const std::string& line, const ExtractionSettings& s) {
  const std::int64_t length = static_cast<std::int64_t>(line.size());

  // Item start: just after the comma whose count equals SkipItems; beyond
  // the end of the line when there are fewer commas (or SkipItems < 0).
  std::int64_t itemStart = 1;
  if (s.SkipItems != 0) {
    itemStart = length + 1;
    std::int64_t commas = 0;
    for (std::int64_t pos = 1; pos <= length; ++pos) {
      if (line[static_cast<std::size_t>(pos - 1)] == ',' && ++commas == s.SkipItems) {
        itemStart = pos + 1;
        break;
      }
    }
  }

  if (s.OutputItems == 0) return Piece(line, itemStart, length);

  // Walk towards the end, stopping before the comma whose count reaches
  // OutputItems; a negative OutputItems is never reached.
  std::string window;
  std::int64_t commas = 0;
  for (std::int64_t pos = itemStart; pos <= length; ++pos) {
    char c = line[static_cast<std::size_t>(pos - 1)];
    if (c == ',' && ++commas == s.OutputItems) break;
    window += c;
  }
  return window;
}

// A record read with quoted items: its items, each holding its bytes as
// read (quotes, doubled quotes and line breaks included), without the
// commas between them and without the CRs dropped outside quotes.
using QuotedRecord = std::vector<std::string>;

// The records of an input with quoted items:
// - A double quote that is the first byte of an item opens a quoted item.
//   Inside it two double quotes in a row are two bytes of the item, and a
//   double quote alone closes it. A double quote anywhere else is an
//   ordinary byte.
// - Inside a quoted item every byte is a byte of the item: a comma, a LF,
//   a CR.
// - Outside quoted items the line rules: a LF ends the record (a CR before
//   it too), any other CR is dropped and is no byte of its item.
// - A 0x1A ends the input wherever it stands, inside a quoted item too.
// - A last record without a line end is still a record.
// `endsQuoted`, when given, tells whether the input ended inside a quoted
// item (in the last record, then).
inline std::vector<QuotedRecord> InputQuotedRecords(std::string_view input,
                                                    bool* endsQuoted = nullptr) {
  std::size_t endOfText = input.find('\x1A');
  if (endOfText != std::string_view::npos) input = input.substr(0, endOfText);

  std::vector<QuotedRecord> records;
  QuotedRecord record(1);  // the items read so far; the last one is open
  bool open = false;       // bytes of a record have been read since the last record end
  bool quoted = false;     // inside a quoted item
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    std::string& item = record.back();
    open = true;
    if (quoted) {
      item += c;
      if (c != '"') continue;
      if (i + 1 < input.size() && input[i + 1] == '"') {
        item += '"';  // a doubled quote: two bytes of the item
        ++i;
        continue;
      }
      quoted = false;  // a quote alone closes the item
      continue;
    }
    if (c == '\n') {
      records.push_back(record);
      record.assign(1, std::string());
      open = false;
      continue;
    }
    if (c == '\r') continue;  // never part of a record outside quotes
    if (c == ',') {
      record.emplace_back();
      continue;
    }
    if (c == '"' && item.empty()) quoted = true;
    item += c;
  }
  if (open) records.push_back(record);  // no line end after it, or a quote never closed
  if (endsQuoted != nullptr) *endsQuoted = quoted;
  return records;
}

// The window of one record with quoted items: items SkipItems+1 to
// SkipItems+OutputItems, joined by the commas between them; empty when the
// record has no more than SkipItems items (or SkipItems < 0); every item
// from the first one kept when OutputItems is 0 or negative.
inline std::string QuotedWindow(const QuotedRecord& record, const ExtractionSettings& s) {
  const std::int64_t count = static_cast<std::int64_t>(record.size());
  if (s.SkipItems < 0 || s.SkipItems >= count) return std::string();
  std::int64_t last = count;  // one past the window's last item
  if (s.OutputItems > 0 && s.SkipItems + static_cast<std::int64_t>(s.OutputItems) < count)
    last = s.SkipItems + static_cast<std::int64_t>(s.OutputItems);
  std::string window;
  for (std::int64_t i = s.SkipItems; i < last; ++i) {
    if (i > s.SkipItems) window += ',';
    window += record[static_cast<std::size_t>(i)];
  }
  return window;
}

// The UTF-8 mark a spreadsheet puts at the start of a file.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// With quoted items the mark at the input's start is the file's: the
// records are read after it, and the output starts with it when it holds
// a record. Without them the mark is three bytes of the first line.
inline ExtractionResult Extract(std::string_view input, const ExtractionSettings& s) {
  // Each record's window, whichever way its items are read.
  std::vector<std::string> lines;
  std::vector<QuotedRecord> records;
  bool endsQuoted = false;
  const bool mark = s.QuoteItems != 0 && input.substr(0, kUtf8Mark.size()) == kUtf8Mark;
  if (mark) input.remove_prefix(kUtf8Mark.size());
  if (s.QuoteItems != 0) {
    records = InputQuotedRecords(input, &endsQuoted);
  } else {
    lines = InputLines(input);
  }
  const std::size_t total = s.QuoteItems != 0 ? records.size() : lines.size();
  auto window = [&](std::size_t k) {
    return s.QuoteItems != 0 ? QuotedWindow(records[k], s) : LineWindow(lines[k], s);
  };

  ExtractionResult r;
  std::size_t next = 0;

  // Lines skipped.
  for (std::int64_t i = 0; i < s.SkipLines; ++i) {
    if (next == total) break;
    ++next;
    ++r.counts.InputCount;
    ++r.counts.SkippedCount;
  }

  // Lines recorded: written, or counted.
  for (; next < total; ++next) {
    ++r.counts.InputCount;
    if (s.OutputLines != 0 && r.counts.OutputCount >= s.OutputLines) {
      ++r.counts.UnwrittenCount;
      continue;
    }
    const std::string bytes = window(next);
    if (bytes.empty()) {
      ++r.counts.InvalidSkipCount;
      continue;
    }
    r.output += bytes;
    r.output += "\r\n";
    ++r.counts.OutputCount;
  }
  if (endsQuoted) r.counts.OpenQuoteRecord = r.counts.InputCount;
  if (mark && r.counts.OutputCount != 0) r.output.insert(0, kUtf8Mark);
  return r;
}

}  // namespace model

#endif  // ROWPLUCK_TESTS_CASES_EXTRACTION_MODEL_H
