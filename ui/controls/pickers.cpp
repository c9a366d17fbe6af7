/*
 * Wraps the picker dialogs in plain functions and connects this library's controls to the
 * framework. Each Pick function builds its dialog on the stack, runs it modally and writes to the
 * caller's variable only on OK, so a cancel leaves it untouched. ChooseProgramLanguage works the
 * same way on the global language settings. The install function registers CreatePickerControl and
 * RunPeriodDialog as callbacks, through which the framework reaches these controls without naming
 * their classes.
 */
#include "ui/controls/pickers.h"

#include <QLabel>
#include <QPainter>

#include "foundation/language_file.h"
#include "foundation/text_lookup.h"
#include "platform/registry.h"
#include "ui/controls/bitmap_combo.h"
#include "ui/controls/calculator_dlg.h"
#include "ui/controls/check_box.h"
#include "ui/controls/date_picker.h"
#include "ui/controls/language_dlg.h"
#include "ui/controls/option_ctrl.h"
#include "ui/controls/period_dlg.h"
#include "ui/controls/spin_ctrl.h"
#include "ui/controls/symbol_dlg.h"
#include "ui/framework/look.h"
#include "ui/framework/message_box.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/skin_controls.h"

namespace controls {

bool PickDateWithCalendar(foundation::CDate& date, QWidget* parent) {
  UniCalendarDlg dialog(parent);
  dialog.m_date = date;
  if (dialog.DoModal() != ui::kIdOk) return false;
  date = dialog.m_date;
  return true;
}

// `cents` is output only: its old value is not handed to the calculator.
bool PickAmountWithCalculator(int& cents, QWidget* parent) {
  CUniRechnerDlg dialog(parent);
  if (dialog.DoModal() != ui::kIdOk) return false;
  cents = dialog.GetResultCents();
  return true;
}

bool PickSymbol(int& symbol, QWidget* parent, unsigned stripId) {
  CUniSymbolWaehlenDlg dialog(parent);
  dialog.m_nSymbol = symbol;
  // Zero keeps the strip id that the dialog's constructor has set. The id must be in place before
  // DoModal, because the strip is loaded while the dialog is initialised.
  if (stripId != 0) dialog.m_nStripId = stripId;
  if (dialog.DoModal() != ui::kIdOk) return false;
  symbol = dialog.m_nSymbol;
  return true;
}

bool ChooseProgramLanguage(const std::string& fileName, QWidget* owner) {
  CUniSpracheWaehlenDlg dialog(owner);
  // The bound 7 is also the limit of the range check below, so valid languages are 0 to 6; another
  // language means changing both places and the dialog's array.
  for (int i = 0; i < 7; ++i) {
    dialog.m_aOffered[size_t(i)] = foundation::GetLanguageTable().IsLanguageOffered(i);
  }
  dialog.m_nLanguage = foundation::g_nLanguage;
  dialog.m_nDateFormat = foundation::g_nDateFormat;
  if (dialog.DoModal() != ui::kIdOk) return false;
  // A value out of range is dropped and the global keeps its old one. With language 7 and date
  // format 2, for example, only the date format changes.
  if (dialog.m_nLanguage >= 0 && dialog.m_nLanguage < 7)
    foundation::g_nLanguage = dialog.m_nLanguage;
  if (dialog.m_nDateFormat >= 0 && dialog.m_nDateFormat <= 5) {
    foundation::g_nDateFormat = dialog.m_nDateFormat;
  }
  const std::string& key = foundation::GetLanguageProfileKey();
  // The globals are stored rather than the dialog's fields, so a dropped value never reaches the
  // registry.
  platform::WriteRegistryString(key, "Language", std::to_string(foundation::g_nLanguage));
  platform::WriteRegistryString(key, "DateFormat", std::to_string(foundation::g_nDateFormat));
  foundation::LoadLanguageSettings(fileName);
  return true;
}

int AskEnableDailyLock() {
  return ui::ShowMessageWithButtons(foundation::ConstructTranslatedString(500),
                                    foundation::ConstructTranslatedString(501), 305);
}

// Sets just the picture and the cursor; the click itself must be handled by the owning dialog, as
// the period dialog does in its event filter. A null widget or one that is not a QLabel is left
// alone.
void ShowPickerPicture(QWidget* widget, PickerPicture picture) {
  auto* label = qobject_cast<QLabel*>(widget);
  if (!label) return;
  // The minimum of 8 keeps the pixmap valid and the shapes drawable when the label has no size
  // yet.
  const int w = std::max(8, label->width());
  const int h = std::max(8, label->height());
  QPixmap pixmap(w, h);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor accent = ui::ToQColor(ui::GetSchemeColor(51));
  if (picture == PickerPicture::kCalendar) {
    const int side = std::min(w, h) - 2;
    // The half-pixel offset puts the one-pixel outline on whole pixels despite antialiasing. A 20
    // by 18 label gives side 16, so the page runs from 1.5 to 16.5 and its filled head is 4 high.
    const QRectF page(1.5, 1.5, side - 1, side - 1);
    painter.setPen(QPen(accent, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(page);
    painter.fillRect(QRectF(page.left(), page.top(), page.width(), side / 4.0), accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 3; ++c) {
        painter.drawRect(QRectF(page.left() + 2 + c * side / 3.5,
                                page.top() + side / 2.5 + r * side / 4.0, 2, 2));
      }
    }
  } else {
    // A triangle pointing down: a 12 by 12 label gives the corners (1,4), (11,4) and (6,9).
    const QPolygonF arrow(
        {QPointF(1, h / 3.0), QPointF(w - 1, h / 3.0), QPointF(w / 2.0, h * 2 / 3.0 + 1)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawPolygon(arrow);
  }
  // The painter must let go of the pixmap before the label takes it over.
  painter.end();
  label->setText(QString());
  label->setPixmap(pixmap);
  label->setCursor(Qt::PointingHandCursor);
}

namespace {

QWidget* CreatePickerControl(ui::SkinKind kind, QWidget*, QWidget* parent) {
  switch (kind) {
    case ui::SkinKind::kCheckBox:
      return new CNewCheckBox(parent);
    case ui::SkinKind::kOptionCtrl:
      return new COptionCtrl(parent);
    case ui::SkinKind::kSpinCtrl:
      return new CNewSpinCtrl(parent);
    case ui::SkinKind::kBitmapCombo:
      return new CBitmapCombo(parent);
    case ui::SkinKind::kBitmapList:
      return new CBitmapList(parent);
    default:
      // Null means this factory does not make the kind, so a new control class of the library
      // needs its own case above.
      return nullptr;
  }
}

}  // namespace

void InstallPickerControls() {
  ui::SetSkinControlFactory(&CreatePickerControl);
  ui::SetPeriodDialogRunner(&RunPeriodDialog);
}

void UninstallPickerControls() {
  ui::SetSkinControlFactory(nullptr);
  ui::SetPeriodDialogRunner(nullptr);
}

}  // namespace controls
