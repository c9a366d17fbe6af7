#pragma once
// Small helpers that the book and settings dialogs share: captions,
// visibility and state of controls by id, messages by text id, and the
// screen point under a link where its menu opens.

#include <QPoint>
#include <string>

#include "foundation/message_box_flags.h"
#include "ui/framework/template_controls.h"

namespace ui {
class CNewDialog;
}

namespace app {

// Message-box flags used by these dialogs.
using foundation::kMbDefaultButton2;
using foundation::kMbIconInformation;
using foundation::kMbIconQuestion;
using foundation::kMbIconWarning;
using foundation::kMbOkCancel;
using foundation::kMbYesNo;

// Captions, visibility and state of controls by id (ui/framework/template_controls.h).
using ui::EnableItem;
using ui::FocusItem;
using ui::GetItemText;
using ui::SetItemText;
using ui::ShowItem;
bool IsItemChecked(const ui::CNewDialog& dialog, int id);
void SetItemChecked(ui::CNewDialog& dialog, int id, bool checked);

// Shows text `textId` with `flags`; returns the answer.
int ShowMessageId(unsigned textId, unsigned flags);

// "<link>text</link>".
std::string LinkText(const std::string& text);

// The text without its markup tags (for controls that show plain text).
std::string StripMarkup(const std::string& text);

}  // namespace app
