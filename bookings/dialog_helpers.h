#pragma once
// Small helpers the booking dialogs share: captions, visibility and state of
// controls by id, messages by text id, the marker menu and the account
// texts of the booking-account combo box.

#include <QPoint>
#include <cstdint>
#include <string>

#include "ui/framework/template_controls.h"

namespace ui {
class CNewDialog;
}

namespace bookings {

// Captions, visibility and state of controls by id (ui/framework/template_controls.h).
using ui::EnableItem;
using ui::FocusItem;
using ui::GetItemText;
using ui::SetItemText;
using ui::ShowItem;

// Shows text `textId` with message-box style `style`; returns the answer.
int ShowMessageId(unsigned textId, unsigned style);
// Shows `text` (already formatted) with `style`.
int ShowMessageText(const std::string& text, unsigned style);

// The EU-country menu under control `id` ("Kein EU-Land", then every
// country); true with the chosen country, -1 for none.
bool ChooseEuCountry(ui::CNewDialog& dialog, int id, int32_t& country);

// Paints button `id` in the colour of `marker` (white for -1).
void PaintMarkerButton(ui::CNewDialog& dialog, int id, int32_t marker);
// The marker menu under button `id`; true with the chosen marker 0..4.
bool ChooseMarker(ui::CNewDialog& dialog, int id, int32_t& marker);

// Turns combo `id` into the completing account combo and gives it every
// account of the account cache.
void FillAccountCombo(ui::CNewDialog& dialog, int id);
// "number name" of a known account, the padded number alone otherwise.
std::string AccountComboText(int32_t number);
// Shows the symbol of account `number` in the "<img>" picture `id`; an
// account the cache does not know shows none.
void ShowAccountSymbol(ui::CNewDialog& dialog, int id, int32_t number);

// Runs the account choice dialog (209) over `dialog`; true with the chosen
// account's number in `number`.
bool PickBookingAccount(ui::CNewDialog& dialog, int32_t& number);
// The VAT rate a booking takes when account `number` is chosen: for an
// account with foreign EU VAT the rate of `euCountry` (0 when none is
// chosen), else the account's own rate; `current` for an unknown account.
int32_t RateOfChosenAccount(int32_t number, int32_t euCountry, int32_t current);

}  // namespace bookings
