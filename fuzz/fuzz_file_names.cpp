// Fuzz target: the file-name rules (second bytes of double-byte characters,
// file-name part, extension, change of extension), the default output name
// (conkit::AddOrChangeExt) with both separator sets, and the case rules,
// against the model, in each of the charsets the platform can report.
//
// Input: the first byte chooses the separator set (bit 0: '/' separates),
// whether an extension of the input's own is tried (bit 1: the bytes after
// the last zero byte, behind a "."), and the charset (bits 2 and 3: code
// page 932; UTF-8; lead bytes 0x81 to 0xFE as in code pages 936, 949 and
// 950; lead bytes 0x80 to 0xFF given by the next 16 input bytes, one bit
// each). The rest is the name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conkit/text_helpers.h"
#include "fuzz/file_name_model.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/option_value_model.h"
#include "platform/os.h"
#include "runtime/charset.h"
#include "runtime/text.h"

namespace {

using fuzzcheck::Escaped;

// One charset as the product and the model each take it.
struct Charsets {
  const char* name;
  rt::Charset product;
  model::Encoding model;
};

std::array<bool, 256> LeadsFrom81ToFE() {
  std::array<bool, 256> lead{};
  for (unsigned b = 0x81; b <= 0xFE; ++b) lead[b] = true;
  return lead;
}

Charsets Cp932() { return {"932", rt::Cp932Charset(), model::Cp932()}; }
Charsets Utf8() { return {"UTF-8", rt::Utf8Charset(), model::Utf8()}; }
Charsets Table(const char* name, const std::array<bool, 256>& lead) {
  return {name, rt::CodePageCharset(lead), model::WithLeadBytes(lead)};
}

struct KnownName {
  Charsets cs;
  const char* name;
  bool slashSeparates;
  const char* extension;
  const char* output;
};

// Known default names, checked once at start so that the model itself is
// held to the rules before it judges the product.
void CheckKnownNames() {
  const Charsets cp932 = Cp932(), utf8 = Utf8(), cp1252 = Table("1252", {}),
                 cp950 = Table("950", LeadsFrom81ToFE());
  const KnownName kCases[] = {
      {cp932, "data.txt", false, ".txt", "data.csv"},
      {cp932, "data", false, "", "data.csv"},
      {cp932, "data.CSV", false, ".CSV", "data.csv"},
      {cp932, "data.csv", false, ".csv", "data.csv.csv"},
      {cp932, "data.csv.bak", false, ".bak", "data.csv.csv"},
      {cp932, "data.", false, ".", "data.csv"},
      {cp932, "a.b.c", false, ".c", "a.b.csv"},
      {cp932, ".csv", false, ".csv", ".csv.csv"},
      {cp932, "dir.old\\data", false, "", "dir.old\\data.csv"},
      {cp932, "x.csv\\y", false, "", "x.csv\\y.csv"},
      {cp932, "C:data", false, "", "C:data.csv"},
      {cp932, "..\\data", false, "", "..\\data.csv"},
      {cp932, "sub.dir/data", false, ".dir/data", "sub.csv"},
      {cp932, "\x95\x5C.txt", false, ".txt", "\x95\x5C.csv"},                    // 表.txt
      {cp932, "\x95\x5C", false, "", "\x95\x5C.csv"},                            // 表
      {cp932, "data.\x83\x5C", false, ".\x83\x5C", "data.csv"},                  // data.ソ
      {cp932, "\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", false, ".\x95\x5C\x8E\xA6",
       "\x83\x5C\x83\x74\x83\x67.csv"},                                   // ソフト.表示
      {cp932, "C:\\\x83\x5C\x83\x74\x83\x67\\data", false, "",
       "C:\\\x83\x5C\x83\x74\x83\x67\\data.csv"},                         // C:\ソフト\data
      {cp932, "./data", true, "", "./data.csv"},
      {cp932, "sub.dir/data", true, "", "sub.dir/data.csv"},
      {cp932, "/tmp/in.txt", true, ".txt", "/tmp/in.csv"},
      {cp932, "data.\x83\x5C", true, ".\x83\x5C", "data.csv"},
      // あ.txt in UTF-8: E3 81 82 is a run of three code page 932 lead bytes,
      // but no second byte is below 0x40: the 82 stands alone before the dot.
      {cp932, "\xE3\x81\x82.txt", true, ".txt", "\xE3\x81\x82.csv"},
      // 2026.04.売上/ledger in UTF-8 and in EUC-JP: the slash after a lead
      // byte still separates.
      {cp932, "2026.04.\xE5\xA3\xB2\xE4\xB8\x8A/ledger", true, "",
       "2026.04.\xE5\xA3\xB2\xE4\xB8\x8A/ledger.csv"},
      {cp932, "2026.04.\xC7\xE4\xBE\xE5/ledger", true, "", "2026.04.\xC7\xE4\xBE\xE5/ledger.csv"},
      {cp950, "x\xA5.txt", false, ".txt", "x\xA5.csv"},
      {utf8, "\xE3\x81\x82.txt", true, ".txt", "\xE3\x81\x82.csv"},
      {utf8, "\xE8\xA1\xA8.txt", true, ".txt", "\xE8\xA1\xA8.csv"},                // 表.txt
      {utf8, "data.\xE3\x82\xBD", true, ".\xE3\x82\xBD", "data.csv"},            // data.ソ
      {utf8, "data.\x83\x5C", false, "", "data.\x83\x5C.csv"},  // 0x5C is a backslash
      // é.txt in code page 1252; 許.txt (A5 5C) and FD 5C in code page 950.
      {cp1252, "\xE9.txt", false, ".txt", "\xE9.csv"},
      {cp932, "\xE9.txt", false, ".txt", "\xE9.csv"},
      {cp932, "\xE9\\x.txt", false, ".txt", "\xE9\\x.csv"},  // E9 5C is one character
      {cp950, "\xA5\x5C.txt", false, ".txt", "\xA5\x5C.csv"},
      {cp950, "data.\xFD\x5C", false, ".\xFD\x5C", "data.csv"},
      {cp932, "data.\xFD\x5C", false, "", "data.\xFD\x5C.csv"},
  };
  for (const KnownName& c : kCases) {
    const std::string where = Escaped(c.name) + " in " + c.cs.name +
                              (c.slashSeparates ? " with '/'" : " without '/'");
    std::string modelExt = model::Extension(c.name, c.slashSeparates, c.cs.model);
    FUZZ_CHECK(modelExt == c.extension, "model, known extension of " + where + ": got " +
                                            Escaped(modelExt) + ", want " + Escaped(c.extension));
    std::string_view productExt = rt::Extension(c.name, c.slashSeparates, c.cs.product);
    FUZZ_CHECK(productExt == c.extension, "product, known extension of " + where + ": got " +
                                              Escaped(productExt) + ", want " +
                                              Escaped(c.extension));
    std::string modelOut = model::AddOrChangeExt(c.name, ".csv", c.slashSeparates, c.cs.model);
    FUZZ_CHECK(modelOut == c.output, "model, known output name of " + where + ": got " +
                                         Escaped(modelOut) + ", want " + Escaped(c.output));
    std::string productOut =
        conkit::AddOrChangeExt(c.name, ".csv", c.slashSeparates, c.cs.product);
    FUZZ_CHECK(productOut == c.output, "product, known output name of " + where + ": got " +
                                           Escaped(productOut) + ", want " + Escaped(c.output));
  }
}

// In a code page every byte is compared; in UTF-8 the bytes below 0x80,
// the only ones the rules look for: the product knows no lead bytes there,
// while the model decodes the characters.
void CheckSecondBytes(std::string_view name, const Charsets& cs) {
  const std::vector<bool> want = model::InnerBytes(name, cs.model);
  const bool utf8 = cs.model.kind == model::Encoding::Kind::Utf8;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (utf8 && i < name.size() && static_cast<unsigned char>(name[i]) >= 0x80) continue;
    bool got = rt::IsTrailByteAt(name, i, cs.product);
    bool expected = i < name.size() && want[i];
    FUZZ_CHECK(got == expected, "IsTrailByteAt(" + Escaped(name) + ", " + std::to_string(i) +
                                    ") in " + cs.name + " = " + std::to_string(got) +
                                    ", model " + std::to_string(expected));
  }
}

void CheckNameRules(std::string_view name, std::string_view ext, bool slash, const Charsets& cs) {
  const std::string where = "(" + Escaped(name) + ", " + Escaped(ext) +
                            (slash ? ", '/' separates, " : ", '/' does not separate, ") +
                            cs.name + ")";

  std::string_view part = rt::FileNamePart(name, slash, cs.product);
  std::string wantPart = model::FileNamePart(name, slash, cs.model);
  FUZZ_CHECK(part == wantPart, "FileNamePart" + where + " = " + Escaped(part) + ", model " +
                                   Escaped(wantPart));

  std::string_view extension = rt::Extension(name, slash, cs.product);
  std::string wantExtension = model::Extension(name, slash, cs.model);
  FUZZ_CHECK(extension == wantExtension, "Extension" + where + " = " + Escaped(extension) +
                                             ", model " + Escaped(wantExtension));

  std::string changed = rt::ChangeExtension(name, ext, slash, cs.product);
  std::string wantChanged = model::ChangeExtension(name, ext, slash, cs.model);
  FUZZ_CHECK(changed == wantChanged, "ChangeExtension" + where + " = " + Escaped(changed) +
                                         ", model " + Escaped(wantChanged));

  std::string output = conkit::AddOrChangeExt(name, ext, slash, cs.product);
  std::string wantOutput = model::AddOrChangeExt(name, ext, slash, cs.model);
  FUZZ_CHECK(output == wantOutput, "AddOrChangeExt" + where + " = " + Escaped(output) +
                                       ", model " + Escaped(wantOutput));
}

// The default output name ends in ".csv" and lies beside the input.
void CheckDefaultOutputName(std::string_view name, bool slash, const Charsets& cs) {
  const std::string where = "(" + Escaped(name) +
                            (slash ? ", '/' separates, " : ", '/' does not separate, ") +
                            cs.name + ")";
  std::string output = conkit::AddOrChangeExt(name, ".csv", slash, cs.product);
  FUZZ_CHECK(output.size() >= 4 && output.compare(output.size() - 4, 4, ".csv") == 0,
             "AddOrChangeExt" + where + " = " + Escaped(output) + " does not end in .csv");
  std::string directory = model::DirectoryPart(name, slash, cs.model);
  FUZZ_CHECK(output.compare(0, directory.size(), directory) == 0 &&
                 model::DirectoryPart(output, slash, cs.model) == directory,
             "AddOrChangeExt" + where + " = " + Escaped(output) + " leaves the directory " +
                 Escaped(directory));
  // Only the extension changes: the name before it is kept whole.
  std::string stem(name.substr(0, name.size() - model::Extension(name, slash, cs.model).size()));
  FUZZ_CHECK(output.compare(0, stem.size(), stem) == 0,
             "AddOrChangeExt" + where + " = " + Escaped(output) + " does not keep " + Escaped(stem));
}

void CheckCase(std::string_view text, const Charsets& cs) {
  std::string lower = rt::LowerText(text, cs.product);
  std::string wantLower = model::Lower(text, cs.model);
  FUZZ_CHECK(lower == wantLower, "LowerText(" + Escaped(text) + ") in " + cs.name + " = " +
                                     Escaped(lower) + ", model " + Escaped(wantLower));
  FUZZ_CHECK(lower.size() == text.size(), "LowerText changes the length of " + Escaped(text));
  FUZZ_CHECK(rt::LowerText(lower, cs.product) == lower,
             "LowerText of " + Escaped(lower) + " changes it again");

  std::string upper = rt::UpperAscii(text);
  std::string wantUpper = model::UpperKey(text);
  FUZZ_CHECK(upper == wantUpper, "UpperAscii(" + Escaped(text) + ") = " + Escaped(upper) +
                                     ", model " + Escaped(wantUpper));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CheckKnownNames();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool slash = (data[0] & 1) != 0;
  const bool ownExtension = (data[0] & 2) != 0;
  const unsigned mode = (data[0] >> 2) & 3;
  std::size_t skip = 1;
  Charsets cs = Cp932();
  if (mode == 1) {
    cs = Utf8();
  } else if (mode == 2) {
    cs = Table("81..FE", LeadsFrom81ToFE());
  } else if (mode == 3) {
    // Lead bytes are 0x80 or above in every code page: a byte below that
    // is a character of its own, separators included.
    if (size < 17) return 0;
    std::array<bool, 256> lead{};
    for (unsigned b = 0x80; b < 256; ++b) lead[b] = (data[1 + (b - 0x80) / 8] >> (b % 8)) & 1;
    cs = Table("table from the input", lead);
    skip = 17;
  }
  std::string_view name(reinterpret_cast<const char*>(data) + skip, size - skip);
  std::string ext = ".csv";
  if (ownExtension) {
    std::size_t zero = name.rfind('\0');
    if (zero != std::string_view::npos) {
      ext = "." + std::string(name.substr(zero + 1));
      name = name.substr(0, zero);
    }
  }

  CheckSecondBytes(name, cs);
  CheckNameRules(name, ext, slash, cs);
  CheckDefaultOutputName(name, slash, cs);
  CheckDefaultOutputName(name, !slash, cs);
  FUZZ_CHECK(conkit::AddOrChangeExt(name, ".csv") ==
                 conkit::AddOrChangeExt(name, ".csv", os::SlashIsPathSeparator(),
                                        rt::ActiveCharset()),
             "AddOrChangeExt(" + Escaped(name) + ") ignores the platform's separators");
  CheckCase(name, cs);
  return 0;
}
