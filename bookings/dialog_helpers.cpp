/*
 * Gives the booking dialogs their shared messages, menus, account texts and rate choice. The two
 * menus translate between stored values and menu entry numbers, and write the caller's variable
 * only once an entry was chosen. The account helpers look each number up in the shared account
 * cache and have a fallback for a number it does not hold.
 */
#include "bookings/dialog_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "bookings/account_choice.h"
#include "bookings/core/eu_rates.h"
#include "data/account_cache.h"
#include "data/eu_country.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/autocomplete_combo.h"
#include "ui/controls/button_ctrl2.h"
#include "ui/framework/image_table.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace bookings {

int ShowMessageId(unsigned textId, unsigned style) {
  return ShowMessageText(foundation::ConstructTranslatedString(textId), style);
}

int ShowMessageText(const std::string& text, unsigned style) {
  return foundation::UserInterface().ShowMessage(text, style);
}

void PaintMarkerButton(ui::CNewDialog& dialog, int id, int32_t marker) {
  QWidget* button = dialog.GetDlgItem(id);
  if (!button) return;
  const platform::COLORREF color =
      marker < 0 ? 0xFFFFFF : foundation::GetMarkerColor(static_cast<int>(marker));
  ui::SetPushButtonFace(button, color);
  // The property keeps the colour as a number on the button, beside the painted face.
  button->setProperty("markerColor", static_cast<unsigned>(color));
}

// Entry 1 stands for no country and country c for entry c + 2, so country 3 is offered as 5 and
// comes back as 3. On a cancelled menu `country` stays as it was.
bool ChooseEuCountry(ui::CNewDialog& dialog, int id, int32_t& country) {
  constexpr unsigned kTextNoEuCountry = 437;
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kTextNoEuCountry, -1, 1);
  menu.AddSeparator();
  for (int32_t c = 0; c < data::kEuCountryCount; ++c)
    menu.AddTextItem(data::FormatEuCountryName(c), -1, static_cast<unsigned>(c + 2));
  // Every negative country preselects entry 1, so a mixed value of -2 looks like none here.
  unsigned value = country >= 0 ? static_cast<unsigned>(country + 2) : 1u;
  const QPoint point = ui::PointBelowItem(dialog, id);
  if (!menu.TrackForChoice(value, &dialog, false, 0, point.x(), point.y())) return false;
  if (value < 1) return false;
  country = value == 1 ? -1 : static_cast<int32_t>(value) - 2;
  return true;
}

// Entries are the marker plus one: marker 2 is preselected as 3 and read back as 2. A marker of -1
// gives 0, which matches no entry, so nothing is preselected for mixed bookings.
bool ChooseMarker(ui::CNewDialog& dialog, int id, int32_t& marker) {
  ui::CPopupMenuBuilder menu;
  menu.AddColorItem(4520, foundation::GetMarkerColor(0), 1);
  menu.AddSeparator();
  for (unsigned i = 1; i <= 4; ++i)
    menu.AddColorItem(4520 + i, foundation::GetMarkerColor(i), i + 1);
  unsigned value = static_cast<unsigned>(marker + 1);
  const QPoint point = ui::PointBelowItem(dialog, id);
  if (!menu.TrackForChoice(value, &dialog, false, 0, point.x(), point.y())) return false;
  if (value < 1 || value > 5) return false;
  marker = static_cast<int32_t>(value) - 1;
  return true;
}

void FillAccountCombo(ui::CNewDialog& dialog, int id) {
  // A control that already is an account combo is used as it stands; otherwise a new one takes
  // over the control. If that fails, the new object is deleted here, as nothing else would use it.
  auto* combo = qobject_cast<controls::CAutoComboBox2*>(dialog.GetDlgItem(id));
  if (!combo) {
    combo = new controls::CAutoComboBox2(&dialog);
    if (!combo->SubclassDlgItem(id, &dialog)) {
      delete combo;
      return;
    }
  }
  data::CAccountCache& cache = data::GetAccountCache();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    combo->AddAccount(entry.number, entry.name);
  }
  combo->FilterList("");
}

std::string AccountComboText(int32_t number) {
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(number);
  if (index < 0) return data::FormatAccountNumber(number);
  return data::FormatAccountNumber(number) + " " + cache.GetAt(index).name;
}

void ShowAccountSymbol(ui::CNewDialog& dialog, int id, int32_t number) {
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(number);
  ui::ShowStripImage(dialog.GetDlgItem(id), ui::kBmpSymbols,
                     index < 0 ? -1 : cache.GetAt(index).symbol);
}

// `number` is written only after OK, so a cancelled choice keeps the caller's account.
bool PickBookingAccount(ui::CNewDialog& dialog, int32_t& number) {
  CKontenAuswahlDlg picker(&dialog);
  if (picker.DoModal() != ui::kIdOk) return false;
  number = picker.m_nAccount;
  return true;
}

// The account's own rate counts only when its `euCountryVat` is 0. Otherwise the country decides,
// and a negative country gives 0 even if the account has a rate of its own.
int32_t RateOfChosenAccount(int32_t number, int32_t euCountry, int32_t current) {
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(number);
  if (index < 0) return current;
  const data::CAccountCacheEntry& entry = cache.GetAt(index);
  if (entry.euCountryVat == 0) return entry.vatRate;
  return euCountry >= 0 ? RateForCountry(euCountry, number) : 0;
}

}  // namespace bookings
