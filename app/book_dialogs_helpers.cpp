/*
 * Reads and sets check states by control id, shows messages by text id, and adds or removes markup
 * in captions.
 */
#include "app/book_dialogs_helpers.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/template_controls.h"

namespace app {

// A missing control, or one that is not a button, counts as not checked.
bool IsItemChecked(const ui::CNewDialog& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
  return button && button->isChecked();
}

void SetItemChecked(ui::CNewDialog& dialog, int id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))) {
    button->setChecked(checked);
  }
}

int ShowMessageId(unsigned textId, unsigned flags) {
  return foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(textId),
                                                 flags);
}

std::string LinkText(const std::string& text) { return foundation::MakeLinkMarkup(text); }

// Drops everything from a "<" to the next ">", so "<b>Total</b>" gives "Total". A ">" outside a
// tag is kept; a "<" that is never closed drops the rest.
std::string StripMarkup(const std::string& text) {
  std::string plain;
  bool inTag = false;
  for (char c : text) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>' && inTag) {
      inTag = false;
    } else if (!inTag) {
      plain += c;
    }
  }
  return plain;
}

}  // namespace app
