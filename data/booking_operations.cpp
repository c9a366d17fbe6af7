#include "data/booking_operations.h"
#include "data/store_write_check.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "data/account.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_dialogs.h"
#include "data/booking_documents.h"
#include "data/booking_list_entry.h"
#include "data/booking_lock.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "foundation/file_helpers.h"
#include "foundation/user_interface.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/unicase.h"

namespace data {
namespace {

std::string DocumentPathOf(const CBuchung& booking) {
  return booking.m_documentName.empty() ? std::string()
                                        : GetDocumentFilePath(booking.m_documentName);
}

// Copies `source` into the document folder as `name`, never over an
// existing file. 0 on success, else the system's error number.
int CopyIntoDocumentFolder(const std::string& source, const std::string& name) {
  const std::string folder = GetDocumentFolderPath();
  platform::EnsureFolder(folder, 0700);
  return platform::CopyFilePrivate(source, platform::ToSlashes(folder + "/" + name), false);
}

// The document part of confirming the booking dialog: copies a newly
// chosen file into the document folder under a free name, names it in the
// booking and then gives up the old document when it was removed or
// replaced. A failed copy is reported and keeps the old document.
void TakeDocument(CBuchung& booking, const std::string& dialogPath) {
  std::string name =
      dialogPath.empty() ? std::string() : foundation::GetFileNameFromPath(dialogPath);
  // A path without a file name at its end names no document.
  if (!IsPlainDocumentName(name)) name.clear();
  const bool keepsOld = !booking.m_documentName.empty() && !dialogPath.empty() &&
                        platform::EqualsNoCase(dialogPath, DocumentPathOf(booking));
  if (keepsOld) return;
  // A file that already lies in the document folder is named, not copied.
  if (!name.empty() && !platform::EqualsNoCase(dialogPath, GetDocumentFilePath(name))) {
    const std::string folder = GetDocumentFolderPath();
    std::error_code error;
    if (std::filesystem::exists(folder + name, error)) {
      name = foundation::MakeUniqueFileName(folder, name);
    }
    if (const int failure = CopyIntoDocumentFolder(dialogPath, name); failure != 0) {
      foundation::UserInterface().ShowFileError(dialogPath, failure);
      return;
    }
  }
  const std::string old = booking.m_documentName;
  booking.m_documentName = name;
  if (!old.empty() && booking.GetRecordId() != 0) {
    // The booking no longer names the old file; the record in the store
    // still does until it is rewritten, which the check skips.
    DeleteDocumentIfUnused(booking, old);
  }
}

template <typename T>
void Take(T& field, const T& value, bool& changed) {
  if (!(field == value)) changed = true;
  field = value;
}

// With lock mode 1 and no locked-until date yet, the first confirmed booking
// locks everything before its month.
void StartPeriodLock(const CBuchung& booking) {
  COptionCache& options = GetOptionCache();
  if (options.GetInt(kOptLockMode, 0) != 1 || !options.GetLockedUntilDate().IsEmpty()) return;
  if (booking.m_date.IsEmpty()) return;
  foundation::CDate lastOfPrevious(1, booking.m_date.GetMonth(), booking.m_date.GetYear());
  lastOfPrevious.AddDays(-1);
  options.SetUInt(kOptLockedUntil, lastOfPrevious.GetPacked());
}

// Moves the cash lock forward to `date` (never back).
void MoveCashLockTo(const foundation::CDate& date) {
  if (date.IsEmpty()) return;
  const foundation::CDate current = GetSettingYmdDate(kOptCashLockedUntil);
  if (current.IsEmpty() || date > current) {
    GetOptionCache().SetInt(kOptCashLockedUntil, date.GetYmdValue());
  }
}

// While the daily cash lock runs, a confirmed cash booking locks the cash
// book up to the day before it.
void MoveCashLock(const CBuchung& booking) {
  if (GetSettingYmdDate(kOptCashLockStart).IsEmpty()) return;
  if (booking.m_financeAccount != GetOptionCache().GetInt(kOptCashAccount, 0)) return;
  if (booking.m_date.IsEmpty()) return;
  foundation::CDate dayBefore = booking.m_date;
  dayBefore.AddDays(-1);
  MoveCashLockTo(dayBefore);
}

}  // namespace

uint32_t GetDocumentCaptionColor(int32_t index) {
  switch (index) {
    case 1:
      return 0x7F7F7F;
    case 2:
      return 0x000000;
    case 3:
      return 0xE6B464;
    default:
      return 0xE6E6E6;
  }
}

bool EditWithDialog(CBuchung& booking, void* parent, int32_t viewAccount) {
  if (booking.GetRecordId() != 0 && IsLocked(booking)) return false;
  const int32_t oldMarking = booking.m_marking;
  const std::string oldDocument = booking.m_documentName;

  BookingDialogValues values;
  values.bankEntry = GetBankEntryFlag();
  values.createRule = booking.m_createRule;
  values.date = booking.m_date;
  values.documentNumber = booking.m_documentNumber;
  values.vatRate = booking.m_vatRate;
  values.text = booking.m_text;
  values.recordId = booking.GetRecordId();
  values.financeAccount = booking.m_financeAccount;
  values.bookingAccount = booking.m_bookingAccount;
  values.amount = booking.m_amount == INT32_MIN ? INT32_MAX : std::abs(booking.m_amount);
  values.euCountry = booking.m_euCountry;
  values.marking = booking.m_marking;
  values.splitAmount = booking.m_splitAmount;
  if (booking.m_amount != 0) SetEntryDirectionFlag(booking.m_amount < 0 ? 1 : 0);

  const int32_t financeKind = GetBookingAccountKind(booking.m_financeAccount, 0);
  int32_t bookingKind = GetBookingAccountKind(booking.m_bookingAccount, booking.m_amount);
  if (booking.m_bookingAccount == 0)
    bookingKind = booking.m_amount < 0 ? kKindExpense : kKindIncome;
  if (booking.m_bookingAccount > 0 && booking.m_bookingAccount == viewAccount) {
    values.financeAccount = booking.m_bookingAccount;
    values.bookingAccount = booking.m_financeAccount;
    if (financeKind == bookingKind && booking.m_amount != 0) {
      SetEntryDirectionFlag(booking.m_amount > 0 ? 1 : 0);
    }
  }
  values.documentPath = DocumentPathOf(booking);

  if (!BookingDialogs().RunBookingDialog(parent, values)) {
    booking.m_splitAmount = values.splitAmount;
    return false;
  }

  TakeDocument(booking, values.documentPath);
  booking.m_splitAmount = values.splitAmount;
  booking.m_createRule = values.createRule;

  bool changed = false;
  Take(booking.m_date, values.date, changed);
  Take(booking.m_documentNumber, values.documentNumber, changed);
  Take(booking.m_vatRate, values.vatRate, changed);
  Take(booking.m_text, values.text, changed);
  Take(booking.m_financeAccount, values.financeAccount, changed);
  Take(booking.m_bookingAccount, values.bookingAccount, changed);
  const int32_t absolute = values.amount == INT32_MIN ? INT32_MAX : std::abs(values.amount);
  const int32_t amount = GetEntryDirectionFlag() == 1 ? -absolute : absolute;
  Take(booking.m_amount, amount, changed);
  Take(booking.m_euCountry, values.euCountry, changed);
  booking.m_marking = values.marking;

  StartPeriodLock(booking);
  MoveCashLock(booking);
  // The move the checks noted for a booking on the cash account.
  MoveCashLockTo(values.cashLockUntil);

  booking.m_renumber = values.renumber;
  if (changed) {
    booking.m_changeDate.SetToday();
    SetBookChanged();
  }
  // A marker or another document is no change of the booking's values, but
  // it is written into the book, so the exit backup must save it.
  if (booking.m_marking != oldMarking || booking.m_documentName != oldDocument) SetBookChanged();
  return true;
}

bool ShowWithDialog(CBuchung& booking, void* parent, int32_t viewAccount) {
  CBuchungInfo info;
  FillBuchungInfo(booking, viewAccount, info);
  int32_t marking = booking.m_marking;
  const bool edit = BookingDialogs().RunBookingCard(parent, info, DocumentPathOf(booking), marking);
  const bool markingChanged = marking != booking.m_marking;
  booking.m_marking = marking;
  const bool edited = edit && EditWithDialog(booking, parent, 0);
  return markingChanged || edited;
}

int ShowDocument(const CBuchung& booking, void* parent) {
  if (!booking.m_documentName.empty()) {
    BookingDialogs().ShowDocumentPreview(parent, DocumentPathOf(booking));
  }
  return 0;
}

int AddDocumentToPrintout(const CBuchung& booking, IPrintDocument& document) {
  if (booking.m_documentName.empty()) return 0;
  const COptionCache& options = GetOptionCache();
  std::string caption;
  if (booking.m_documentNumber > 0 && options.GetInt(kOptPrintDocumentNumber, 1) != 0) {
    char number[24];
    std::snprintf(number, sizeof number, "%2ld", static_cast<long>(booking.m_documentNumber));
    caption = number;
  }
  document.SetCaptionColor(GetDocumentCaptionColor(options.GetInt(kOptPrintLineColour, 0)));
  document.AppendPdfFile(DocumentPathOf(booking), caption, options.GetInt(kOptPrintFontSize, 20));
  return 1;
}

void CopyAsTemplate(CBuchung& target, const CBuchung& source) {
  target.m_date = source.m_date;
  target.m_financeAccount = source.m_financeAccount;
  target.m_bookingAccount = source.m_bookingAccount;
  target.m_documentNumber = source.m_documentNumber;
  target.m_amount = source.m_amount;
  target.m_vatRate = source.m_vatRate;
  target.m_text = source.m_text;
  target.m_marking = source.m_marking;
  target.m_euCountry = source.m_euCountry;
  target.m_documentName = source.m_documentName;
}

bool EditSeveralBookings(const foundation::CMyDWordArray& ids, void* parent) {
  if (ids.empty() || CheckBookingsLocked(ids)) return false;
  std::unique_ptr<IBookingMultiEditDialog> dialog = BookingDialogs().CreateMultiEditDialog(parent);
  if (!dialog) return false;
  CBuchung booking;
  while (booking.ReadNext()) {
    if (ids.Find(static_cast<uint32_t>(booking.GetRecordId())) >= 0) dialog->AddBooking(booking);
  }
  if (!dialog->Run()) return false;
  bool any = false;
  StoreWriteFailures failures;
  while (booking.ReadNext()) {
    if (ids.Find(static_cast<uint32_t>(booking.GetRecordId())) < 0) continue;
    if (dialog->ApplyToBooking(booking) && failures.Check(booking.GetStore().UpdateRecord(booking)))
      any = true;
  }
  if (any) SetBookChanged();
  return any;
}

}  // namespace data
