#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

namespace ui {
class CHtmlTextCtrl;
}

namespace evaluations {

// Shows the popup offering "all accounts" (number 0) and every finance account of the account
// cache, with `current` marked, at the menu point of `caption` (or at `owner`'s corner without
// one). Returns the chosen account number, or nothing when the menu was dismissed.
std::optional<int32_t> ChooseFinanceAccountFromMenu(QWidget* owner, ui::CHtmlTextCtrl* caption,
                                                    int32_t current);

}  // namespace evaluations
