// Text primitives: byte strings, with lengths and positions in bytes. Only
// the file-name rules and the locale-aware lower-casing look at double-byte
// characters, by the lead bytes of the charset they are given.
#ifndef ROWPLUCK_RUNTIME_TEXT_H
#define ROWPLUCK_RUNTIME_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/charset.h"

namespace rt {

inline bool IsLeadByte(unsigned char b, const Charset& cs) { return cs.leadBytes[b]; }

// Whether a byte can be the second byte of a double-byte character in a
// name. No double-byte code page has a second byte below 0x40, and a name
// may hold bytes of another encoding (a UTF-8 name under code page 932): a
// lead byte before such a byte stands alone, so that "/", "." and ":"
// always separate.
inline bool CanCompleteDoubleByte(unsigned char b) { return b >= 0x40; }

// Whether the byte at 0-based `pos` is the second byte of a double-byte
// character: it can complete one, and the run of lead bytes directly before
// it has odd length. (Within such a run every lead byte can complete the
// one before it, and the byte in front of the run ends a character.)
bool IsTrailByteAt(std::string_view text, std::size_t pos, const Charset& cs);

// A name as a terminal is handed it: each control character (C0, DEL, and
// where names are read as UTF-8 also U+0080 to U+009F) becomes one '?', as
// `ls` shows such names on a terminal, so that a name cannot move the
// cursor, retitle the window or colour what follows. Only whole characters
// count: the second byte of a double-byte character is never taken for a
// control, and the bytes of U+0080 to U+009F inside other characters or
// outside UTF-8 stay. Bytes that are no character of the encoding stay as
// they are.
std::string TerminalSafeName(std::string_view name, const Charset& cs);

// Decimal digits, "-" before a negative number, no padding or separators.
std::string IntToText(std::int64_t value);

// a to z become A to Z; every other byte stays, double-byte ones included.
std::string UpperAscii(std::string_view text);

// Locale-aware lower-casing: A to Z outside double-byte characters, and in
// code page 932 also its full-width Latin, Greek and Cyrillic capitals; the
// byte length never changes.
std::string LowerText(std::string_view text, const Charset& cs);

// File-name rules. `slashSeparates` adds '/' to the separators '\' and ':'.
std::string_view FileNamePart(std::string_view name, bool slashSeparates, const Charset& cs);
std::string_view Extension(std::string_view name, bool slashSeparates, const Charset& cs);
std::string ChangeExtension(std::string_view name, std::string_view ext, bool slashSeparates,
                            const Charset& cs);

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_TEXT_H
