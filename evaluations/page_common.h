#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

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

}  // namespace evaluations
