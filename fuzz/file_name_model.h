// A plain model of the file-name rules and the locale-aware lower-casing:
// the name is cut into characters from its first byte, as a reader of the
// text would, instead of looking back from a byte as the product does. The
// characters are those of code page 932, of UTF-8 (decoded as UTF-8, with a
// byte that starts no valid sequence standing alone), or of a code page
// given by its lead bytes. Free of product code so that a unit test can use
// it too.
#ifndef ROWPLUCK_FUZZ_FILE_NAME_MODEL_H
#define ROWPLUCK_FUZZ_FILE_NAME_MODEL_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/command_line_model.h"

namespace model {

struct Encoding {
  enum class Kind { Cp932, Utf8, LeadBytes } kind = Kind::Cp932;
  std::array<bool, 256> leadBytes{};  // for LeadBytes
};

inline Encoding Cp932() { return {}; }
inline Encoding Utf8() { return {Encoding::Kind::Utf8, {}}; }
inline Encoding WithLeadBytes(const std::array<bool, 256>& lead) {
  return {Encoding::Kind::LeadBytes, lead};
}

// The length of the UTF-8 sequence that starts at `i`; 1 for a byte that
// starts no valid sequence (a stray continuation byte, a cut sequence, an
// overlong or surrogate form).
inline std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = at(i);
  std::size_t len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                    : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
  if (len == 1 || i + len > text.size()) return 1;
  for (std::size_t k = 1; k < len; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 1;
  const unsigned char second = at(i + 1);
  if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) ||
      (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
    return 1;
  return len;
}

// Whether the byte begins a double-byte character in a code page.
inline bool IsLeadIn(const Encoding& enc, char b) {
  return enc.kind == Encoding::Kind::Cp932 ? IsCp932Lead(b)
                                           : enc.leadBytes[static_cast<unsigned char>(b)];
}

// The text as characters. In a code page a lead byte and the byte after it
// form one character, unless that byte is below 0x40: no code page has
// such a second byte, so the lead byte stands alone (a name may hold bytes
// of another encoding).
inline std::vector<std::string_view> Characters(std::string_view text, const Encoding& enc) {
  std::vector<std::string_view> chars;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = 1;
    if (enc.kind == Encoding::Kind::Utf8) {
      len = Utf8Length(text, i);
    } else if (IsLeadIn(enc, text[i]) && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x40) {
      len = 2;
    }
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

// For every byte of the text, whether it belongs to a character that began
// before it.
inline std::vector<bool> InnerBytes(std::string_view text, const Encoding& enc) {
  std::vector<bool> inner;
  for (std::string_view c : Characters(text, enc)) {
    inner.push_back(false);
    for (std::size_t k = 1; k < c.size(); ++k) inner.push_back(true);
  }
  return inner;
}

// The position of the last one-byte character of `name` that is in `set`;
// npos when there is none.
inline std::size_t LastSeparatorOf(std::string_view name, std::string_view set,
                                   const Encoding& enc) {
  std::size_t found = std::string_view::npos, at = 0;
  for (std::string_view c : Characters(name, enc)) {
    if (c.size() == 1 && set.find(c[0]) != std::string_view::npos) found = at;
    at += c.size();
  }
  return found;
}

inline std::string DirectorySeparators(bool slashSeparates) {
  return slashSeparates ? "\\:/" : "\\:";
}

// Everything after the last directory or drive separator.
inline std::string FileNamePart(std::string_view name, bool slashSeparates, const Encoding& enc) {
  std::size_t at = LastSeparatorOf(name, DirectorySeparators(slashSeparates), enc);
  return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

// Everything up to and including the last directory or drive separator.
inline std::string DirectoryPart(std::string_view name, bool slashSeparates, const Encoding& enc) {
  std::size_t at = LastSeparatorOf(name, DirectorySeparators(slashSeparates), enc);
  return std::string(at == std::string_view::npos ? std::string_view() : name.substr(0, at + 1));
}

// The extension: from the last dot of the file-name part to the end.
inline std::string Extension(std::string_view name, bool slashSeparates, const Encoding& enc) {
  std::string part = FileNamePart(name, slashSeparates, enc);
  std::size_t dot = LastSeparatorOf(part, ".", enc);
  // The part starts at a character boundary of the name, so stepping
  // through the part alone finds the same characters.
  return dot == std::string::npos ? std::string() : part.substr(dot);
}

inline std::string ChangeExtension(std::string_view name, std::string_view ext,
                                   bool slashSeparates, const Encoding& enc) {
  std::string old = Extension(name, slashSeparates, enc);
  std::string out(name.substr(0, name.size() - old.size()));
  return out + std::string(ext);
}

inline std::string AddOrChangeExt(std::string_view name, std::string_view ext,
                                  bool slashSeparates, const Encoding& enc) {
  if (Extension(name, slashSeparates, enc) == ext) return std::string(name) + std::string(ext);
  return ChangeExtension(name, ext, slashSeparates, enc);
}

// Small letters of the full-width capitals of code page 932, as pairs of
// (lead << 8 | second) codes: Latin A to Z, Greek Alpha to Omega, Cyrillic
// A to Ya. The Cyrillic small letters leave out the code 0x847F.
inline const std::map<std::uint16_t, std::uint16_t>& DoubleByteSmallLetters() {
  static const std::map<std::uint16_t, std::uint16_t> table = [] {
    std::map<std::uint16_t, std::uint16_t> t;
    for (int i = 0; i < 26; ++i) t[static_cast<std::uint16_t>(0x8260 + i)] = static_cast<std::uint16_t>(0x8281 + i);
    for (int i = 0; i < 24; ++i) t[static_cast<std::uint16_t>(0x839F + i)] = static_cast<std::uint16_t>(0x83BF + i);
    std::uint16_t small = 0x8470;
    for (int i = 0; i < 33; ++i) {
      if (small == 0x847F) ++small;
      t[static_cast<std::uint16_t>(0x8440 + i)] = small++;
    }
    return t;
  }();
  return table;
}

// A to Z as one-byte characters; in code page 932 also its full-width
// capitals. Every other character stays as it is.
inline std::string Lower(std::string_view text, const Encoding& enc) {
  std::string out;
  for (std::string_view c : Characters(text, enc)) {
    if (c.size() == 2 && enc.kind == Encoding::Kind::Cp932) {
      std::uint16_t code = static_cast<std::uint16_t>(static_cast<unsigned char>(c[0]) << 8 |
                                                      static_cast<unsigned char>(c[1]));
      auto it = DoubleByteSmallLetters().find(code);
      if (it != DoubleByteSmallLetters().end()) code = it->second;
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else if (c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z') {
      out += static_cast<char>(c[0] + ('a' - 'A'));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace model

#endif  // ROWPLUCK_FUZZ_FILE_NAME_MODEL_H
