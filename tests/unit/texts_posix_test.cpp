// Each fixed text is written once, in UTF-8; its Shift-JIS spelling is
// derived when the program is built. These checks hold the two spellings to
// being the same text, with the build machine's own converter, and the
// summary labels to one display width in a UTF-8 terminal. They need iconv
// and the C library's character widths, so they run on the POSIX build.
#include <gtest/gtest.h>

#include <iconv.h>

#include <clocale>
#include <cwchar>
#include <string>
#include <vector>

#include "app/messages.h"
#include "conkit/messages.h"
#include "runtime/messages.h"

namespace {

struct NamedText {
  const char* name;
  const rt::Text& text;
};

const std::vector<NamedText>& AllTexts() {
  static const std::vector<NamedText> all = {
#define APP_TEXT(k) {"app::msg::" #k, app::msg::k},
      ROWPLUCK_TEXTS_app_msg(APP_TEXT)
#undef APP_TEXT
#define CONKIT_TEXT(k) {"conkit::msg::" #k, conkit::msg::k},
      ROWPLUCK_TEXTS_conkit_msg(CONKIT_TEXT)
#undef CONKIT_TEXT
#define RT_TEXT(k) {"rt::msg::" #k, rt::msg::k},
      ROWPLUCK_TEXTS_rt_msg(RT_TEXT)
#undef RT_TEXT
  };
  return all;
}

// The bytes converted, or "(unconvertible)" when the converter refuses.
std::string Convert(std::string_view bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
  std::string in(bytes), out(bytes.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return "(unconvertible)";
  out.resize(out.size() - outLeft);
  return out;
}

TEST(Texts, BothSpellingsAreTheSameText) {
  ASSERT_GT(AllTexts().size(), 30u);
  for (const NamedText& t : AllTexts()) {
    SCOPED_TRACE(t.name);
    EXPECT_FALSE(t.text.utf8.empty());
    EXPECT_EQ(Convert(t.text.utf8, "UTF-8", "CP932"), t.text.sjis);
    EXPECT_EQ(Convert(t.text.sjis, "CP932", "UTF-8"), t.text.utf8);
  }
}

// The summary's values line up in a UTF-8 terminal as they do on a
// Shift-JIS console: every label is 19 columns wide.
TEST(Texts, SummaryLabelsAreEquallyWideInUtf8) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale here";
  namespace m = app::msg;
  for (const rt::Text* label :
       {&m::kSummaryInputFile, &m::kSummaryInputCount, &m::kSummarySkipped,
        &m::kSummaryInvalidSkip, &m::kSummaryUnwritten, &m::kSummaryOutputCount,
        &m::kSummaryOutputFile}) {
    std::string text(label->utf8);
    SCOPED_TRACE(text);
    std::vector<wchar_t> wide(text.size() + 1);
    std::size_t n = std::mbstowcs(wide.data(), text.c_str(), wide.size());
    ASSERT_NE(n, static_cast<std::size_t>(-1));
    EXPECT_EQ(wcswidth(wide.data(), n), 19);
  }
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
