#include "data/booking_operations.h"
#include "data/store_write_check.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_account_holds.h"
#include "data/booking_dialogs.h"
#include "data/booking_documents.h"
#include "data/booking_list_entry.h"
#include "data/booking_lock.h"
#include "data/booking_text.h"
#include "data/document_folder.h"
#include "data/eu_country.h"
#include "data/field_merge.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "foundation/amounts.h"
#include "foundation/containers_string.h"
#include "foundation/file_helpers.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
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

template <typename T>
void Take(T& field, const T& value, bool& changed) {
  if (!(field == value)) changed = true;
  field = value;
}

// The day the period lock starts at when `booking` is stored: with lock
// mode 1 and no locked-until date yet, the first confirmed booking locks
// everything before its month. Empty when it starts none.
foundation::CDate PeriodLockStartFor(const CBuchung& booking) {
  const COptionCache& options = GetOptionCache();
  if (options.GetInt(kOptLockMode, 0) != 1 || !options.GetLockedUntilDate().IsEmpty()) return {};
  if (booking.m_date.IsEmpty()) return {};
  foundation::CDate lastOfPrevious(1, booking.m_date.GetMonth(), booking.m_date.GetYear());
  lastOfPrevious.AddDays(-1);
  return lastOfPrevious;
}

// While the daily cash lock runs, a confirmed cash booking locks the cash
// book up to the day before it.
// The day before a cash booking's date, where the daily cash lock moves
// when it is stored; empty when it moves nothing.
foundation::CDate CashLockFor(const CBuchung& booking) {
  if (GetSettingYmdDate(kOptCashLockStart).IsEmpty()) return {};
  if (booking.m_financeAccount != GetOptionCache().GetInt(kOptCashAccount, 0)) return {};
  if (booking.m_date.IsEmpty()) return {};
  foundation::CDate dayBefore = booking.m_date;
  dayBefore.AddDays(-1);
  return dayBefore;
}

}  // namespace

bool ChangeDocument(CBuchung& booking, const std::string& path) {
  if (!booking.m_documentName.empty() && !path.empty() &&
      platform::EqualsNoCase(path, DocumentPathOf(booking))) {
    return true;
  }
  std::string name = path.empty() ? std::string() : foundation::GetFileNameFromPath(path);
  // A path without a file name at its end names no document.
  if (!IsPlainDocumentName(name)) name.clear();
  if (name.empty() && booking.m_documentName.empty()) return true;
  std::string copy;
  // A file that already lies in the document folder is named, not copied.
  if (!name.empty() && !platform::EqualsNoCase(path, GetDocumentFilePath(name))) {
    // Written through the document folder's descriptor: the folder is the
    // user's own, reached once, and a link at its name is not followed.
    DocumentFolder folder;
    BookFileError refused;
    if (!folder.OpenCurrent(true, refused)) {
      ShowBookFileError(refused);
      return false;
    }
    if (folder.Has(name)) name = foundation::MakeUniqueFileName(folder.Path(), name);
    const int failure = folder.CopyNew(path, name);
    if (failure != 0) {
      ShowBookFileError({path, failure});
      return false;
    }
    copy = name;
  }
  PendingDocumentChange& change = booking.m_documentChange;
  if (!change.pending) {
    change.pending = true;
    change.givesUpPrevious = booking.GetRecordId() != 0;
    change.previous = booking.m_documentName;
  } else if (!change.copy.empty()) {
    // A second change before the write: the first one's copy is not needed
    // unless it is chosen again.
    if (platform::EqualsNoCase(change.copy, name)) {
      copy = change.copy;
    } else {
      RemoveDocument(change.copy);
    }
  }
  change.copy = copy;
  booking.m_documentName = name;
  return true;
}

void SettleDocumentChange(CBuchung& booking, bool written) {
  const foundation::CDate cashLock = std::exchange(booking.m_pendingCashLock, {});
  const bool periodLock = std::exchange(booking.m_pendingPeriodLock, false);
  // A lock date that cannot be moved was told; the booking stays stored.
  if (written) static_cast<void>(MoveCashLockTo(cashLock));
  if (written && periodLock) static_cast<void>(MovePeriodLockTo(PeriodLockStartFor(booking)));
  const PendingDocumentChange change = std::exchange(booking.m_documentChange, {});
  if (!change.pending) return;
  if (written) {
    if (change.givesUpPrevious && !change.previous.empty() &&
        !platform::EqualsNoCase(change.previous, booking.m_documentName)) {
      DeleteDocumentIfUnused(booking, change.previous);
    }
    return;
  }
  booking.m_documentName = change.previous;
  // The copy was made under a free name for this booking alone, and its
  // write failed: no booking names it. (A walk to make sure would fail too
  // while another process holds the book.)
  if (!change.copy.empty()) RemoveDocument(change.copy);
}

namespace {

// Why a booking of a multi-edit kept its values: the change would have put
// it into a locked period.
constexpr unsigned kLockedByTheChangeReason = 33277;

// True when `changed` differs from `stored` in a value the lock keeps: a
// marking or a document is no change of the booking's values.
bool ChangesValues(const CBuchung& stored, const CBuchung& changed) {
  return !(stored.m_date == changed.m_date) ||
         stored.m_documentNumber != changed.m_documentNumber ||
         stored.m_vatRate != changed.m_vatRate || stored.m_text != changed.m_text ||
         stored.m_financeAccount != changed.m_financeAccount ||
         stored.m_bookingAccount != changed.m_bookingAccount ||
         stored.m_amount != changed.m_amount || stored.m_euCountry != changed.m_euCountry;
}

// True, after message 355, when the write of `booking` puts a booking into
// a locked period or changes one there, as the book holds the booking and
// the lock now.
bool WriteIsLocked(const CBuchung& booking) {
  if (booking.GetRecordId() == 0) return IsLocked(booking);
  CBuchung stored;
  // One another program deleted is refused by the write itself.
  if (!booking.GetStore().LoadRecord(stored, booking.GetRecordId())) return false;
  return ChangesValues(stored, booking) && AnyLocked({stored, booking});
}

// The fields of a booking as the booking dialog shows them, in the order of
// their names in text kTextBookingFieldNames.
enum BookingField {
  kFieldDate,
  kFieldDocumentNumber,
  kFieldVatRate,
  kFieldText,
  kFieldFinanceAccount,
  kFieldBookingAccount,
  kFieldAmount,
  kFieldEuCountry,
  kFieldMarking,
  kFieldDocument,
};

constexpr unsigned kTextBookingFieldNames = 33297;
constexpr unsigned kTextBookingChangedByBoth = 33298;
constexpr unsigned kTextMarkingBase = 4520;

// Calls `visit` (field, t's member, a's member, b's member) for every
// member of a booking the booking dialog edits, under the field the user
// knows it by.
template <class Visit>
void VisitBookingFields(CBuchung& t, const CBuchung& a, const CBuchung& b, Visit&& visit) {
  visit(kFieldDate, t.m_date, a.m_date, b.m_date);
  visit(kFieldDocumentNumber, t.m_documentNumber, a.m_documentNumber, b.m_documentNumber);
  visit(kFieldVatRate, t.m_vatRate, a.m_vatRate, b.m_vatRate);
  visit(kFieldText, t.m_text, a.m_text, b.m_text);
  visit(kFieldFinanceAccount, t.m_financeAccount, a.m_financeAccount, b.m_financeAccount);
  visit(kFieldBookingAccount, t.m_bookingAccount, a.m_bookingAccount, b.m_bookingAccount);
  visit(kFieldAmount, t.m_amount, a.m_amount, b.m_amount);
  visit(kFieldEuCountry, t.m_euCountry, a.m_euCountry, b.m_euCountry);
  visit(kFieldMarking, t.m_marking, a.m_marking, b.m_marking);
  visit(kFieldDocument, t.m_documentName, a.m_documentName, b.m_documentName);
}

// The name of `field` as the user knows it.
std::string BookingFieldName(BookingField field) {
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextBookingFieldNames), "|");
  return names.GetAt(static_cast<int>(field));
}

// What `stored` holds in `field`, as a message names it ("" for none).
std::string BookingFieldValue(BookingField field, const CBuchung& stored) {
  switch (field) {
    case kFieldDate:
      return stored.m_date.Format();
    case kFieldDocumentNumber:
      return stored.m_documentNumber > 0 ? std::to_string(stored.m_documentNumber) : "";
    case kFieldVatRate:
      return foundation::FormatAmount(stored.m_vatRate, "%");
    case kFieldText:
      return "'" + GetDisplayText(stored.m_text) + "'";
    case kFieldFinanceAccount:
      return FormatAccountWithName(stored.m_financeAccount);
    case kFieldBookingAccount:
      return stored.m_bookingAccount > 0 ? FormatAccountWithName(stored.m_bookingAccount) : "";
    case kFieldAmount:
      return foundation::FormatAmountGrouped(stored.m_amount, foundation::GetGlobalCurrency());
    case kFieldEuCountry:
      return FormatEuCountryName(stored.m_euCountry);
    case kFieldMarking:
      if (stored.m_marking < kMarkingNone || stored.m_marking > kMarkingBlue) return "";
      return foundation::ConstructTranslatedString(kTextMarkingBase +
                                                   static_cast<unsigned>(stored.m_marking));
    case kFieldDocument:
      return stored.m_documentName.empty() ? "" : "'" + stored.m_documentName + "'";
  }
  return "";
}

// Writes into `target` (the booking as the book holds it now) what the user
// changed in the booking dialog (`edited` against `seen`, as the dialog
// showed it); true when `target` changed. A field both changed, to
// different values, goes into `conflicts`, and then nothing is written.
bool MergeBookingChange(CBuchung& target, const CBuchung& seen, const CBuchung& edited,
                        std::vector<int>& conflicts) {
  return MergeInto(
      target,
      [&](CBuchung& merged, FieldMerge& merge) {
        VisitBookingFields(merged, seen, edited, merge);
        // The dialog counted a change of the booking's values.
        if (!(edited.m_changeDate == seen.m_changeDate)) {
          merge.Write(merged.m_changeDate, edited.m_changeDate);
        }
      },
      conflicts);
}

// What a write of `from` carries besides its stored fields (the dialog's
// flags, the document change and lock moves to settle), given to `to`.
void TakeWhatTheWriteCarries(CBuchung& to, const CBuchung& from) {
  to.m_createRule = from.m_createRule;
  to.m_splitAmount = from.m_splitAmount;
  to.m_renumber = from.m_renumber;
  to.m_documentChange = from.m_documentChange;
  to.m_pendingCashLock = from.m_pendingCashLock;
  to.m_pendingPeriodLock = from.m_pendingPeriodLock;
  to.m_seenVersion = from.m_seenVersion;
}

// Writes what the user changed in a stored booking (`booking` against its
// m_seenVersion) into the booking as the book holds it now, under the
// caller's settings hold: another program's save of other fields meanwhile
// stays. Fields it changed as well are noted in `conflicts`, with the
// booking as it stored them in `stored`, and nothing is written. A lock
// that forbids the change, an account gone or held, a booking deleted
// meanwhile or a failed write is told. True when the book holds the user's
// change (`booking` then is the booking as written).
bool WriteChangeOfBooking(CBuchung& booking, std::vector<int>& conflicts, CBuchung& stored) {
  CVarBase& store = booking.GetStore();
  const CBuchung& seen = *booking.m_seenVersion;
  CBuchung target;
  if (!LoadRecordToChange(target, booking.GetRecordId(), store)) return false;
  // The accounts the booking is put on stay while it is written.
  BookingAccountHolds accounts(store);
  bool refused = false;
  auto apply = [&](CBuchung& now) {
    CBuchung merged = now;
    const bool changes = MergeBookingChange(merged, seen, booking, conflicts);
    if (!conflicts.empty()) {
      stored = now;
      return false;
    }
    if (!changes) return false;
    if ((ChangesValues(now, merged) && AnyLocked({now, merged})) || !accounts.AdmitWrite(merged)) {
      refused = true;
      return false;
    }
    now = merged;
    return true;
  };
  const ChangeOutcome outcome = ChangeRecord(target, apply);
  if (!conflicts.empty() || refused) return false;
  switch (outcome) {
    case ChangeOutcome::kWritten:
    case ChangeOutcome::kNotNeeded:
      TakeWhatTheWriteCarries(target, booking);
      booking = target;
      return true;
    case ChangeOutcome::kGone:
      ShowStoreWriteMessage(kStoreWriteGoneMessage);
      return false;
    default:
      ShowStoreWriteFailure(store);
      return false;
  }
}

}  // namespace

bool SettlingMovesALock(const CBuchung& booking) {
  if (booking.m_pendingPeriodLock && !PeriodLockStartFor(booking).IsEmpty()) return true;
  const foundation::CDate& cashLock = booking.m_pendingCashLock;
  if (cashLock.IsEmpty()) return false;
  const foundation::CDate current = GetSettingYmdDate(kOptCashLockedUntil);
  return current.IsEmpty() || cashLock > current;
}

bool HoldSettingsForWriteOf(SettingsHold& settings, const CBuchung& booking) {
  return settings.Held() && (!SettlingMovesALock(booking) || settings.HoldToChange());
}

SettingsHold::Use SettingsUseForWriteOf(const CBuchung& booking) {
  return SettlingMovesALock(booking) ? SettingsHold::kToChange : SettingsHold::kToDecide;
}

bool StoreEditedBooking(CBuchung& booking) {
  CVarBase& store = booking.GetStore();
  // A stored booking changed in the dialog: what the user changed goes into
  // the booking as the book holds it then.
  const bool merging = booking.GetRecordId() != 0 && booking.m_seenVersion;
  bool tried = false;
  bool written = false;
  std::vector<int> conflicts;
  CBuchung stored;
  {
    // The lock as the book holds it now, held until the booking and the
    // lock dates it moves are written: a lock another program switched on
    // or moved since the dialog checked the booking refuses the write, and
    // one it switches on now waits for it. Held shared with other
    // programs' writes unless the booking moves a lock date.
    SettingsHold settings(SettingsUseForWriteOf(booking));
    if (!HoldSettingsForWriteOf(settings, booking)) {
      SettleDocumentChange(booking, false);
      return false;
    }
    if (merging) {
      written = WriteChangeOfBooking(booking, conflicts, stored);
    } else if (!WriteIsLocked(booking)) {
      // The accounts the booking is put on stay while it is written; one
      // another program deleted or renumbered since the dialog checked the
      // booking refuses the write (the user is told by `accounts`).
      BookingAccountHolds accounts(store);
      if (accounts.AdmitWrite(booking)) {
        tried = true;
        written =
            booking.GetRecordId() == 0 ? store.InsertRecord(booking) : store.UpdateRecord(booking);
      }
    }
    SettleDocumentChange(booking, written);
  }
  if (!conflicts.empty()) {
    // Told with what the book holds now; those fields count as seen so from
    // now on, and another OK writes the user's entry over them.
    std::vector<std::string> lines;
    for (const int field : conflicts) {
      const auto named = static_cast<BookingField>(field);
      lines.push_back(ChangedFieldLine(BookingFieldName(named), BookingFieldValue(named, stored)));
    }
    TellChangedByBoth(kTextBookingChangedByBoth, DescribeBooking(stored), lines);
    CBuchung seenNext = *booking.m_seenVersion;
    VisitBookingFields(seenNext, stored, booking, TakeStoredWhereBothChanged{});
    booking.m_seenVersion = std::make_shared<const CBuchung>(seenNext);
    return false;
  }
  if (!tried) return written;
  return CheckRecordWrite(written, booking, store);
}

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

namespace {

// What the booking dialog gave back, taken into `booking`.
void TakeDialogValues(CBuchung& booking, const BookingDialogValues& values) {
  const int32_t oldMarking = booking.m_marking;
  const std::string oldDocument = booking.m_documentName;
  // A failed copy was shown and keeps the old document.
  ChangeDocument(booking, values.documentPath);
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

  // The period lock starts and the cash lock moves (to the later of the
  // booking's day before and the move the checks noted) only once the
  // booking is stored: a refused write leaves both where they were.
  booking.m_pendingPeriodLock = true;
  foundation::CDate cashLock = CashLockFor(booking);
  if (cashLock.IsEmpty() || values.cashLockUntil > cashLock) cashLock = values.cashLockUntil;
  booking.m_pendingCashLock = cashLock;

  booking.m_renumber = values.renumber;
  if (changed) {
    booking.m_changeDate.SetToday();
    SetBookChanged();
  }
  // A marker or another document is no change of the booking's values, but
  // it is written into the book, so the exit backup must save it.
  if (booking.m_marking != oldMarking || booking.m_documentName != oldDocument) SetBookChanged();
}

}  // namespace

bool EditWithDialog(CBuchung& booking, void* parent, int32_t viewAccount,
                    const StoreBookingFunction& store) {
  if (booking.GetRecordId() != 0 && IsLocked(booking)) return false;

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
  // -21.474.836,48 has no absolute in 32 bits: it goes as it is, and the
  // dialog shows it and refuses it on OK rather than store it a cent less.
  values.amount = booking.m_amount == INT32_MIN ? INT32_MIN : std::abs(booking.m_amount);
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

  bool stored = false;
  // A stored booking is saved as what the user changed against what the
  // dialog showed (StoreEditedBooking): another program's save of other
  // fields meanwhile stays, and fields it changed as well are told, with
  // the dialog kept open; from then on they count as seen as the book held
  // them, so that another OK writes the entry over them.
  // (A caller that changed the booking before, as the card its marking,
  // gives the version it showed.)
  auto seen = booking.m_seenVersion;
  if (!seen && booking.GetRecordId() != 0) seen = std::make_shared<const CBuchung>(booking);
  if (store) {
    // Each OK takes the values into a fresh copy of the booking; only a
    // stored one comes back, so a refused try leaves nothing half taken.
    values.store = [&booking, &store, &stored, &seen,
                    original = booking](const BookingDialogValues& taken) {
      CBuchung trial = original;
      TakeDialogValues(trial, taken);
      trial.m_seenVersion = seen;
      if (!store(trial)) {
        if (trial.m_seenVersion) seen = trial.m_seenVersion;
        return false;
      }
      booking = trial;
      booking.m_seenVersion.reset();
      stored = true;
      return true;
    };
  }
  if (!BookingDialogs().RunBookingDialog(parent, values)) {
    booking.m_splitAmount = values.splitAmount;
    return false;
  }
  if (stored) return true;
  TakeDialogValues(booking, values);
  // A dialog that ended without storing leaves the store to this call.
  if (!store) return true;
  booking.m_seenVersion = seen;
  const bool done = store(booking);
  booking.m_seenVersion.reset();
  return done;
}

bool ShowWithDialog(CBuchung& booking, void* parent, int32_t viewAccount,
                    const StoreBookingFunction& store) {
  CBuchungInfo info;
  FillBuchungInfo(booking, viewAccount, info);
  int32_t marking = booking.m_marking;
  const bool edit = BookingDialogs().RunBookingCard(parent, info, DocumentPathOf(booking), marking);
  const bool markingChanged = marking != booking.m_marking;
  // The edit writes the card's marking as a change of the user's too.
  if (edit && booking.GetRecordId() != 0) {
    booking.m_seenVersion = std::make_shared<const CBuchung>(booking);
  }
  booking.m_marking = marking;
  // The edit stores through `store` itself, with the card's marking among
  // the dialog's values.
  const bool edited = edit && EditWithDialog(booking, parent, 0, store);
  booking.m_seenVersion.reset();
  if (edited) return true;
  if (!markingChanged) return false;
  return !store || store(booking);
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

namespace {

constexpr unsigned kTextBookingsChangedByBoth = 33293;
constexpr unsigned kTextMultiEditFieldNames = 33294;
// Bookings named one by one in the message; the rest are counted.
constexpr size_t kBookingsNamed = 10;

// The line of a booking whose `fields` another program changed as well:
// the booking and what it holds now (`stored`) in each of them.
std::string ChangedByBothLine(const CBuchung& stored, const std::vector<int>& fields) {
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextMultiEditFieldNames), "|");
  // The booking dialog's field that each field of the multi-edit is.
  static constexpr BookingField kAsBookingField[] = {
      kFieldBookingAccount, kFieldVatRate, kFieldEuCountry, kFieldMarking, kFieldDocument};
  std::string line = DescribeBooking(stored);
  for (size_t i = 0; i < fields.size(); ++i) {
    const int field = fields[i];
    const std::string value =
        field >= 0 && field < static_cast<int>(std::size(kAsBookingField))
            ? BookingFieldValue(kAsBookingField[field], stored)
            : std::string();
    line += (i == 0 ? " – " : "; ") + names.GetAt(field);
    if (!value.empty()) line += ": " + value;
  }
  return foundation::EscapeMarkup(line);
}

// A booking of the selection, as the dialog was given it (`seen`) and as
// the book holds it now (`stored`; none: another program deleted it).
struct SelectedBooking {
  CBuchung seen;
  std::optional<CBuchung> stored;
};

// Writes the entry of `dialog` into the bookings of `selection`, each in
// its version as the book holds it now; `written` counts those rewritten,
// and a document copied in for all of them is noted in `sharedCopy`
// (`copyStored`: a booking names it). Nothing is written, and false keeps
// the dialog open, when the account chosen for the bookings is gone or
// held, when the closing lock as the book holds it now forbids changing
// one of them, when the bookings could not all be read, or when another program
// changed a field the entry writes in one of them to another value since
// the dialog was given it: that is told (the bookings, the fields and what
// they hold now), and those bookings count as seen as they are now, so that
// another OK writes the entry over that. True once the bookings were
// written; those left as they were (deleted meanwhile, refused) are named.
bool WriteSeveralBookings(IBookingMultiEditDialog& dialog, std::vector<SelectedBooking>& selection,
                          int& written, std::string& sharedCopy, bool& copyStored) {
  // Declared first, so that what is left undone is shown once the holds
  // below are let go: no other program waits while the user reads.
  UnchangedRecords unchanged;
  std::string changedByBothText;
  const bool stored = [&] {
    // The lock as the book holds it now, held while the bookings are
    // rewritten: one another program switched on or moved while the dialog
    // was open refuses the bookings it holds, and one it switches on now
    // waits.
    SettingsHold settings(SettingsHold::kToDecide);
    if (!settings.Held()) return false;
    foundation::CMyDWordArray ids;
    for (const SelectedBooking& selected : selection) {
      ids.Add(static_cast<uint32_t>(selected.seen.GetRecordId()));
    }
    if (CheckBookingsLocked(ids)) return false;
    // An account chosen for the bookings stays while they move to it:
    // another program's delete or renumbering of it waits, and is refused
    // past the wait, so no booking is left on a number it has given up.
    BookingAccountHolds accounts;
    if (!accounts.Admit(dialog.ChosenBookingAccount())) return false;
    std::unordered_map<int32_t, size_t> indexOf;
    for (size_t i = 0; i < selection.size(); ++i) {
      selection[i].stored.reset();
      indexOf.emplace(selection[i].seen.GetRecordId(), i);
    }
    CBuchung booking;
    while (booking.ReadNext()) {
      const auto found = indexOf.find(booking.GetRecordId());
      if (found != indexOf.end()) selection[found->second].stored = booking;
    }
    if (!WalkWasWhole(booking)) return false;
    // A field both changed is told before anything is written.
    std::string lines;
    size_t told = 0;
    for (SelectedBooking& selected : selection) {
      if (!selected.stored) continue;
      const std::vector<int> fields = dialog.FieldsChangedByBoth(selected.seen, *selected.stored);
      if (fields.empty()) continue;
      if (++told <= kBookingsNamed) lines += "<br>" + ChangedByBothLine(*selected.stored, fields);
      selected.seen = *selected.stored;
    }
    if (told > 0) {
      if (told > kBookingsNamed) {
        std::string more;
        foundation::FormatTranslatedString(more, kMoreRecordsLine,
                                           static_cast<int>(told - kBookingsNamed));
        lines += "<br>" + more;
      }
      foundation::FormatTranslatedString(changedByBothText, kTextBookingsChangedByBoth, lines);
      return false;
    }
    for (SelectedBooking& selected : selection) {
      if (!selected.stored) {
        unchanged.NoteReason(DescribeBooking(selected.seen), kDeletedMeanwhileReason);
        continue;
      }
      // A booking another program saves between the look and the write gets
      // the chosen fields in its newer version, unless it changed one of
      // them too.
      CBuchung target = *selected.stored;
      bool changedByBoth = false;
      // A booking the change would put into a locked period (onto the cash
      // account while the daily cash lock holds it) keeps its values, named.
      bool locked = false;
      // A booking left as it was is named as it was loaded last (another
      // program's version), not with the fields it did not get.
      std::string lastLoaded = DescribeBooking(target);
      auto apply = [&](CBuchung& now) {
        lastLoaded = DescribeBooking(now);
        locked = false;
        changedByBoth = !dialog.FieldsChangedByBoth(selected.seen, now).empty();
        if (changedByBoth) return false;
        const CBuchung before = now;
        if (!dialog.ApplyToBooking(now)) return false;
        if (!now.m_documentChange.copy.empty()) {
          sharedCopy = std::exchange(now.m_documentChange.copy, {});
        }
        if (GetBookingLockDate(now).IsEmpty()) return true;
        locked = true;
        now = before;
        return false;
      };
      const ChangeOutcome outcome = ChangeRecord(target, apply);
      if (changedByBoth) {
        unchanged.NoteReason(lastLoaded, kChangedBeforeReason);
      } else if (locked) {
        unchanged.NoteReason(lastLoaded, kLockedByTheChangeReason);
      } else if (outcome == ChangeOutcome::kGone) {
        unchanged.NoteReason(DescribeBooking(selected.seen), kDeletedMeanwhileReason);
      } else if (outcome != ChangeOutcome::kNotNeeded && outcome != ChangeOutcome::kWritten) {
        unchanged.Note(outcome, lastLoaded);
      }
      const bool done = outcome == ChangeOutcome::kWritten;
      if (done && !sharedCopy.empty() && target.m_documentName == sharedCopy) copyStored = true;
      if (outcome != ChangeOutcome::kNotNeeded) SettleDocumentChange(target, done);
      if (done) ++written;
    }
    return true;
  }();
  if (!changedByBothText.empty()) {
    foundation::UserInterface().ShowMessage(changedByBothText, foundation::kMbIconWarning);
  }
  return stored;
}

}  // namespace

bool EditSeveralBookings(const foundation::CMyDWordArray& ids, void* parent) {
  if (ids.empty() || CheckBookingsLocked(ids)) return false;
  std::unique_ptr<IBookingMultiEditDialog> dialog = BookingDialogs().CreateMultiEditDialog(parent);
  if (!dialog) return false;
  std::vector<SelectedBooking> selection;
  CBuchung booking;
  while (booking.ReadNext()) {
    if (ids.Find(static_cast<uint32_t>(booking.GetRecordId())) < 0) continue;
    dialog->AddBooking(booking);
    selection.push_back({booking, std::nullopt});
  }
  // The dialog would offer part of the selection as all of it.
  if (!WalkWasWhole(booking)) return false;
  // Another program deleted them all since they were listed: nothing to edit.
  if (selection.empty()) {
    ShowStoreWriteMessage(kStoreWriteGoneMessage);
    return false;
  }
  // A new document is copied in once and shared by the whole run: it goes
  // after the run when no booking could be stored with it.
  int written = 0;
  std::string sharedCopy;
  bool copyStored = false;
  dialog->Run(
      [&] { return WriteSeveralBookings(*dialog, selection, written, sharedCopy, copyStored); });
  if (!sharedCopy.empty() && !copyStored) RemoveDocument(sharedCopy);
  if (written > 0) SetBookChanged();
  return written > 0;
}

}  // namespace data
