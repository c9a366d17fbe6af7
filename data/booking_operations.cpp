#include "data/booking_operations.h"
#include "data/store_write_check.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
  bool written = false;
  {
    // The lock as the book holds it now, held until the booking and the
    // lock dates it moves are written: a lock another program switched on
    // or moved since the dialog checked the booking refuses the write, and
    // one it switches on now waits for it. Held shared with other
    // programs' writes unless the booking moves a lock date.
    SettingsHold settings(SettingsUseForWriteOf(booking));
    if (!HoldSettingsForWriteOf(settings, booking) || WriteIsLocked(booking)) {
      SettleDocumentChange(booking, false);
      return false;
    }
    {
      // The accounts the booking is put on stay while it is written; one
      // another program deleted or renumbered since the dialog checked the
      // booking refuses the write (the user is told by `accounts`).
      BookingAccountHolds accounts(store);
      if (!accounts.AdmitWrite(booking)) {
        SettleDocumentChange(booking, false);
        return false;
      }
      written =
          booking.GetRecordId() == 0 ? store.InsertRecord(booking) : store.UpdateRecord(booking);
    }
    SettleDocumentChange(booking, written);
  }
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
  if (store) {
    // Each OK takes the values into a fresh copy of the booking; only a
    // stored one comes back, so a refused try leaves nothing half taken.
    values.store = [&booking, &store, &stored,
                    original = booking](const BookingDialogValues& taken) {
      CBuchung trial = original;
      TakeDialogValues(trial, taken);
      if (!store(trial)) return false;
      booking = trial;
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
  if (store) return store(booking);
  return true;
}

bool ShowWithDialog(CBuchung& booking, void* parent, int32_t viewAccount,
                    const StoreBookingFunction& store) {
  CBuchungInfo info;
  FillBuchungInfo(booking, viewAccount, info);
  int32_t marking = booking.m_marking;
  const bool edit = BookingDialogs().RunBookingCard(parent, info, DocumentPathOf(booking), marking);
  const bool markingChanged = marking != booking.m_marking;
  booking.m_marking = marking;
  // The edit stores through `store` itself, with the card's marking among
  // the dialog's values.
  if (edit && EditWithDialog(booking, parent, 0, store)) return true;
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
constexpr unsigned kTextMarkingBase = 4520;
// Bookings named one by one in the message; the rest are counted.
constexpr size_t kBookingsNamed = 10;

// The line of a booking whose `fields` another program changed as well:
// the booking and what it holds now (`stored`) in each of them.
std::string ChangedByBothLine(const CBuchung& stored, const std::vector<int>& fields) {
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextMultiEditFieldNames), "|");
  std::string line = DescribeBooking(stored);
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string value;
    switch (fields[i]) {
      case kMultiEditAccount:
        value = FormatAccountWithName(stored.m_bookingAccount);
        break;
      case kMultiEditVatRate:
        value = foundation::FormatAmount(stored.m_vatRate, "%");
        break;
      case kMultiEditEuCountry:
        value = FormatEuCountryName(stored.m_euCountry);
        break;
      case kMultiEditMarking:
        if (stored.m_marking >= kMarkingNone && stored.m_marking <= kMarkingBlue) {
          value = foundation::ConstructTranslatedString(kTextMarkingBase +
                                                        static_cast<unsigned>(stored.m_marking));
        }
        break;
      case kMultiEditDocument:
        if (!stored.m_documentName.empty()) value = "'" + stored.m_documentName + "'";
        break;
      default:
        break;
    }
    line += (i == 0 ? " – " : "; ") + names.GetAt(fields[i]);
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
