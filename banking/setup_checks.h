#pragma once
// The checks of the account set-up dialogs on what the user typed, before
// an account is stored: a German bank code, a mail address, a date.

#include <string_view>

namespace banking {

// True when `text` is a German bank code: exactly eight digits 0-9.
bool IsBankCode(std::string_view text);

// True when `text` has the shape of a mail address: one "@" with a local
// part before it and a domain after it that holds a dot with a label on
// each side; no blanks or control characters anywhere.
bool LooksLikeEmailAddress(std::string_view text);

// True when `text` names a day that exists, read as the program's date
// fields read it: "29.02.2024" and "1.3." are days, "31.02.2026", "32.01.",
// "29.02.2025", "1.3.2o24" and "kein Datum" are not (the field's reader
// would move the first three to another day, and takes no text of which it
// would read only part). A blank text is no date.
bool IsRealDateText(std::string_view text);

}  // namespace banking
