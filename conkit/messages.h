// The console utility library's fixed texts, written once, as they read. The
// build derives their Shift-JIS (code page 932) bytes from these lines
// (conkit/messages_sjis.h, generated); rt::Local picks the spelling the
// process writes.
#ifndef ROWPLUCK_CONKIT_MESSAGES_H
#define ROWPLUCK_CONKIT_MESSAGES_H

#include <string_view>

#include "conkit/messages_sjis.h"
#include "runtime/charset.h"

namespace conkit::msg {

ROWPLUCK_TEXT(kTooFewParams, "パラメータが足りません。");
ROWPLUCK_TEXT(kTooManyParams, "パラメータが多すぎます。");
// After the label.
ROWPLUCK_TEXT(kFileMissing, "ファイルが見つかりません。");
ROWPLUCK_TEXT(kFileEmpty, "ファイルがゼロバイトです。");
// After the file name; the question mark is the ASCII one.
ROWPLUCK_TEXT(kOverwriteQuestion, " を上書きしますか? (Yes/No):");
ROWPLUCK_TEXT(kGiveParamsAgain, "パラメータを再指定して実行してください。");

// The banner's fixed parts, the same in every spelling.
inline constexpr std::string_view kVersionMiddle = ".exe\" for command-prompt of WindowsXP  version ";
inline constexpr std::string_view kMismatchOpen = "( \"";
inline constexpr std::string_view kMismatchClose = "\" is not original name )";
inline constexpr std::string_view kRightsPrefix = "Copyright (C) ";
inline constexpr std::string_view kReferenceYear = "2006";
inline constexpr std::string_view kRightsHolder = " Rowpluck Developers. All rights reserved.";

}  // namespace conkit::msg

#endif  // ROWPLUCK_CONKIT_MESSAGES_H
