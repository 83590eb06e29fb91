/*
 * Pads decimal numbers to a width and derives an output file name from an input name; the
 * two-argument AddOrChangeExt uses the platform's separators and the active charset.
 */
#include "conkit/text_helpers.h"

#include "runtime/system.h"
#include "runtime/text.h"

namespace conkit {

std::string PadNumber(std::int64_t value, int width, char pad) {
  std::string text = rt::IntToText(value);
  // A width of zero or less, or no longer than the text, leaves it unchanged; 42 at width 5 with
  // '0' gives "00042".
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), pad);
  return text;
}

std::string PadNumberBlank(std::int64_t value, int width) { return PadNumber(value, width, ' '); }

std::string AddOrChangeExt(std::string_view name, std::string_view ext) {
  return AddOrChangeExt(name, ext, rt::SlashIsPathSeparator(), rt::ActiveCharset());
}

std::string AddOrChangeExt(std::string_view name, std::string_view ext, bool slashSeparates,
                           const rt::Charset& cs) {
  // "data.csv" with ".csv" gives "data.csv.csv", so the result never equals the input name.
  if (rt::Extension(name, slashSeparates, cs) == ext) return std::string(name) + std::string(ext);
  return rt::ChangeExtension(name, ext, slashSeparates, cs);
}

}  // namespace conkit
