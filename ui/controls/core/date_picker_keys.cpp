/*
 * Steps a date text by days, writing it back only after it parsed as a non-empty date, so failure
 * leaves it unchanged.
 */
#include "ui/controls/core/date_picker_keys.h"

#include "foundation/date.h"

namespace controls {

bool DateFieldStepsByKeys(int dateFormat) {
  return dateFormat == 0 || dateFormat == 2 || dateFormat == 3;
}

bool StepDateFieldText(std::string& text, int days) {
  foundation::CDate date;
  if (text.empty() || !date.ParseText(text) || date.IsEmpty()) return false;
  date.AddDays(days);
  text = date.Format();
  return true;
}

}  // namespace controls
