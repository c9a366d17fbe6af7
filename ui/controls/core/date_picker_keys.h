#pragma once
// The plus and minus keys of the date field: in the date formats whose
// separators are not "-" they move the date by one day instead of typing.

#include <string>

namespace controls {

// True for the date formats 0, 2 and 3, in which plus and minus step.
bool DateFieldStepsByKeys(int dateFormat);

// Parses `text` as the user's date input; when it is a date, moves it by
// `days` and writes it back in the date format. False (text unchanged) for
// an empty text or one that is no date.
bool StepDateFieldText(std::string& text, int days);

}  // namespace controls
