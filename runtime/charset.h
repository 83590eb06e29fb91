// The platform's text encoding as the text rules need it: which bytes begin
// a double-byte character (the file-name rules, the command-line splitting
// and the lower-casing step over such characters) and in which spelling the
// tool writes its own texts. Found once at start; the rules themselves take
// it as a parameter, so that they can be run for any encoding.
#ifndef ROWPLUCK_RUNTIME_CHARSET_H
#define ROWPLUCK_RUNTIME_CHARSET_H

#include <array>
#include <string>
#include <string_view>

#include "system/types.h"

namespace rt {

struct Charset {
  // Bytes that begin a double-byte character. None in UTF-8: there a byte
  // below 0x80 is never part of a longer character, so the separators of
  // the file-name rules are found wherever they stand.
  std::array<bool, 256> leadBytes{};
  // Lower-casing also folds the full-width Latin, Greek and Cyrillic
  // capitals of code page 932.
  bool foldsCp932Letters = false;
  // The tool's own texts are written in UTF-8 instead of Shift-JIS, and
  // each console line ends in LF instead of CR LF: the text of a system
  // whose terminals and scripts read UTF-8 lines (LineEnd).
  bool utf8Texts = false;
};

// Code page 932 (lead bytes 0x81 to 0x9F and 0xE0 to 0xFC), texts in
// Shift-JIS: the tool as it is on a Japanese Windows. A constant, so that
// the process's charset holds it before any code runs.
constexpr Charset Cp932Charset() {
  Charset cs;
  for (unsigned b = 0x81; b <= 0x9F; ++b) cs.leadBytes[b] = true;
  for (unsigned b = 0xE0; b <= 0xFC; ++b) cs.leadBytes[b] = true;
  cs.foldsCp932Letters = true;
  return cs;
}

// UTF-8 names and UTF-8 texts.
constexpr Charset Utf8Charset() {
  Charset cs;
  cs.utf8Texts = true;
  return cs;
}

// Another code page, given by its lead bytes; the texts stay Shift-JIS. A
// byte below 0x80 never begins a double-byte character in any code page
// and is not taken as one, so the separators always stand on their own.
Charset CodePageCharset(const std::array<bool, 256>& leadBytes);

// What the platform says about its text encoding (system/types.h).
using sys::SystemEncoding;

// The platform's answer.
SystemEncoding FindSystemEncoding();

// The charset the platform reports: a POSIX locale whose codeset is UTF-8
// or ASCII (C, POSIX) gives Utf8Charset, any other locale code page 932;
// a system that hands names over in UTF-8 (Windows) gives the UTF-8 name
// rules with Shift-JIS texts; a code page alone gives its lead bytes (932
// among them).
Charset CharsetOf(const SystemEncoding& system);

// Whether a codeset name says UTF-8: "UTF-8", "utf8", in any letter case.
bool IsUtf8CodesetName(std::string_view codeset);

// Whether a codeset name says ASCII: "ANSI_X3.4-1968" (the C library's name
// for the codeset of C and POSIX), "ASCII", "US-ASCII", in any letter case.
bool IsAsciiCodesetName(std::string_view codeset);

// The codeset written in a locale name ("ja_JP.UTF-8@x" -> "UTF-8"); empty
// when the name has none.
std::string_view CodesetInLocaleName(std::string_view locale);

// The process's charset: code page 932 until InitCharset sets it.
const Charset& ActiveCharset();
void SetActiveCharset(const Charset& charset);
void InitCharset();

// One of the tool's fixed texts in both of its spellings. The Shift-JIS
// bytes are derived from the UTF-8 text when the program is built.
struct Text {
  std::string_view sjis;
  std::string_view utf8;
};

// The spelling the process writes its texts in.
std::string_view Local(const Text& text);

// The end of every console line in that spelling: LF beside the UTF-8
// texts, CR LF beside the Shift-JIS ones, as the Windows build writes
// them. Data written to the output file keeps its own CR LF.
std::string_view LineEnd();

}  // namespace rt

// Declares a fixed text in its readable spelling; the Shift-JIS spelling
// comes from the header generated from the same line (namespace `sjis`
// beside the text's own).
#define ROWPLUCK_TEXT(name, utf8Text) inline constexpr ::rt::Text name{sjis::name, utf8Text}

#endif  // ROWPLUCK_RUNTIME_CHARSET_H
