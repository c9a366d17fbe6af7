// Feeds arbitrary text to every date and time parser in every date format.
// A parser may refuse the text but must never crash, read out of bounds or
// leave a date that is not valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/date.h"
#include "foundation/date_time.h"
#include "foundation/text_lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int format = 0; format <= 6; ++format) {
    foundation::g_nDateFormat = format;
    foundation::CDate date(7, 7, 2007);
    date.ParseText(text);
    if (!date.IsValid()) std::abort();
    date.ParseByDateFormat(text);
    date.ParseDayMonthYear(text);
    date.ParseMonthDayYear(text);
    if (!date.IsValid()) std::abort();
    date.ParseIso(text);
    date.ParseSqlText(text);
    (void)date.Format();
    (void)date.FormatLong();
    (void)date.GetWeekNumber();
  }
  foundation::CTimeOfDay time;
  time.ParseText(text);
  (void)time.Format();
  foundation::CDateTime stamp;
  stamp.ParseIso(text);
  stamp.UtcToLocal();
  stamp.SubtractTwoDays();
  return 0;
}
