#include "app/usage.h"

#include "app/messages.h"
#include "conkit/banner.h"
#include "runtime/charset.h"
#include "runtime/console.h"

namespace app {

void ShowUsage() {
  const std::string_view rows[] = {
      "",
      rt::Local(msg::kUsagePurpose),
      "",
      rt::Local(msg::kUsageCall),
      "",
      rt::Local(msg::kUsageSkipLines),
      rt::Local(msg::kUsageSkipItems),
      rt::Local(msg::kUsageOutputLines),
      rt::Local(msg::kUsageOutputItems),
      "",
      rt::Local(msg::kUsageDefaultOutput),
      rt::Local(msg::kUsageCsvInput),
      "",
  };
  for (std::string_view row : rows) rt::WriteConsoleLine(row);
  conkit::WriteVersionLine(msg::kProgramName, msg::kMajorVersion, msg::kMinorVersion, "");
  conkit::WriteNameMismatchNotice(msg::kProgramName);
  conkit::WriteRightsNotice(msg::kFirstYear);
}

}  // namespace app
