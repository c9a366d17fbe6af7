#pragma once
// Record operations that open a dialog or a menu: the account dialogs
// (CKonto::EditWithDialog, CKonto::EditExportOptions in data/account.h), the
// country dialog (EuLand::RunEditDialog in data/eu_country.h) and the choice
// of a finance account.

#include <cstdint>

namespace data {

// Lets the user pick a finance account: the book's cash account when
// `includeCash`, every other finance account when `includeOthers`. Up to 20
// candidates come in a popup menu at (x, y), after the item `firstItemTextId`
// (when not 0, choosing it gives 0) and a separator; with more, the
// pick-one-account dialog takes over (at once without a first item, else
// from a menu of the first item and "Konto wählen..."). True with `number`
// set when the user chose; false, with `number` unchanged, on cancel.
bool ChooseFinanceAccount(int32_t& number, bool includeCash, bool includeOthers,
                          unsigned firstItemTextId, int x, int y);

// As ChooseFinanceAccount, with the item of the current `number` (the first
// item for 0) as the menu's default item: the account menus of the pages
// that show the account they evaluate.
bool ChooseAccountFromMenu(int32_t& number, bool includeCash, bool includeOthers,
                           unsigned firstItemTextId, int x, int y);

}  // namespace data
