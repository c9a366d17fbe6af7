#pragma once
// CBuchung: one booking of the cash book or a bank book, a stored record of
// type 11: money moved on a finance account against a booking account.

#include <cstdint>
#include <memory>
#include <string>

#include "data/var_data.h"
#include "foundation/date.h"

namespace data {

struct BookingAmountFields;

// Colour marks of a booking (texts 4520 + marking).
enum BookingMarking : int32_t {
  kMarkingNone = 0,
  kMarkingRed = 1,
  kMarkingYellow = 2,
  kMarkingGreen = 3,
  kMarkingBlue = 4,
};

// A change of a booking's document that waits for the booking's write
// (ChangeDocument and SettleDocumentChange, booking_operations.h): the old
// file goes only once the booking is stored, a new copy only when the write
// failed.
struct PendingDocumentChange {
  bool pending = false;
  bool givesUpPrevious = false;  // the booking was stored: its old file may go
  std::string previous;          // the document named before the change
  std::string copy;              // the file copied into the folder for it; "" = none
};

class CBuchung : public CVarData {
 public:
  // Record type 11 with the values of Reset.
  CBuchung();
  CBuchung(const CBuchung&) = default;
  CBuchung& operator=(const CBuchung&) = default;

  // Empty texts and dates, zero numbers, both flags 1, no EU country (-1),
  // the entry date today.
  void Reset() override;
  // Text, date, seven integers, a flag byte (bits 2, 3, 4 announce the
  // document part, the EU country and the date part), then those parts.
  // Older images without a part load its defaults.
  void Serialize(CRecordArchive& ar) override;

  std::string m_text;
  foundation::CDate m_date;
  int32_t m_financeAccount = 0;  // the account whose book holds the booking
  int32_t m_bookingAccount = 0;  // contra account; 0 = none
  int32_t m_reserved = 0;        // always 0 in bookings this program writes
  int32_t m_documentNumber = 0;  // 0 = none
  int32_t m_amount = 0;          // gross cents; > 0 income direction
  int32_t m_vatRate = 0;         // hundredths of a percent; 10000 = VAT only
  int32_t m_bankItemId = 0;      // record id of the bank transaction; 0 = none
  int32_t m_flag1 = 1;
  int32_t m_flag2 = 1;
  std::string m_documentName;  // file in the book's document folder
  int32_t m_euCountry = -1;    // index of the built-in EU list; -1 = none
  foundation::CDate m_entryDate;
  foundation::CDate m_changeDate;
  int32_t m_marking = kMarkingNone;

  // Not stored: used by the booking operations while a booking is entered.
  int32_t m_createRule = 0;
  int32_t m_splitAmount = 0;
  int32_t m_renumber = 0;
  PendingDocumentChange m_documentChange;
  // The day the daily cash lock moves to once the booking is stored; empty
  // = no move.
  foundation::CDate m_pendingCashLock;
  // The booking was confirmed in the booking dialog: once it is stored it
  // may start the period lock (lock mode 1 without a locked-until date).
  bool m_pendingPeriodLock = false;
  // The stored booking as the dialog that changed it showed it (with the
  // fields a told conflict named as the book held them then): its save
  // writes what the user changed against it into the booking as the book
  // holds it (StoreEditedBooking). None: written as it is.
  std::shared_ptr<const CBuchung> m_seenVersion;
};

// The fields of a stored booking that sums read, loaded from its image
// (`ar`) as Serialize loads them, without a CBuchung: the texts are stepped
// over, not decoded, and the fields after the EU country are not read.
void LoadAmountFields(CRecordArchive& ar, BookingAmountFields& fields);

}  // namespace data
