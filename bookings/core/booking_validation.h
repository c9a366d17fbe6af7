#pragma once
// The checks a booking passes before the booking dialog lets it go: the
// locked periods (with the offer to lock the previous month and the move of
// the cash lock date), the booking account (found or created), the VAT
// rate, the date, distinct finance and booking accounts, a unique document
// number, a non-zero amount, a type that fits the account, the VAT id of a
// tax-free EU booking and the EU country of an account taxed with another
// country's VAT. Questions go through IValidationQuestions; a refusal names
// the text to show and the control to focus, so the dialog stays thin.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/date.h"
#include "foundation/message_box_flags.h"

namespace bookings {

// Controls of the booking dialog that a refusal focuses.
inline constexpr int kIdBookingDate = 1040;
inline constexpr int kIdBookingText = 1041;
inline constexpr int kIdBookingAmount = 1042;
inline constexpr int kIdBookingVat = 1043;
inline constexpr int kIdBookingNumber = 1044;
inline constexpr int kIdBookingAccount = 1049;

// The date field's help text with its example (the last quoted piece,
// "'11.3'", which the translations write in their own country's form) in
// the program's date format, so that it reads as the field shows dates: 11
// March without the year ("11.3", "11/3", "3/11"), or the whole date where
// the format begins with the year and the year cannot be left out.
std::string DateHelpInDateFormat(std::string text);

// Message-box styles of the program's message box.
inline constexpr unsigned kStyleOkCancelQuestion =
    foundation::kMbOkCancel | foundation::kMbIconQuestion;
inline constexpr unsigned kStyleWarning = foundation::kMbIconWarning;
inline constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
inline constexpr unsigned kStyleOkCancelInformation =
    foundation::kMbOkCancel | foundation::kMbIconInformation;
inline constexpr unsigned kStyleOkCancelWarningDefCancel =
    foundation::kMbOkCancel | foundation::kMbIconWarning | foundation::kMbDefaultButton2;

// Answers of message boxes and dialogs.
inline constexpr int kAnswerOk = 1;

// The values of the booking dialog that the checks read and may change.
struct BookingEntry {
  foundation::CDate date;
  int32_t financeAccount = 0;
  std::string accountText;     // the booking account as typed ("8400 Erlöse")
  int32_t bookingAccount = 0;  // out: the resolved booking account, 0 = none
  std::string text;
  int32_t amount = 0;  // cents, the absolute amount; the type says the sign
  bool expense = false;
  int32_t vatRate = 0;  // hundredths of a percent
  int32_t documentNumber = 0;
  int32_t openedDocumentNumber = 0;  // the number the dialog was opened with
  int32_t recordId = 0;              // 0 = a new booking
  int32_t euCountry = -1;
  int32_t splitRemainder = 0;
  bool renumber = false;  // out: raise the later document numbers
  // out: the cash lock date to store together with the booking (empty: the
  // lock stays); only an accepted booking moves it.
  foundation::CDate cashLockUntil;
};

// What the checks ask the user. The Qt layer shows message boxes and the
// small dialogs; tests answer from a script.
class IValidationQuestions {
 public:
  virtual ~IValidationQuestions() = default;
  // Shows text `textId` with `style`; returns the button (1 = OK).
  virtual int Ask(unsigned textId, unsigned style) = 0;
  // Offers to lock the bookings up to `lockDate` (end of a month); true on OK.
  virtual bool ConfirmMonthLock(const foundation::CDate& lockDate) = 0;
  // True when no unbooked bank transaction is dated on or before `date`.
  virtual bool NoUnbookedBankItemsUntil(const foundation::CDate& date) = 0;
  // The document number is in use: 0 cancel, 1 use it twice, 2 raise the
  // later numbers.
  virtual int AskDuplicateNumber() = 0;
  // Asks for the VAT identification number of a tax-free EU booking on
  // `account`; false on cancel, else `id` holds it ("" = none).
  virtual bool AskVatId(int32_t account, std::string& id) = 0;
  // Finds the account typed in `text` or offers to create one of `kind`;
  // true with `number` and the normalised `text` when there is one.
  virtual bool ResolveAccount(std::string& text, int32_t& number, int32_t kind) = 0;
};

// The outcome of the checks. A refusal may name a text to show (with its
// style and, for the lock message, the formatted text) and a control to
// focus; questions the user declined refuse without a text.
struct ValidationResult {
  bool accepted = false;
  unsigned textId = 0;  // 0 = nothing more to show
  unsigned style = 0;
  std::string message;  // the text of `textId`, formatted
  int focusId = 0;      // 0 = leave the focus where it is
};

// Runs the checks in their order on `entry`, changing it where a check
// settles a value (account, VAT rate, text with the VAT id, country,
// renumber flag). `today` is the date a cash booking may not pass while the
// daily cash lock runs. A confirmed month lock and created accounts are
// stored at once; the moved cash lock is only handed out (`cashLockUntil`),
// so a booking refused later, or never stored, leaves it as it was.
ValidationResult ValidateBooking(BookingEntry& entry, IValidationQuestions& questions,
                                 const foundation::CDate& today);

// The document numbers in use around `date` for `financeAccount` (as finance
// or booking account), without booking `recordId`, within the numbering
// period of setting 7 (0 all years, 1 the year, 2 the month; any other value
// gathers nothing). Empty for an empty date. None when the bookings could
// not all be read (the user was told why): a number missed there may be
// taken.
std::optional<std::vector<int32_t>> CollectDocumentNumbers(const foundation::CDate& date,
                                                           int32_t financeAccount,
                                                           int32_t recordId);

// One more than the highest number of CollectDocumentNumbers, at least 1;
// 0 when the bookings could not all be read (the user was told why).
int32_t NextDocumentNumber(const foundation::CDate& date, int32_t financeAccount, int32_t recordId);

// The last day of the month before the month of `date`.
foundation::CDate LastDayOfPreviousMonth(const foundation::CDate& date);

}  // namespace bookings
