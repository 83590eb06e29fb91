// Rowpluck's own fixed texts, written once, as they read. The build derives
// their Shift-JIS (code page 932) bytes from these lines (app/messages_sjis.h,
// generated); rt::Local picks the spelling the process writes.
#ifndef ROWPLUCK_APP_MESSAGES_H
#define ROWPLUCK_APP_MESSAGES_H

#include <string_view>

#include "app/messages_sjis.h"
#include "runtime/charset.h"

namespace app::msg {

inline constexpr std::string_view kProgramName = "Rowpluck";
inline constexpr std::string_view kMajorVersion = "1";
inline constexpr std::string_view kMinorVersion = "0";
inline constexpr std::string_view kFirstYear = "2006";

ROWPLUCK_TEXT(kInputLabel, "入力");
ROWPLUCK_TEXT(kCannotOverwriteOutput, "出力ファイルに上書きできません。");
// A stream as input has no name of its own to put the output beside.
ROWPLUCK_TEXT(kNameTheOutput, "出力ファイルを指定してください。");

// Run summary labels: eight full-width characters, then " = " (19 bytes in
// Shift-JIS), so that the values line up under each other.
ROWPLUCK_TEXT(kSummaryInputFile, "　　入力ファイル = ");
ROWPLUCK_TEXT(kSummaryInputCount, "　　　　入力件数 = ");
ROWPLUCK_TEXT(kSummarySkipped, "　　　読飛し行数 = ");
ROWPLUCK_TEXT(kSummaryInvalidSkip, "　無効読飛し行数 = ");
ROWPLUCK_TEXT(kSummaryUnwritten, "　　　未出力件数 = ");
ROWPLUCK_TEXT(kSummaryOutputCount, "　　　　出力件数 = ");
ROWPLUCK_TEXT(kSummaryOutputFile, "　　出力ファイル = ");

// After the summary, when the input ended inside a quoted item (/QT): the
// record's number stands between the two texts.
ROWPLUCK_TEXT(kOpenQuoteBefore, "警告：");
ROWPLUCK_TEXT(kOpenQuoteAfter, " 件目の引用符が閉じていません。");

// Usage screen rows 2, 4, 6 to 9, 11 and 12.
ROWPLUCK_TEXT(kUsagePurpose, "ＣＳＶ形式ファイルから必要なアイテム、行のみを取り出しファイル出力する。");
ROWPLUCK_TEXT(kUsageCall, "Rowpluck 入力ファイル [/SL数字] [/SI数字] [/OL数字] [/OI数字] [出力ファイル]");
ROWPLUCK_TEXT(kUsageSkipLines, "※\"/SL数字\"=読み飛ばし行数（デフォルトは読み飛ばしなし）");
ROWPLUCK_TEXT(kUsageSkipItems, "　\"/SI数字\"=読み飛ばしアイテム数（デフォルトは読み飛ばしなし）");
ROWPLUCK_TEXT(kUsageOutputLines, "　\"/OL数字\"=出力行数（デフォルトとゼロ指定は、すべて出力）");
ROWPLUCK_TEXT(kUsageOutputItems, "　\"/OI数字\"=出力アイテム数（デフォルトとゼロ指定は、すべて出力）");
ROWPLUCK_TEXT(kUsageDefaultOutput, "「出力ファイル」デフォルトは、入力ファイルの拡張子を\".csv\"に変更した名前、");
ROWPLUCK_TEXT(kUsageCsvInput, "　ただし、入力ファイルの拡張子が\".csv\"の場合は、ファイルに\".csv\"を付加する。");

}  // namespace app::msg

#endif  // ROWPLUCK_APP_MESSAGES_H
