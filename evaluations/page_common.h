#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/colorref.h"

namespace evaluations {

// Whether the evaluation pages show net amounts, as the program settings remember it ("SummenNetto"
// not 0; false when missing or empty).
bool NetAmountsRemembered();

// Remembers in the program settings whether the evaluation pages show net amounts.
void RememberNetAmounts(bool net);

// The name of account `account` for a page caption: "Alle Konten" for 0, empty for an account the
// book does not know.
std::string PageAccountName(int32_t account);

// Shows account `account` (number and name, or "Alle Konten" for 0) as the link of the HTML
// caption `captionId` of `page`, with the account's symbol.
void ShowAccountCaption(QWidget& page, int captionId, int32_t account);

// Draws the tab strip `stripId` of `page` flat and shows `selected` as the
// chosen tab: filled in its own colour of `tabColors` (one per tab for the
// first `colorCount` tabs), or in dark grey with white text for a tab
// without one, such as "Brutto" and "Netto".
void SetUpPageTabStrip(QWidget& page, int stripId, const platform::COLORREF* tabColors,
                       int colorCount, int selected);

}  // namespace evaluations
