#include "runtime/text.h"

#include <gtest/gtest.h>

#include <array>

#include "conkit/text_helpers.h"

namespace {

const rt::Charset kCp932 = rt::Cp932Charset();

TEST(IntToText, WritesDecimalWithoutPadding) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {-5, "-5"}, {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"}, {4294967296LL, "4294967296"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rt::IntToText(c.value), c.text);
  }
}

TEST(PadNumber, PadsToWidthAndNeverShortens) {
  EXPECT_EQ(conkit::PadNumberBlank(7, 3), "  7");
  EXPECT_EQ(conkit::PadNumberBlank(12345, 3), "12345");
  EXPECT_EQ(conkit::PadNumber(7, 3, '0'), "007");
  EXPECT_EQ(conkit::PadNumber(-7, 4, '*'), "**-7");
  EXPECT_EQ(conkit::PadNumberBlank(0, 0), "0");
}

TEST(TrailByte, CountsTheRunOfLeadBytesBefore) {
  // 表 is 0x95 0x5C, ソ is 0x83 0x5C: their second byte is a backslash.
  const std::string hyo = "\x95\x5C";
  EXPECT_TRUE(rt::IsTrailByteAt(hyo, 1, kCp932));
  EXPECT_FALSE(rt::IsTrailByteAt(hyo, 0, kCp932));
  EXPECT_FALSE(rt::IsTrailByteAt("a\\", 1, kCp932));
  // Two lead bytes pair with each other: the backslash after them stands alone.
  EXPECT_FALSE(rt::IsTrailByteAt("\x95\x95\\", 2, kCp932));
  EXPECT_TRUE(rt::IsTrailByteAt("\x95\x95\x95\\", 3, kCp932));
}

// No code page has a second byte below 0x40: after a lead byte such a byte
// stands alone, and the lead byte with it.
TEST(TrailByte, NoByteBelow0x40CompletesACharacter) {
  const struct {
    const char* text;
    std::size_t pos;
    bool trail;
  } cases[] = {
      {.text = "\x95/", .pos = 1, .trail = false},     {.text = "\x95.", .pos = 1, .trail = false},      {.text = "\x95:", .pos = 1, .trail = false},
      {.text = "\x95\x3F", .pos = 1, .trail = false}, {.text = "\x95\x40", .pos = 1, .trail = true},     {.text = "\x95\x5C",
                                                          .pos = 1,
                                                          .trail = true},
      {.text = "\x95\x95/", .pos = 2, .trail = false}, {.text = "\x95\x95\x95.", .pos = 3, .trail = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " at " + std::to_string(c.pos));
    EXPECT_EQ(rt::IsTrailByteAt(c.text, c.pos, kCp932), c.trail);
  }
}

// A name on a terminal: every control character becomes one '?', whole
// characters of the charset stay, and so do bytes that are no character.
TEST(TerminalSafeName, ShowsControlCharactersAsQuestionMarks) {
  const rt::Charset utf8 = rt::Utf8Charset();
  const struct {
    const char* name;
    const rt::Charset& cs;
    std::string in;
    std::string shown;
  } cases[] = {
      {"plain name stays", utf8, "data 1;~!.csv", "data 1;~!.csv"},
      {"C0 control", utf8, "a\x01" "b", "a?b"},
      {"NUL", utf8, std::string("a\0b", 3), "a?b"},
      {"tab", utf8, "a\tb.csv", "a?b.csv"},
      {"newline", utf8, "a\nb.csv", "a?b.csv"},
      {"CR", utf8, "a\rb", "a?b"},
      {"unit separator 0x1F", utf8, "a\x1F", "a?"},
      {"space 0x20 stays", utf8, "a b", "a b"},
      {"title and colour", utf8, "x\x1B]0;PWNED\x07\x1B[31m.csv", "x?]0;PWNED??[31m.csv"},
      {"DEL", utf8, "a\x7F" "b", "a?b"},
      {"tilde 0x7E stays", utf8, "a~", "a~"},
      {"C1 U+0080", utf8, "a\xC2\x80" "b", "a?b"},
      {"C1 CSI U+009B", utf8, "x\xC2\x9B" "31m", "x?31m"},
      {"C1 U+009F", utf8, "\xC2\x9F", "?"},
      {"no-break space U+00A0 stays", utf8, "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
      {"U+0100 stays", utf8, "\xC4\x80", "\xC4\x80"},
      // Its second and third bytes lie in 0x80 to 0x9F.
      {"hiragana a stays", utf8, "\xE3\x81\x82.csv", "\xE3\x81\x82.csv"},
      {"U+0840 stays", utf8, "\xE0\xA1\x80", "\xE0\xA1\x80"},
      {"lone 0x9B is no character and stays", utf8, "x\x9B" "31m", "x\x9B" "31m"},
      {"C2 at the end stays", utf8, "x\xC2", "x\xC2"},
      {"C2 before DEL", utf8, "\xC2\x7F", "\xC2?"},
      {"Shift-JIS plain name stays", kCp932, "data.csv", "data.csv"},
      {"Shift-JIS title and colour", kCp932, "x\x1B]0;PWNED\x07\x1B[31m.csv",
       "x?]0;PWNED??[31m.csv"},
      {"Shift-JIS tab and newline", kCp932, "a\tb\n.csv", "a?b?.csv"},
      {"Shift-JIS DEL", kCp932, "a\x7F", "a?"},
      {"hyo with second byte 0x5C stays", kCp932, "\x95\x5C.csv", "\x95\x5C.csv"},
      {"ideographic space 0x81 0x40 stays", kCp932, "\x81\x40", "\x81\x40"},
      {"second byte 0x7E stays", kCp932, "\x81\x7E", "\x81\x7E"},
      {"second byte 0x80 stays", kCp932, "\x81\x80", "\x81\x80"},
      {"second byte 0x9B stays", kCp932, "\x81\x9B", "\x81\x9B"},
      {"second byte 0xFC stays", kCp932, "\x81\xFC", "\x81\xFC"},
      // 0x7F completes no character: the lead byte stands alone, DEL is shown.
      {"lead byte before DEL", kCp932, "\x95\x7F" "b", "\x95?b"},
      {"lead byte before ESC", kCp932, "\x95\x1B[31m", "\x95?[31m"},
      {"lead byte before tab", kCp932, "\x95\t", "\x95?"},
      {"two lead bytes pair, DEL after them", kCp932, "\x95\x95\x7F", "\x95\x95?"},
      {"three lead bytes, the last before DEL", kCp932, "\x95\x95\x95\x7F", "\x95\x95\x95?"},
      {"lead byte at the end stays", kCp932, "x\x95", "x\x95"},
      {"half-width katakana stays", kCp932, "\xB1\xB2", "\xB1\xB2"},
      // No C1 range outside UTF-8: 0x9B is a lead byte that '3' cannot complete.
      {"UTF-8 C1 bytes under Shift-JIS stay", kCp932, "x\xC2\x9B" "31m", "x\xC2\x9B" "31m"},
      {"0x80 alone under Shift-JIS stays", kCp932, "a\x80" "b", "a\x80" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testing::PrintToString(rt::TerminalSafeName(c.in, c.cs)),
              testing::PrintToString(c.shown));
  }
}

TEST(CaseRules, UpperIsAsciiOnlyAndLowerKnowsDoubleBytes) {
  EXPECT_EQ(rt::UpperAscii("/sl10y"), "/SL10Y");
  // Upper-casing is byte-wise; lower-casing steps over double-byte
  // characters, so ア (0x83 0x41) keeps its second byte.
  EXPECT_EQ(rt::LowerText("ROWPLUCK.EXE", kCp932), "rowpluck.exe");
  EXPECT_EQ(rt::LowerText("\x83\x41Z", kCp932), "\x83\x41z");
  EXPECT_EQ(rt::LowerText("\x82\x60", kCp932), "\x82\x81");  // Ａ -> ａ
  EXPECT_EQ(rt::LowerText("\x84\x40\x84\x4E\x84\x60", kCp932), "\x84\x70\x84\x7E\x84\x91");  // Cyrillic
  EXPECT_EQ(rt::LowerText("x\x82", kCp932).size(), 2u);  // a lone lead byte at the end stays
}

// Shift-JIS spellings used in the file-name tables.
#define HYO "\x95\x5C"               // 表
#define SO "\x83\x5C"                // ソ
#define SOFUTO "\x83\x5C\x83\x74\x83\x67"  // ソフト
#define HYOJI "\x95\x5C\x8E\xA6"     // 表示

struct NameCase {
  const char* name;
  const char* extension;
  const char* output;
};

// The default output name with the backslash-and-colon separator set.
const NameCase kWindowsNames[] = {
    {"data.txt", ".txt", "data.csv"},
    {"data", "", "data.csv"},
    {"data.CSV", ".CSV", "data.csv"},
    {"data.csv", ".csv", "data.csv.csv"},
    {"data.csv.bak", ".bak", "data.csv.csv"},
    {"data.", ".", "data.csv"},
    {"a.b.c", ".c", "a.b.csv"},
    {".csv", ".csv", ".csv.csv"},
    {"dir.old\\data", "", "dir.old\\data.csv"},
    {"x.csv\\y", "", "x.csv\\y.csv"},
    {"C:data", "", "C:data.csv"},
    {"..\\data", "", "..\\data.csv"},
    {"sub.dir/data", ".dir/data", "sub.csv"},
    {HYO ".txt", ".txt", HYO ".csv"},
    {HYO, "", HYO ".csv"},
    {"data." SO, "." SO, "data.csv"},
    {SOFUTO "." HYOJI, "." HYOJI, SOFUTO ".csv"},
    {"C:\\" SOFUTO "\\data", "", "C:\\" SOFUTO "\\data.csv"},
};

TEST(FileNameRules, BackslashAndColonSeparate) {
  for (const NameCase& c : kWindowsNames) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rt::Extension(c.name, false, kCp932), c.extension);
    EXPECT_EQ(conkit::AddOrChangeExt(c.name, ".csv", false, kCp932), c.output);
  }
}

TEST(FileNameRules, SlashAlsoSeparatesOnPosix) {
  const NameCase cases[] = {
      {"sub.dir/data", "", "sub.dir/data.csv"},
      {"./data", "", "./data.csv"},
      {"/tmp/x.csv/y", "", "/tmp/x.csv/y.csv"},
      {"dir/in.txt", ".txt", "dir/in.csv"},
      {"dir/data.csv", ".csv", "dir/data.csv.csv"},
      {"data." SO, "." SO, "data.csv"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rt::Extension(c.name, true, kCp932), c.extension);
    EXPECT_EQ(conkit::AddOrChangeExt(c.name, ".csv", true, kCp932), c.output);
  }
}

TEST(FileNameRules, FileNamePartSkipsDoubleByteBackslash) {
  EXPECT_EQ(rt::FileNamePart("C:\\tools\\Rowpluck.exe", false, kCp932), "Rowpluck.exe");
  EXPECT_EQ(rt::FileNamePart("C:Rowpluck.exe", false, kCp932), "Rowpluck.exe");
  EXPECT_EQ(rt::FileNamePart("/usr/bin/Rowpluck", false, kCp932), "/usr/bin/Rowpluck");
  EXPECT_EQ(rt::FileNamePart("/usr/bin/Rowpluck", true, kCp932), "Rowpluck");
  EXPECT_EQ(rt::FileNamePart("dir\\" SOFUTO ".exe", false, kCp932), SOFUTO ".exe");
  EXPECT_EQ(rt::FileNamePart("dir\\", false, kCp932), "");
}


// Lead bytes from 0x81 to 0xFE: code pages 936, 949 and 950 alike.
std::array<bool, 256> LeadsFrom81ToFE() {
  std::array<bool, 256> lead{};
  for (unsigned b = 0x81; b <= 0xFE; ++b) lead[b] = true;
  return lead;
}

// The file-name rules follow the charset's lead bytes: a byte is the second
// byte of a character only where that charset pairs it with a lead byte.
TEST(FileNameRules, FollowTheCharset) {
  const rt::Charset cp932 = rt::Cp932Charset();
  const rt::Charset utf8 = rt::Utf8Charset();
  const rt::Charset cp1252 = rt::CodePageCharset({});
  const rt::Charset cp950 = rt::CodePageCharset(LeadsFrom81ToFE());
  const struct {
    const char* charset;
    const rt::Charset& cs;
    const char* name;
    bool slash;
    const char* part;
    const char* output;
  } cases[] = {
      // あ is E3 81 82 in UTF-8, a run of three code page 932 lead bytes:
      // read as code page 932 the 82 would take the dot after it, but no
      // second byte is below 0x40, so the dot and the slash stand alone.
      {"UTF-8", utf8, "\xE3\x81\x82.txt", true, "\xE3\x81\x82.txt", "\xE3\x81\x82.csv"},
      {"932", cp932, "\xE3\x81\x82.txt", true, "\xE3\x81\x82.txt", "\xE3\x81\x82.csv"},
      // 2026.04.売上/ledger and 売上.txt in UTF-8 (上 ends in 8A, a lead
      // byte), and 売上 in EUC-JP (C7 E4 BE E5), read by code page 932.
      {"932", cp932, "2026.04.\xE5\xA3\xB2\xE4\xB8\x8A/ledger", true, "ledger",
       "2026.04.\xE5\xA3\xB2\xE4\xB8\x8A/ledger.csv"},
      {"932", cp932, "\xE5\xA3\xB2\xE4\xB8\x8A.txt", true, "\xE5\xA3\xB2\xE4\xB8\x8A.txt",
       "\xE5\xA3\xB2\xE4\xB8\x8A.csv"},
      {"932", cp932, "2026.04.\xC7\xE4\xBE\xE5/ledger", true, "ledger",
       "2026.04.\xC7\xE4\xBE\xE5/ledger.csv"},
      {"932", cp932, "\x95:data", false, "data", "\x95:data.csv"},
      {"950", cp950, "x\xA5.txt", false, "x\xA5.txt", "x\xA5.csv"},
      // データ.txt, 表.txt and data.ソ in UTF-8.
      {"UTF-8", utf8, "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.txt", true,
       "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.txt", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.csv"},
      {"UTF-8", utf8, "\xE8\xA1\xA8.txt", true, "\xE8\xA1\xA8.txt", "\xE8\xA1\xA8.csv"},
      {"UTF-8", utf8, "data.\xE3\x82\xBD", true, "data.\xE3\x82\xBD", "data.csv"},
      {"UTF-8", utf8, "d/\xE3\x81\x82", true, "\xE3\x81\x82", "d/\xE3\x81\x82.csv"},
      // In UTF-8 a 0x5C is always a backslash.
      {"UTF-8", utf8, "\x95\x5C.txt", false, ".txt", "\x95\x5C.csv"},
      {"UTF-8", utf8, "data.\x83\x5C", false, "", "data.\x83\x5C.csv"},
      {"932", cp932, "data.\x83\x5C", false, "data.\x83\x5C", "data.csv"},
      // é is E9 in code page 1252, a lead byte of code page 932: there it
      // takes the backslash after it, but not the dot.
      {"1252", cp1252, "\xE9.txt", false, "\xE9.txt", "\xE9.csv"},
      {"932", cp932, "\xE9.txt", false, "\xE9.txt", "\xE9.csv"},
      {"1252", cp1252, "\xE9\\x.txt", false, "x.txt", "\xE9\\x.csv"},
      {"932", cp932, "\xE9\\x.txt", false, "\xE9\\x.txt", "\xE9\\x.csv"},
      // 許 is A5 5C in code page 950; FD is a lead byte there, not in 932.
      {"950", cp950, "d\\\xA5\x5C.txt", false, "\xA5\x5C.txt", "d\\\xA5\x5C.csv"},
      {"932", cp932, "d\\\xA5\x5C.txt", false, ".txt", "d\\\xA5\x5C.csv"},
      {"950", cp950, "data.\xFD\x5C", false, "data.\xFD\x5C", "data.csv"},
      {"932", cp932, "data.\xFD\x5C", false, "", "data.\xFD\x5C.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.name);
    EXPECT_EQ(rt::FileNamePart(c.name, c.slash, c.cs), c.part);
    EXPECT_EQ(conkit::AddOrChangeExt(c.name, ".csv", c.slash, c.cs), c.output);
  }
}

TEST(CaseRules, LowerCasingStepsByTheCharset) {
  const rt::Charset cp950 = rt::CodePageCharset(LeadsFrom81ToFE());
  const struct {
    const char* charset;
    rt::Charset cs;
    const char* text;
    const char* lower;
  } cases[] = {
      {"UTF-8", rt::Utf8Charset(), "ROWPLUCK.EXE", "rowpluck.exe"},
      // The ASCII letters of a UTF-8 name fold, its other bytes stay.
      {"UTF-8", rt::Utf8Charset(), "\xE3\x81\x82Z\xEF\xBC\xA1", "\xE3\x81\x82z\xEF\xBC\xA1"},
      {"1252", rt::CodePageCharset({}), "\xE9Z\x81\x41", "\xE9z\x81\x61"},
      // Code page 932: E9 41 is one character, its second byte no letter.
      {"932", rt::Cp932Charset(), "\xE9Z\x81\x41", "\xE9Z\x81\x41"},
      // In code page 950 82 60 is no full-width capital; it stays.
      {"950", cp950, "\x82\x60Q", "\x82\x60q"},
      {"932", rt::Cp932Charset(), "\x82\x60Q", "\x82\x81q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.text);
    EXPECT_EQ(rt::LowerText(c.text, c.cs), c.lower);
  }
}

// Which encoding a POSIX locale gives: the installed locale's codeset, or
// the codeset written in its name when its data is not installed.
TEST(Charset, FromTheLocale) {
  const struct {
    const char* locale;
    const char* installedCodeset;
    bool utf8;
  } cases[] = {
      // C and POSIX are ASCII: a locale nobody set, where text is UTF-8.
      {.locale = "C", .installedCodeset = "ANSI_X3.4-1968", .utf8 = true},
      {.locale = "POSIX", .installedCodeset = "ANSI_X3.4-1968", .utf8 = true},
      {.locale = "C", .installedCodeset = "", .utf8 = true},
      {.locale = "POSIX", .installedCodeset = "", .utf8 = true},
      {.locale = "xx_YY.US-ASCII", .installedCodeset = "", .utf8 = true},
      {.locale = "xx_YY.ascii", .installedCodeset = "", .utf8 = true},
      {.locale = "en_US", .installedCodeset = "ISO-8859-1", .utf8 = false},
      {.locale = "ja_JP.SJIS", .installedCodeset = "SHIFT_JIS", .utf8 = false},
      {.locale = "Cx", .installedCodeset = "", .utf8 = false},
      {.locale = "C.UTF-8", .installedCodeset = "UTF-8", .utf8 = true},
      {.locale = "xx_YY.UTF-8", .installedCodeset = "", .utf8 = true},
      {.locale = "ja_JP.utf8", .installedCodeset = "", .utf8 = true},
      {.locale = "ja_JP.Utf-8@x", .installedCodeset = "", .utf8 = true},
      {.locale = "ja_JP.UTF8", .installedCodeset = "", .utf8 = true},
      {.locale = "ja_JP", .installedCodeset = "", .utf8 = false},
      {.locale = "ja_JP.SJIS", .installedCodeset = "", .utf8 = false},
      {.locale = "ja_JP.eucJP", .installedCodeset = "", .utf8 = false},
      {.locale = "ja_JP.UTF-16", .installedCodeset = "", .utf8 = false},
      {.locale = "xx.UTF-8x", .installedCodeset = "", .utf8 = false},
      // The installed data has the last word.
      {.locale = "ja_JP", .installedCodeset = "UTF-8", .utf8 = true},
      {.locale = "ja_JP.UTF-8", .installedCodeset = "EUC-JP", .utf8 = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    rt::SystemEncoding system;
    system.locale = c.locale;
    system.localeCodeset = c.installedCodeset;
    rt::Charset cs = rt::CharsetOf(system);
    EXPECT_EQ(cs.utf8Texts, c.utf8);
    const rt::Charset want = c.utf8 ? rt::Utf8Charset() : rt::Cp932Charset();
    EXPECT_EQ(cs.leadBytes, want.leadBytes);
    EXPECT_EQ(cs.foldsCp932Letters, want.foldsCp932Letters);
  }
}

// On Windows the ANSI code page's own lead bytes decide; the texts stay
// Shift-JIS whatever the code page.
TEST(Charset, FromTheCodePage) {
  rt::SystemEncoding system;
  system.codePage = 1252;
  rt::Charset cs = rt::CharsetOf(system);
  EXPECT_FALSE(cs.utf8Texts);
  EXPECT_EQ(cs.leadBytes, (std::array<bool, 256>{}));
  EXPECT_FALSE(cs.foldsCp932Letters);
  system.codePage = 950;
  system.leadBytes = LeadsFrom81ToFE();
  cs = rt::CharsetOf(system);
  EXPECT_FALSE(cs.utf8Texts);
  EXPECT_EQ(cs.leadBytes, LeadsFrom81ToFE());
  // No code page has a lead byte below 0x80; none is taken as one.
  system.leadBytes['.'] = system.leadBytes['\\'] = true;
  cs = rt::CharsetOf(system);
  EXPECT_EQ(cs.leadBytes, LeadsFrom81ToFE());
  system.codePage = 932;
  system.leadBytes = rt::Cp932Charset().leadBytes;
  cs = rt::CharsetOf(system);
  EXPECT_FALSE(cs.utf8Texts);
  EXPECT_TRUE(cs.foldsCp932Letters);
  EXPECT_EQ(cs.leadBytes, rt::Cp932Charset().leadBytes);
}

}  // namespace

namespace {

// A system that hands names over in UTF-8 (Windows, from its UTF-16) gets
// the UTF-8 name rules and keeps its Shift-JIS texts, whatever its code page.
TEST(Charset, NamesInUtf8) {
  for (unsigned codePage : {932u, 1252u}) {
    SCOPED_TRACE(codePage);
    rt::SystemEncoding system;
    system.codePage = codePage;
    system.leadBytes = codePage == 932 ? rt::Cp932Charset().leadBytes : std::array<bool, 256>{};
    system.namesInUtf8 = true;
    const rt::Charset cs = rt::CharsetOf(system);
    EXPECT_FALSE(cs.utf8Texts);
    EXPECT_EQ(cs.leadBytes, (std::array<bool, 256>{}));
  }
}

// Names the ANSI code page can hold get the same default output name and
// the same file-name part under the UTF-8 rules as under the code page's:
// each row spells one name in code page 932 (Shift-JIS) and in UTF-8.
TEST(FileNames, Utf8RulesAgreeWithCodePage932) {
  const struct {
    const char* sjis;
    const char* utf8;
    const char* outputSjis;
    const char* outputUtf8;
    const char* partSjis;
    const char* partUtf8;
  } cases[] = {
      // ソ and 表 end in 0x5C in Shift-JIS: no separator there.
      {"data.\x83\x5C", "data.ソ", "data.csv", "data.csv", "data.\x83\x5C", "data.ソ"},
      {"\x95\x5C.txt", "表.txt", "\x95\x5C.csv", "表.csv", "\x95\x5C.txt", "表.txt"},
      {"\x95\x5C\\a.txt", "表\\a.txt", "\x95\x5C\\a.csv", "表\\a.csv", "a.txt", "a.txt"},
      {"C:\\\x83\x5C\\\x95\x5C", "C:\\ソ\\表", "C:\\\x83\x5C\\\x95\x5C.csv", "C:\\ソ\\表.csv",
       "\x95\x5C", "表"},
      {"\x82\xA0.csv", "あ.csv", "\x82\xA0.csv.csv", "あ.csv.csv", "\x82\xA0.csv", "あ.csv"},
      {"a.\x83\x5C\\b", "a.ソ\\b", "a.\x83\x5C\\b.csv", "a.ソ\\b.csv", "b", "b"},
      {"\x82\x60.\x82\x61", "Ａ.Ｂ", "\x82\x60.csv", "Ａ.csv", "\x82\x60.\x82\x61", "Ａ.Ｂ"},
      // UTF-8 bytes that are lead bytes of code page 932 (語 ends in 0x9E,
      // ぁ is E3 81 81): under the UTF-8 rules they never hide a separator.
      {"\x8C\xEA.txt", "語.txt", "\x8C\xEA.csv", "語.csv", "\x8C\xEA.txt", "語.txt"},
      {"\x82\x9F\\a.txt", "ぁ\\a.txt", "\x82\x9F\\a.csv", "ぁ\\a.csv", "a.txt", "a.txt"},
      // A half-width katakana is one byte in Shift-JIS.
      {"\xB1.txt", "ｱ.txt", "\xB1.csv", "ｱ.csv", "\xB1.txt", "ｱ.txt"},
  };
  rt::SystemEncoding windows;
  windows.codePage = 932;
  windows.leadBytes = rt::Cp932Charset().leadBytes;
  windows.namesInUtf8 = true;
  const rt::Charset utf8Names = rt::CharsetOf(windows);
  const rt::Charset cp932 = rt::Cp932Charset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(conkit::AddOrChangeExt(c.sjis, ".csv", false, cp932), c.outputSjis);
    EXPECT_EQ(conkit::AddOrChangeExt(c.utf8, ".csv", false, utf8Names), c.outputUtf8);
    EXPECT_EQ(rt::FileNamePart(c.sjis, false, cp932), c.partSjis);
    EXPECT_EQ(rt::FileNamePart(c.utf8, false, utf8Names), c.partUtf8);
  }
}

}  // namespace
