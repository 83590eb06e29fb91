/*
 * Prints the usage text: the message rows with blank lines between groups, then the version,
 * name-mismatch and rights notices.
 */
#include "app/usage.h"

#include "app/messages.h"
#include "conkit/banner.h"
#include "runtime/charset.h"
#include "runtime/console.h"

namespace app {

void ShowUsage() {
  // A null row is a blank line.
  const rt::Text* const rows[] = {
      nullptr,
      &msg::kUsagePurpose,
      nullptr,
      &msg::kUsageCall,
      nullptr,
      &msg::kUsageSkipLines,
      &msg::kUsageSkipItems,
      &msg::kUsageOutputLines,
      &msg::kUsageOutputItems,
      nullptr,
      &msg::kUsageDefaultOutput,
      &msg::kUsageCsvInput,
      nullptr,
  };
  // Rows print in array order, so a new usage line is added by putting its message pointer at the
  // right place in the array.
  for (const rt::Text* row : rows) rt::WriteConsoleLine(row ? rt::Line(*row) : rt::Line());
  conkit::WriteVersionLine(msg::kProgramName, msg::kMajorVersion, msg::kMinorVersion, "");
  conkit::WriteNameMismatchNotice(msg::kProgramName);
  conkit::WriteRightsNotice(msg::kFirstYear);
}

}  // namespace app
