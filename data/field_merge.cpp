/*
 * Builds the warning about a save refused over fields that both sides changed, one escaped line
 * per field.
 */
#include "data/field_merge.h"

#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace data {

std::string ChangedFieldLine(const std::string& name, const std::string& value) {
  return foundation::EscapeMarkup(value.empty() ? name : name + ": " + value);
}

void TellChangedByBoth(unsigned textId, const std::string& subject,
                       const std::vector<std::string>& lines) {
  // The lines are joined as they are: ChangedFieldLine has escaped them, and escaping the joined
  // text would show the line breaks as text.
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "<br>") + line;
  std::string text;
  foundation::FormatTranslatedString(text, textId, foundation::EscapeMarkup(subject), joined);
  foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
}

}  // namespace data
