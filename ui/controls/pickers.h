#pragma once
// The pickers every dialog can open: a date from the calendar popup, an
// amount from the calculator, a symbol from a symbol strip, and the choice
// of program language and date format; and the installation of the control
// library's skinned controls and period dialog.

#include <string>

#include "foundation/date.h"

class QWidget;

namespace controls {

// Shows the calendar popup on `date` (empty = today). True with the picked
// day in `date`; false with `date` unchanged.
bool PickDateWithCalendar(foundation::CDate& date, QWidget* parent);

// Shows the calculator. True with its result in `cents` on OK.
bool PickAmountWithCalculator(int& cents, QWidget* parent);

// Shows the symbol picker on `symbol` with the strip `stripId` (0 = the
// dialog's default strip). True with the chosen symbol (-1 = none) on OK.
bool PickSymbol(int& symbol, QWidget* parent, unsigned stripId);

// Shows the language dialog with the offered languages, the language and
// the date format; on OK makes the choice the program's, stores it in the
// profile ("Language", "DateFormat") and reloads the language settings
// with the language file `fileName`. True on OK.
bool ChooseProgramLanguage(const std::string& fileName, QWidget* owner);

// Asks whether the cash book is to be locked daily (buttons "Aktivieren"
// and "Abbrechen", the second the default). 1 when "Aktivieren" was chosen.
int AskEnableDailyLock();

// Pictures of the clickable statics of the pickers.
enum class PickerPicture { kCalendar, kDropArrow };
// Shows `picture` in `label` (a static of a dialog template) and makes it
// clickable.
void ShowPickerPicture(QWidget* label, PickerPicture picture);

// Installs the control library's controls behind the skinning (the check
// box, the option list, the spin arrows, the bitmap combo box and list box;
// the factories installed before serve the other kinds) and the period
// dialog.
void InstallPickerControls();
// Removes every skin-control factory and the period dialog (for tests).
void UninstallPickerControls();

}  // namespace controls
