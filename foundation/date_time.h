#pragma once
// CTimeOfDay (hour and minute, hour -1 = no time) and CDateTime (date and
// time to the second, all six fields 0 = empty), with their text forms and
// the conversions between local time and UTC.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/date.h"

namespace foundation {

class CTimeOfDay {
 public:
  // No time.
  CTimeOfDay() = default;
  CTimeOfDay(const CTimeOfDay&) = default;
  // Copies a valid time or no time; any other source leaves this unchanged.
  CTimeOfDay& operator=(const CTimeOfDay& other);

  // Accepts hour 0..23 with minute 0..59, or hour -1 with minute 0 (no
  // time); false and unchanged otherwise.
  bool Set(int hour, int minute);
  // Hour and minute of the local clock (corrected by the trusted time when
  // active); -1 and -1 when the clock cannot be converted.
  void SetNow();

  int GetHour() const { return m_hour; }
  int GetMinute() const { return m_minute; }
  bool IsNoTime() const { return m_hour == -1; }

  // By hour, then minute; no time is earlier than every time.
  bool operator>(const CTimeOfDay& other) const;
  bool operator<(const CTimeOfDay& other) const;

  // "09:30 Uhr" (translated); "" for no time.
  std::string Format() const;
  // "09:30", or "9h30" in French; "" for no time.
  std::string FormatShort() const;
  // "930", "1745", "9", "9.5", "17:45"; "" gives no time. False (unchanged)
  // unless the result is a time of day or no time.
  bool ParseText(std::string_view text);

 private:
  bool IsTimeOrNoTime() const;

  int32_t m_hour = -1;
  int32_t m_minute = 0;
};

class CDateTime {
 public:
  int32_t m_day = 0;
  int32_t m_month = 0;
  int32_t m_year = 0;
  int32_t m_hour = 0;
  int32_t m_minute = 0;
  int32_t m_second = 0;

  CDateTime() = default;
  CDateTime(const CDateTime&) = default;
  // Copies all six fields; becomes empty when the copy is not valid.
  CDateTime& operator=(const CDateTime& other);

  bool IsEmpty() const;
  // Empty, or year 1600..3000, month 1..12, day 1..31, hour 0..23, minute
  // and second 0..59.
  bool IsValid() const;
  void Clear() { *this = CDateTime(); }

  // Starts empty; a non-zero packed date (day | month << 8 | year << 16)
  // sets the date, a non-zero packed time (hour | minute << 8 |
  // second << 16) the time. No validation.
  void SetPacked(uint32_t packedDate, uint32_t packedTime);
  // The date part through CDate::Set (the empty date when it fails).
  CDate GetDate() const;

  // "yyyy-mm-dd[ hh[:mm[:ss]]]"; the value becomes empty when the text is
  // empty or the result is not valid.
  void ParseIso(std::string_view text);
  // All six fields from the moment `seconds` (since 1970 UTC) in local time;
  // date parts 0 and time parts -1 when it cannot be converted.
  void SetFromTime(int64_t seconds);
  // As SetFromTime, in UTC.
  void SetFromUtcTime(int64_t seconds);
  // Treats the value as UTC and replaces it by the same moment in local
  // time. False and unchanged when the value is empty or not valid or the
  // conversion fails.
  bool UtcToLocal();
  // The clock value (seconds since 1970 UTC) of this local date and time,
  // the system deciding on daylight saving time. False when the value is
  // empty or not valid or the conversion fails.
  bool GetLocalClockValue(int64_t& seconds) const;
  // Normalises negative seconds, minutes and hours by borrowing, then goes
  // back two days plus the days borrowed. No effect when the date part is
  // not a date.
  void SubtractTwoDays();
};

static_assert(sizeof(CTimeOfDay) == 8, "CTimeOfDay is two 32-bit integers");
static_assert(sizeof(CDateTime) == 24, "CDateTime is six 32-bit integers");

}  // namespace foundation
