#pragma once
// Small helpers that the book and settings dialogs share: captions,
// visibility and state of controls by id, messages by text id, and the
// screen point under a link where its menu opens.

#include <QPoint>
#include <string>

namespace ui {
class CNewDialog;
}

namespace app {

// Message-box flags used by these dialogs.
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconExclamation = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbDefButton2 = 0x100;

void SetItemText(ui::CNewDialog& dialog, int id, const std::string& text);
std::string GetItemText(const ui::CNewDialog& dialog, int id);
void ShowItem(ui::CNewDialog& dialog, int id, bool show);
void EnableItem(ui::CNewDialog& dialog, int id, bool enable);
bool IsItemChecked(const ui::CNewDialog& dialog, int id);
void SetItemChecked(ui::CNewDialog& dialog, int id, bool checked);
// Gives control `id` the focus and selects an edit's text.
void FocusItem(ui::CNewDialog& dialog, int id);

// Shows text `textId` with `flags`; returns the answer.
int ShowMessageId(unsigned textId, unsigned flags);

// The screen point 4 pixels below the bottom left corner of control `id`.
QPoint MenuPointBelow(const ui::CNewDialog& dialog, int id);

// "<link>text</link>".
std::string LinkText(const std::string& text);

// The text without its markup tags (for controls that show plain text).
std::string StripMarkup(const std::string& text);

}  // namespace app
