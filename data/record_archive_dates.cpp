// Date and time fields of the record archive.
#include "data/record_archive.h"
#include "foundation/date.h"
#include "foundation/date_time.h"

namespace data {
namespace {

// Puts low in bits 0 to 7, middle in bits 8 to 15 and high from bit 16 up, so 24.12.2023 becomes
// 0x07E70C18. The masks keep an oversized low or middle from spilling into its neighbour; high is
// not masked.
uint32_t PackParts(int low, int middle, int high) {
  return (static_cast<uint32_t>(low) & 0xFF) | (static_cast<uint32_t>(middle) & 0xFF) << 8 |
         static_cast<uint32_t>(high) << 16;
}

}  // namespace

void CRecordArchive::SerializeDateSlow(foundation::CDate& date) {
  if (!TakeUnguarded(4)) {
    if (IsLoading()) date.Clear();
    return;
  }
  if (IsStoring()) {
    const uint32_t packed =
        date.IsEmpty() ? 0 : PackParts(date.GetStoredDay(), date.GetMonth(), date.GetYear());
    int32_t value = static_cast<int32_t>(packed);
    SerializeInt(value);
    return;
  }
  int32_t value = 0;
  SerializeInt(value);
  const auto packed = static_cast<uint32_t>(value);
  date.SetChecked(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                  static_cast<int>(packed >> 16));
}

void CRecordArchive::SerializeTime(foundation::CTimeOfDay& time) {
  if (!Fits(2)) {
    if (IsStoring()) {
      overflowed_ = true;
    } else {
      time.Set(0, 0);
    }
    return;
  }
  if (IsStoring()) {
    // Hour 255 stands for no time, as real hours end at 23.
    const uint8_t b[2] = {static_cast<uint8_t>(time.IsNoTime() ? 255 : time.GetHour()),
                          static_cast<uint8_t>(time.GetMinute())};
    Write(b, 2);
    return;
  }
  const int hour = ByteAt(position_);
  const int minute = ByteAt(position_ + 1);
  position_ += 2;
  // position_ has already moved past both bytes, so a pair that fits neither form, such as 24:00,
  // leaves time as it was and the next field still starts where it should.
  if (hour <= 23 && minute <= 59) {
    time.Set(hour, minute);
  } else if (hour == 255 && minute == 0) {
    time.Set(-1, 0);
  }
}

void CRecordArchive::SerializeDateTime(foundation::CDateTime& dateTime) {
  int32_t packedDate = 0;
  int32_t packedTime = 0;
  // A day of 0 means no date: both integers stay 0, and the time fields are not stored either.
  if (IsStoring() && dateTime.m_day != 0) {
    packedDate = static_cast<int32_t>(PackParts(dateTime.m_day, dateTime.m_month, dateTime.m_year));
    packedTime =
        static_cast<int32_t>(PackParts(dateTime.m_hour, dateTime.m_minute, dateTime.m_second));
  }
  SerializeInt(packedDate);
  SerializeInt(packedTime);
  if (IsLoading())
    dateTime.SetPacked(static_cast<uint32_t>(packedDate), static_cast<uint32_t>(packedTime));
}

}  // namespace data
