#pragma once
// The dialogs and the print document that the booking operations open,
// seen from the Qt-free side: the booking dialog, the read-only booking
// card, the multi-edit dialog, the search dialog and the document
// preview. The user interface installs one implementation at start-up;
// tests install a scripted fake. Without one every dialog is cancelled.
//
// Also here: the two program-wide flags that the booking dialog shares with
// its callers (the entry direction and the bank-entry flag).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/date.h"

namespace data {

class CBuchung;
struct CBuchungInfo;

// The values the booking dialog takes before it runs and gives back on OK.
struct BookingDialogValues {
  int32_t bankEntry = 0;   // the booking is made from a bank transaction
  int32_t createRule = 0;  // "Umsatz zukünftig automatisch erkennen"
  foundation::CDate date;
  int32_t documentNumber = 0;
  int32_t vatRate = 0;
  std::string text;
  int32_t recordId = 0;
  int32_t financeAccount = 0;
  int32_t bookingAccount = 0;
  // absolute (but -21.474.836,48, which has none in 32 bits); the
  // direction is the entry direction flag
  int32_t amount = 0;
  int32_t euCountry = -1;
  int32_t marking = 0;
  int32_t splitAmount = 0;
  std::string documentPath;  // full path of the document, "" = none
  int32_t renumber = 0;      // out: raise the later document numbers
  // out: the cash lock date the booking moves to once confirmed (empty: none)
  foundation::CDate cashLockUntil;
  // When set, OK hands the accepted values to it; false (the write was
  // refused and the user told) keeps the dialog open with its fields.
  std::function<bool(const BookingDialogValues&)> store;
};

// The values of the search dialog.
struct SearchDialogValues {
  std::string term;
  int32_t periodOn = 0;
  foundation::CDate from;
  foundation::CDate to;
  int32_t openEnd = 0;
  int32_t endFollowsToday = 0;
  int32_t accountOn = 0;
  int32_t account = 0;
  int32_t marking = -1;  // -1 all, 0 any marking, 1..4 that colour
};

// The fields the multi-edit dialog writes, in the order of their names in
// text kMultiEditFieldNames.
enum MultiEditField : int {
  kMultiEditAccount,
  kMultiEditVatRate,
  kMultiEditEuCountry,
  kMultiEditMarking,
  kMultiEditDocument,
};

// The multi-edit dialog: gets every booking before it runs; after OK writes
// the chosen fields into one booking at a time.
class IBookingMultiEditDialog {
 public:
  virtual ~IBookingMultiEditDialog() = default;
  virtual void AddBooking(const CBuchung& booking) = 0;
  // True on OK. `store` (when given) writes the entry on OK once the
  // dialog's checks passed; false (nothing was written, the user told why)
  // keeps the dialog open with the entry.
  virtual bool Run(const std::function<bool()>& store) = 0;
  // Writes the chosen fields into `booking`; true when it changed it.
  virtual bool ApplyToBooking(CBuchung& booking) = 0;
  // The fields ApplyToBooking would write into `stored` (a booking as the
  // book holds it now) that another program changed since the dialog was
  // given it as `seen`, to another value than the entry's: changed by both.
  virtual std::vector<int> FieldsChangedByBoth(const CBuchung& seen, const CBuchung& stored) const {
    return {};
  }
  // The booking account the user chose for every booking (0: none).
  virtual int32_t ChosenBookingAccount() const { return 0; }
};

// The print document that a document of a booking is appended to.
class IPrintDocument {
 public:
  virtual ~IPrintDocument() = default;
  // Colour (0x00BBGGRR) of the captions of appended pages.
  virtual void SetCaptionColor(uint32_t color) = 0;
  // Appends every page of the PDF with `caption` in size `captionSize`;
  // false when the file is missing or cannot be opened.
  virtual bool AppendPdfFile(const std::string& path, const std::string& caption,
                             int captionSize) = 0;
};

// `parent` is the window the dialog belongs to (null = the main window).
class IBookingDialogs {
 public:
  virtual ~IBookingDialogs() = default;
  // The booking dialog; true on OK with the values changed. On Cancel the
  // split amount in `values` may still have changed.
  virtual bool RunBookingDialog(void* parent, BookingDialogValues& values) = 0;
  // The read-only booking card with the booking's document path; the user
  // may change `marking`. True when the user asks to edit the booking.
  virtual bool RunBookingCard(void* parent, const CBuchungInfo& info,
                              const std::string& documentPath, int32_t& marking) = 0;
  // A new multi-edit dialog; null when none can be shown.
  virtual std::unique_ptr<IBookingMultiEditDialog> CreateMultiEditDialog(void* parent) = 0;
  // The search dialog; true on OK with the values changed.
  virtual bool RunSearchDialog(void* parent, SearchDialogValues& values) = 0;
  // Shows the PDF at `path` in the preview dialog.
  virtual void ShowDocumentPreview(void* parent, const std::string& path) = 0;
};

// The installed implementation; never null (a default that cancels every
// dialog until one is installed).
IBookingDialogs& BookingDialogs();
// Installs `dialogs` (not owned; must outlive its use). Null restores the
// default.
void SetBookingDialogs(IBookingDialogs* dialogs);

// The booking dialog's entry direction: 1 = the amount is an expense. It
// keeps its value from one booking dialog to the next.
int32_t GetEntryDirectionFlag();
void SetEntryDirectionFlag(int32_t expense);

// 1 while the banking page makes a booking from a bank transaction.
int32_t GetBankEntryFlag();
void SetBankEntryFlag(int32_t flag);

}  // namespace data
