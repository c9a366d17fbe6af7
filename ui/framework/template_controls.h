#pragma once
// The plain controls a dialog template creates, before the skinning turns
// them into the framework's controls: each is an ordinary Qt widget that
// remembers its template class ("Button", "Edit", ...), its style bits, its
// dialog id and its caption, so that the skinning and the dialog base can
// decide as the template says.

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/resource_dialogs.h"

namespace ui {

// Window and control style bits of the templates.
namespace win {
inline constexpr uint32_t kWsVisible = 0x10000000;
inline constexpr uint32_t kWsDisabled = 0x08000000;
inline constexpr uint32_t kWsBorder = 0x00800000;
inline constexpr uint32_t kWsVScroll = 0x00200000;
inline constexpr uint32_t kWsTabStop = 0x00010000;
inline constexpr uint32_t kWsExClientEdge = 0x00000200;
inline constexpr uint32_t kWsExStaticEdge = 0x00020000;
inline constexpr uint32_t kBsDefPushButton = 0x1;
inline constexpr uint32_t kBsRadioButton = 0x4;
inline constexpr uint32_t kBsAutoRadioButton = 0x9;
inline constexpr uint32_t kEsMultiline = 0x4;
inline constexpr uint32_t kEsPassword = 0x20;
inline constexpr uint32_t kEsReadOnly = 0x800;
inline constexpr uint32_t kSsWhiteFrame = 0x09;
inline constexpr uint32_t kSsOwnerDraw = 0x0D;
inline constexpr uint32_t kSsBitmap = 0x0E;
inline constexpr uint32_t kSsTypeMask = 0x1F;
inline constexpr uint32_t kCbsSimple = 0x1;
inline constexpr uint32_t kCbsDropDown = 0x2;
inline constexpr uint32_t kCbsOwnerDrawFixed = 0x10;
inline constexpr uint32_t kLbsOwnerDrawFixed = 0x10;
inline constexpr uint32_t kLvsOwnerData = 0x1000;
}  // namespace win

// Creates the plain widget for `item` on `parent` at `pixelRect`, with the
// template's class, style, id and caption recorded and its visibility,
// enabled state and tab stop set by the style.
QWidget* CreateTemplateControl(QWidget* parent, const foundation::DialogControl& item,
                               const QRect& pixelRect);

// The template class of `control` ("" when it was not made from a template).
std::string GetWindowClassName(const QWidget* control);
void SetWindowClassName(QWidget* control, const std::string& className);

// The style bits recorded for `control` (0 when none).
uint32_t GetWindowStyle(const QWidget* control);
void SetWindowStyle(QWidget* control, uint32_t style);
uint32_t GetWindowExStyle(const QWidget* control);
void SetWindowExStyle(QWidget* control, uint32_t exStyle);

// The caption of `control`: what an edit or combo box holds, else the
// caption last set (with its markup).
std::string GetWindowCaption(const QWidget* control);
// Sets the caption and shows it in the widget's own way (button text, label,
// edit text, rich-text controls' markup).
void SetWindowCaption(QWidget* control, const std::string& caption);

// Shows bitmap `bitmapId` in the picture static `control` (SS_BITMAP), as
// the template's "#id" caption does.
void SetStaticBitmap(QWidget* control, unsigned bitmapId);

// The direct child of `parent` with dialog id `id`; null when none.
QWidget* GetDlgItem(const QWidget* parent, int id);

// Control `id` of `parent` by id; each does nothing when there is no such
// control. SetItemText sets the caption and repaints the control.
void SetItemText(const QWidget& parent, int id, const std::string& text);
std::string GetItemText(const QWidget& parent, int id);
void ShowItem(const QWidget& parent, int id, bool show);
void EnableItem(const QWidget& parent, int id, bool enable);
// Gives control `id` the focus and selects the text of an edit or of an
// editable combo box.
void FocusItem(const QWidget& parent, int id);
// The screen point `gap` pixels below the bottom left corner of control `id`
// (where a choice menu for it opens); `parent`'s top left corner when there
// is no such control.
QPoint PointBelowItem(const QWidget& parent, int id, int gap = 4);

// The text of the label left of control `id` on its row, without its
// colon ("Datum" for the booking date); "" when there is none.
std::string GetItemLabel(const QWidget& parent, int id);

// Copies class, style, id, caption, geometry, visibility, enabled state and
// the default-button mark from `from` to `to` (a new control that replaces
// `from`).
void CopyTemplateState(const QWidget* from, QWidget* to);

// Widgets that show a caption in their own way implement this, so that
// SetWindowCaption reaches them.
class IWindowText {
 public:
  virtual ~IWindowText() = default;
  virtual void SetCaptionText(const std::string& text) = 0;
};

}  // namespace ui
