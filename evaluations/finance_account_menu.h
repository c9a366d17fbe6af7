#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

namespace ui {
class CHtmlTextCtrl;
}

namespace evaluations {

// Lets the user choose "all accounts" (number 0) or a finance account of the book at the menu
// point of `caption` (or at `owner`'s corner without one): a popup menu with up to 20 accounts,
// else "Konto wählen..." that opens the pick-one-account dialog; the current account's item
// (or "all accounts" for 0) is the menu's default item (data::ChooseAccountFromMenu).
// Returns the chosen account number, or nothing when the user cancelled.
std::optional<int32_t> ChooseFinanceAccountFromMenu(QWidget* owner, ui::CHtmlTextCtrl* caption,
                                                    int32_t current);

}  // namespace evaluations
