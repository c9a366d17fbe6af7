#pragma once
// The values of the multi-edit dialog: merged from the selected bookings
// (each value turns into its "mixed" form when the bookings differ), checked
// on OK, and applied to one booking at a time afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "bookings/core/booking_validation.h"
#include "foundation/date.h"

namespace data {
class CBuchung;
}

namespace bookings {

class MultiEditValues {
 public:
  // Counts `booking` and merges its values into the common ones.
  void AddBooking(const data::CBuchung& booking);

  // The checks of OK: resolves the typed account (empty = keep each
  // booking's account), forces the rate to 0 without VAT, refuses a rate
  // outside -1..10000, a booking account equal to the common finance account
  // and an account taxed with another EU country's VAT while no single
  // country is chosen; drops the country for other accounts.
  ValidationResult Validate(IValidationQuestions& questions);

  // Writes the values the user changed into `booking` (a value as the
  // dialog showed it is left as the booking holds it, so another program's
  // save of that field stays); true when it changed. A new document outside
  // the document folder is copied in once (under a free name) and shared by
  // every later booking of the run; a copy that fails is shown once and the
  // run keeps its documents. The document change waits in `booking` for its
  // write (data::SettleDocumentChange).
  bool ApplyToBooking(data::CBuchung& booking);
  // The fields (data::MultiEditField) ApplyToBooking would write into
  // `stored` (a booking as the book holds it now) that another program
  // changed since the dialog was given the booking as `seen`, to another
  // value than the user's: the user's value would replace the other
  // program's change unseen.
  std::vector<int> FieldsChangedByBoth(const data::CBuchung& seen,
                                       const data::CBuchung& stored) const;
  // The booking account the user chose for every booking, 0 when the
  // bookings keep theirs.
  int32_t ChosenBookingAccount() const { return AccountChosen() ? bookingAccount : 0; }

  int count = 0;
  foundation::CDate from;
  foundation::CDate to;
  int32_t financeAccount = 0;  // -1 mixed
  // Every finance account of the added bookings: none may become a
  // booking's contra account.
  std::vector<int32_t> financeAccounts;
  int32_t bookingAccount = 0;  // 0 mixed or none
  std::string accountText;
  int32_t vatRate = -1;    // -1 mixed (the field is empty)
  int32_t euCountry = -1;  // -2 mixed, -1 none
  int32_t marker = -1;     // -1 mixed
  int32_t kind = -1;       // proposed kind of a created account; -1 mixed
  std::string documentPath;
  bool documentsDiffer = false;

 private:
  // True when the user chose a booking account other than the one shown;
  // likewise a rate, an EU country, a marker and a document.
  bool AccountChosen() const;
  bool RateChosen() const { return vatRate >= 0 && vatRate != shown_.vatRate; }
  bool CountryChosen() const { return euCountry >= 0 && euCountry != shown_.euCountry; }
  bool MarkerChosen() const { return marker >= 0 && marker != shown_.marker; }
  bool DocumentChosen() const;
  // The values as the dialog showed them, merged from the bookings.
  struct Shown {
    int32_t bookingAccount = 0;
    int32_t vatRate = -1;
    int32_t euCountry = -2;
    int32_t marker = -1;
    std::string documentPath;
    bool documentsDiffer = false;
  };
  Shown shown_;
  bool copyFailed_ = false;
};

}  // namespace bookings
