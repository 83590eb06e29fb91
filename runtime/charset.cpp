#include "runtime/charset.h"

#include "platform/os.h"

namespace rt {
namespace {

// The process's charset, set at start. A constant expression, so it holds code
// page 932 before any code runs, static initializers included.
Charset gActive = Cp932Charset();

}  // namespace

Charset CodePageCharset(const std::array<bool, 256>& leadBytes) {
  Charset cs;
  for (unsigned b = 0x80; b < 256; ++b) cs.leadBytes[b] = leadBytes[b];
  return cs;
}

// Whether a codeset name is `want` (small letters and digits only),
// letter case and punctuation aside, as the C library compares codesets.
static bool CodesetNameIs(std::string_view codeset, std::string_view want) {
  std::size_t k = 0;
  for (char c : codeset) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) continue;
    if (k == want.size() || c != want[k]) return false;
    ++k;
  }
  return k == want.size();
}

bool IsUtf8CodesetName(std::string_view codeset) { return CodesetNameIs(codeset, "utf8"); }

bool IsAsciiCodesetName(std::string_view codeset) {
  return CodesetNameIs(codeset, "ansix341968") || CodesetNameIs(codeset, "ascii") ||
         CodesetNameIs(codeset, "usascii");
}

std::string_view CodesetInLocaleName(std::string_view locale) {
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view codeset = locale.substr(dot + 1);
  return codeset.substr(0, codeset.find('@'));
}

Charset CharsetOf(const SystemEncoding& system) {
  // Names in UTF-8 from a system that holds them whole; the texts stay
  // Shift-JIS, the bytes a file or pipe gets from the tool.
  if (system.namesInUtf8) {
    Charset cs = Utf8Charset();
    cs.utf8Texts = false;
    return cs;
  }
  if (system.codePage != 0) {
    // The system's own lead bytes; in code page 932 they are the ranges of
    // Cp932Charset, and its full-width capitals fold as well.
    Charset cs = CodePageCharset(system.leadBytes);
    cs.foldsCp932Letters = system.codePage == 932;
    return cs;
  }
  // A locale whose data is not installed still names its codeset; C and
  // POSIX are built into the C library, their codeset is ASCII.
  std::string_view codeset = system.localeCodeset;
  if (codeset.empty()) codeset = CodesetInLocaleName(system.locale);
  if (codeset.empty() && (system.locale == "C" || system.locale == "POSIX")) codeset = "ASCII";
  // ASCII is the codeset of a locale nobody set (containers, cron jobs,
  // services), where text on Linux is UTF-8: the texts are written in UTF-8
  // there too, and names are read as UTF-8, which ASCII names also are.
  if (IsUtf8CodesetName(codeset) || IsAsciiCodesetName(codeset)) return Utf8Charset();
  return Cp932Charset();
}

const Charset& ActiveCharset() { return gActive; }
void SetActiveCharset(const Charset& charset) { gActive = charset; }
SystemEncoding FindSystemEncoding() { return os::FindSystemEncoding(); }

void InitCharset() { gActive = CharsetOf(FindSystemEncoding()); }

std::string_view Local(const Text& text) { return gActive.utf8Texts ? text.utf8 : text.sjis; }

std::string_view LineEnd() { return gActive.utf8Texts ? "\n" : "\r\n"; }

}  // namespace rt
