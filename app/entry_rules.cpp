// The numeric entry fields' key filter and reading rule.
#include "app/entry_rules.h"

#include "platform/number_format.h"

namespace EntryRules {

char FilterKey(char key) {
  if (key == ',' || key == '.') key = Platform::kDecimalSeparator;
  const bool accepted = key == '\b' || (key >= '0' && key <= '9') || key == '.' ||
                        key == Platform::kDecimalSeparator;
  return accepted ? key : '\0';
}

TReading ReadNumber(std::string_view text) {
  text = text.substr(0, kMaxReadBytes);
  if (text.empty() || text == "-") return {true, 0.0L};
  return {false, Platform::StrToFloat(text)};
}

}  // namespace EntryRules
