/*
 * Builds the closing lines of a console tool's usage screen: the version text, the notice shown
 * when the executable's name differs from the tool's name, and the rights text. Each Write
 * function formats its text, wraps it in an rt::Line and hands it to rt::WriteConsoleLine. The
 * shorter NameMismatchNotice takes the file-name part of argument 0, the executable suffix and the
 * active charset, then defers to the longer form.
 */
#include "conkit/banner.h"

#include "conkit/messages.h"
#include "runtime/args.h"
#include "runtime/console.h"
#include "runtime/system.h"
#include "runtime/text.h"

namespace conkit {

std::string VersionText(std::string_view name, std::string_view major, std::string_view minor,
                        std::string_view suffix, std::string_view extra) {
  // The opening quote pairs with the quote inside kVersionMiddle, so the tool's name is written
  // between quotes.
  std::string out = "\"";
  out += name;
  out += msg::kVersionMiddle;
  out += major;
  out += '.';
  out += minor;
  out += suffix;
  out += extra;
  return out;
}

void WriteVersionLine(std::string_view name, std::string_view major, std::string_view minor,
                      std::string_view suffix) {
  rt::WriteConsoleLine(rt::Line().Plain(VersionText(name, major, minor, suffix, "")));
}

rt::Line NameMismatchNotice(std::string_view name, std::string_view lead,
                            std::string_view actualName, std::string_view exeSuffix,
                            const rt::Charset& cs, bool* shown) {
  std::string expected(name);
  expected += exeSuffix;
  // Both sides are lower-cased with the same charset, so a difference in letter case alone counts
  // as the same name.
  const bool same = rt::LowerText(actualName, cs) == rt::LowerText(expected, cs);
  // Tells the caller whether the returned line has content; the empty Line returned for a match is
  // not written.
  if (shown) *shown = !same;
  if (same) return {};
  return rt::Line().Plain(lead).Plain(msg::kMismatchOpen).Name(actualName).Plain(
      msg::kMismatchClose);
}

rt::Line NameMismatchNotice(std::string_view name, std::string_view lead, bool* shown) {
  const rt::Charset& cs = rt::ActiveCharset();
  std::string_view actual = rt::FileNamePart(rt::Arg(0), rt::SlashIsPathSeparator(), cs);
  return NameMismatchNotice(name, lead, actual, rt::ExecutableSuffix(), cs, shown);
}

void WriteNameMismatchNotice(std::string_view name) {
  bool shown = false;
  // The single-blank lead indents the notice.
  rt::Line notice = NameMismatchNotice(name, " ", &shown);
  if (shown) rt::WriteConsoleLine(notice);
}

std::string RightsText(std::string_view firstYear) {
  std::string out(msg::kRightsPrefix);
  out += firstYear;
  // A different first year becomes a range that ends at kReferenceYear; an equal one stands alone.
  if (firstYear != msg::kReferenceYear) {
    out += '-';
    out += msg::kReferenceYear;
  }
  out += msg::kRightsHolder;
  return out;
}

void WriteRightsNotice(std::string_view firstYear) {
  std::string line(" ");
  line += RightsText(firstYear);
  rt::WriteConsoleLine(rt::Line().Plain(line));
}

}  // namespace conkit
