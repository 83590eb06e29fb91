#include "runtime/text.h"

namespace rt {

bool IsTrailByteAt(std::string_view text, std::size_t pos, const Charset& cs) {
  if (pos == 0 || pos >= text.size()) return false;
  if (!CanCompleteDoubleByte(static_cast<unsigned char>(text[pos]))) return false;
  std::size_t run = 0;
  for (std::size_t i = pos; i > 0 && IsLeadByte(static_cast<unsigned char>(text[i - 1]), cs); --i)
    ++run;
  return run % 2 == 1;
}

std::string TerminalSafeName(std::string_view name, const Charset& cs) {
  // Byte by byte is enough: in UTF-8 no byte below 0x80 is inside a longer
  // character, and no double-byte code page completes a character with a
  // byte below 0x40 or with 0x7F, so a control byte is always a character
  // of its own. A charset without lead bytes reads names as UTF-8, the only
  // encoding here with a second range of controls.
  bool utf8 = true;
  for (bool lead : cs.leadBytes) utf8 = utf8 && !lead;
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(name[i]);
    const unsigned char next =
        i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (b < 0x20 || b == 0x7F) {
      out += '?';
    } else if (utf8 && b == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += '?';  // U+0080 to U+009F, two bytes in UTF-8
      ++i;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string IntToText(std::int64_t value) {
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  // Work on the magnitude as unsigned so that the most negative value works.
  std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                : static_cast<std::uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (value < 0) *--p = '-';
  return std::string(p, end);
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Full-width capitals of code page 932 and their small letters, by lead byte.
static bool LowerDoubleByte(unsigned char lead, unsigned char& trail) {
  if (lead == 0x82 && trail >= 0x60 && trail <= 0x79) {  // Ａ..Ｚ -> ａ..ｚ
    trail = static_cast<unsigned char>(trail + 0x21);
    return true;
  }
  if (lead == 0x83 && trail >= 0x9F && trail <= 0xB6) {  // Α..Ω -> α..ω
    trail = static_cast<unsigned char>(trail + 0x20);
    return true;
  }
  if (lead == 0x84 && trail >= 0x40 && trail <= 0x60) {  // А..Я -> а..я
    unsigned i = trail - 0x40u;  // the small letters skip 0x7F
    trail = static_cast<unsigned char>(i < 15 ? 0x70 + i : 0x80 + (i - 15));
    return true;
  }
  return false;
}

std::string LowerText(std::string_view text, const Charset& cs) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(b, cs) && i + 1 < out.size() &&
        CanCompleteDoubleByte(static_cast<unsigned char>(out[i + 1]))) {
      unsigned char trail = static_cast<unsigned char>(out[i + 1]);
      if (cs.foldsCp932Letters && LowerDoubleByte(b, trail)) out[i + 1] = static_cast<char>(trail);
      ++i;  // the second byte is never a letter of its own
      continue;
    }
    if (b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b - 'A' + 'a');
  }
  return out;
}

// The 0-based position of the last byte of `name` that is in `set` and is
// not the second byte of a double-byte character; npos when there is none.
static std::size_t LastSeparator(std::string_view name, std::string_view set, const Charset& cs) {
  for (std::size_t i = name.size(); i > 0; --i) {
    if (set.find(name[i - 1]) != std::string_view::npos && !IsTrailByteAt(name, i - 1, cs))
      return i - 1;
  }
  return std::string_view::npos;
}

std::string_view FileNamePart(std::string_view name, bool slashSeparates, const Charset& cs) {
  std::size_t at = LastSeparator(name, slashSeparates ? "\\:/" : "\\:", cs);
  return at == std::string_view::npos ? name : name.substr(at + 1);
}

std::string_view Extension(std::string_view name, bool slashSeparates, const Charset& cs) {
  std::size_t at = LastSeparator(name, slashSeparates ? ".\\:/" : ".\\:", cs);
  if (at == std::string_view::npos || name[at] != '.') return {};
  return name.substr(at);
}

std::string ChangeExtension(std::string_view name, std::string_view ext, bool slashSeparates,
                            const Charset& cs) {
  std::size_t at = LastSeparator(name, slashSeparates ? ".\\:/" : ".\\:", cs);
  std::string out(at != std::string_view::npos && name[at] == '.' ? name.substr(0, at) : name);
  out += ext;
  return out;
}

}  // namespace rt
