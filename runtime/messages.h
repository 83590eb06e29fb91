// The run-time library's fixed texts, written once, as they read. The build
// derives their Shift-JIS (code page 932) bytes from these lines
// (runtime/messages_sjis.h, generated); rt::Local picks the spelling the
// process writes.
#ifndef ROWPLUCK_RUNTIME_MESSAGES_H
#define ROWPLUCK_RUNTIME_MESSAGES_H

#include <string_view>

#include "runtime/charset.h"
#include "runtime/messages_sjis.h"

namespace rt::msg {

// Failure report: "<kind> がモジュール <program> の <location> で発生しました。"
ROWPLUCK_TEXT(kReportModule, " がモジュール ");
ROWPLUCK_TEXT(kReportAt, " の ");
ROWPLUCK_TEXT(kReportOccurred, " で発生しました。");

inline constexpr std::string_view kKindInOut = "EInOutError";
inline constexpr std::string_view kKindOutOfMemory = "EOutOfMemory";

ROWPLUCK_TEXT(kFileNotFound, "ファイルが見つかりません");
ROWPLUCK_TEXT(kPathNotFound, "ファイル名の指定が間違っています");
ROWPLUCK_TEXT(kTooManyOpenFiles, "オープンしたファイルが多すぎます");
ROWPLUCK_TEXT(kAccessDenied, "ファイルへのアクセスが拒否されました");
ROWPLUCK_TEXT(kReadPastEnd, "ファイルの末尾以降を読み込みました");
ROWPLUCK_TEXT(kDiskFull, "ディスクがいっぱいです");
ROWPLUCK_TEXT(kNotANumber, "入力値が数値ではありません");
// "I/O エラー (n)", the number in decimal.
ROWPLUCK_TEXT(kIoErrorOpen, "I/O エラー (");
inline constexpr std::string_view kIoErrorClose = ")";
ROWPLUCK_TEXT(kOutOfMemory, "メモリが足りません");

}  // namespace rt::msg

#endif  // ROWPLUCK_RUNTIME_MESSAGES_H
