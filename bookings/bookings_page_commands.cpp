// The commands of the bookings page: entering, editing, showing, deleting,
// copying, pasting and marking bookings, receipts and documents, the
// opening balance, printing, the CSV export and the column settings.
#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "bookings/bookings_page.h"
#include "bookings/bookings_page_print.h"
#include "bookings/core/bookings_page_state.h"
#include "bookings/core/opening_balance.h"
#include "bookings/dialog_helpers.h"
#include "bookings/opening_balance_dlg.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_account_holds.h"
#include "data/booking_documents.h"
#include "data/booking_lock.h"
#include "data/booking_numbers.h"
#include "data/booking_operations.h"
#include "data/booking_text.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/receipt_handoff.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "data/vat_rate.h"
#include "foundation/file_helpers.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/unicase.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"

namespace bookings {
namespace {

constexpr unsigned kIdsBankAccountName = 298;
constexpr unsigned kIdsCreateFinanceAccount = 402;
constexpr unsigned kStyleOkCancelQuestion = foundation::kMbOkCancel | foundation::kMbIconQuestion;
constexpr int kAnswerOk = 1;
// Up to this many selected rows are deleted one by one; more rebuild.
constexpr size_t kDeleteRowByRowLimit = 11;
constexpr unsigned kTextCopiesNotRated = 33230;
// Copies a message names one by one; more are cut to "...".
constexpr size_t kListedCopies = 10;

int32_t PageAccount() { return GetBookingsPageValues().pageAccount; }

bool LoadBooking(data::CBuchung& booking, uint32_t id) {
  return id != 0 && data::GetBookStore().LoadRecord(booking, static_cast<int32_t>(id));
}

foundation::CMyDWordArray UniqueIds(const std::vector<uint32_t>& ids, bool withZero) {
  foundation::CMyDWordArray unique;
  for (uint32_t id : ids) {
    if ((id != 0 || withZero) && unique.Find(id) < 0) unique.Add(id);
  }
  return unique;
}

// A copy of `source` made for the page account: turned round when the page
// account is its booking account.
void TurnToPageSide(data::CBuchung& copy, const data::CBuchung& source, int32_t page) {
  if (copy.m_bookingAccount == page) {
    copy.m_bookingAccount = source.m_financeAccount;
    copy.m_amount = -source.m_amount;
  }
  copy.m_financeAccount = page;
}

// Message 33230 naming the copied bookings left out for their VAT rate;
// nothing when there are none.
void ShowCopiesNotRated(const std::vector<data::CBuchung>& sources) {
  if (sources.empty()) return;
  std::string list;
  for (size_t i = 0; i < sources.size() && i < kListedCopies; ++i) {
    if (!list.empty()) list += "<br>";
    list += foundation::EscapeMarkup(data::DescribeBooking(sources[i]) + ": " +
                                     data::VatRateText(sources[i].m_vatRate));
  }
  if (sources.size() > kListedCopies) list += "<br>...";
  std::string text;
  foundation::FormatTranslatedString(text, kTextCopiesNotRated,
                                     data::VatRateText(data::kMinVatRate),
                                     data::VatRateText(data::kMaxVatRate), list);
  foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
}

}  // namespace

void CBuchenDlg::ShowStoredBooking(const data::CBuchung& booking, bool isNew, int32_t oldYmd) {
  if (booking.m_renumber && data::IncrementLaterDocumentNumbers(booking.GetRecordId()) > 0) {
    if (controls::MovePeriodToMonthOf(booking.m_date)) UpdatePeriodHeader();
    RebuildList();
    UpdateBalancesAndTotals();
    SelectBookingLater(booking.GetRecordId());
    return;
  }
  const int row =
      List() ? List()->Table().FindRowByItemData(static_cast<uint32_t>(booking.GetRecordId())) : -1;
  if (isNew || row < 0) {
    InsertBookingRow(booking);
  } else if (booking.m_date.GetYmdValue() != oldYmd) {
    List()->DeleteRow(row);
    InsertBookingRow(booking);
  } else {
    SetRowTexts(booking, row);
    UpdateBalancesAndTotals();
  }
}

bool CBuchenDlg::EnsureBankAccount() {
  SelectPageAccount();
  if (PageAccount() != 0) return true;
  if (ShowMessageId(kIdsCreateFinanceAccount, kStyleOkCancelQuestion) != kAnswerOk) return false;
  data::CKonto account;
  account.m_name = foundation::ConstructTranslatedString(kIdsBankAccountName);
  account.m_kind = data::kKindFinance;
  account.m_kindFixed = 1;
  if (!account.EditWithDialog()) return false;
  if (!data::CheckStoreWrite(data::GetBookStore().InsertRecord(account))) return false;
  data::GetAccountCache().AddAccount(account);
  SelectPageAccount();
  BookingsPageValues& values = GetBookingsPageValues();
  values.pageAccount = account.m_number;
  values.lastBankAccount = account.m_number;
  UpdatePeriodHeader();
  RebuildList();
  UpdateBalancesAndTotals();
  return true;
}

void CBuchenDlg::OnNewBooking() {
  if (Mode() == kModeBankBook && PageAccount() == 0) {
    const bool ready = EnsureBankAccount();
    UpdateAccountHeader();
    if (!ready) return;
  }
  BookingsPageValues& values = GetBookingsPageValues();
  const int32_t page = PageAccount();
  data::CBuchung booking;
  booking.m_splitAmount = values.splitRemainder;
  booking.m_date.SetToday();
  booking.m_financeAccount = page;
  while (data::EditWithDialog(booking, this, page, data::StoreEditedBooking)) {
    values.splitRemainder = booking.m_splitAmount;
    ShowStoredBooking(booking, true, 0);

    int32_t rest = booking.m_splitAmount;
    std::string document;
    if (rest > 0) {
      rest = RemainingSplit(rest, booking.m_amount);
      if (rest > 0) document = booking.m_documentName;
    }
    const foundation::CDate date = booking.m_date;
    const int32_t contra = booking.m_bookingAccount;
    const int32_t number = booking.m_documentNumber;
    const int32_t rate = booking.m_vatRate;
    const bool expense = booking.m_amount < 0;
    booking = data::CBuchung();
    booking.m_financeAccount = page;
    booking.m_date = date;
    if (rest > 0) {
      booking.m_bookingAccount = contra;
      booking.m_vatRate = rate;
      booking.m_documentNumber = number;
      booking.m_amount = expense ? -rest : rest;
      booking.m_splitAmount = rest;
      booking.m_documentName = document;
    }
  }
  values.splitRemainder = booking.m_splitAmount;
}

void CBuchenDlg::OnEditBookings() {
  const std::vector<uint32_t> ids = SelectedIds();
  if (ids.empty()) return;
  if (ids.size() == 1) {
    if (ids[0] == 0) {
      ui::PostCommand(this, kCmdOpeningBalance);
      return;
    }
    data::CBuchung booking;
    if (!LoadBooking(booking, ids[0])) return;
    const int32_t oldYmd = booking.m_date.GetYmdValue();
    if (!data::EditWithDialog(booking, this, PageAccount(), data::StoreEditedBooking)) return;
    ShowStoredBooking(booking, false, oldYmd);
    return;
  }
  const foundation::CMyDWordArray unique = UniqueIds(ids, true);
  if (!data::EditSeveralBookings(unique, this)) return;
  RebuildList();
  UpdateBalancesAndTotals();
  // The opening-balance row (id 0) stays unselected.
  foundation::CMyDWordArray bookingIds = unique;
  bookingIds.RemoveValue(0);
  controls::SelectIds(List(), bookingIds);
}

void CBuchenDlg::OnShowBooking() {
  const int first = FirstSelectedRow();
  if (first < 0) return;
  const uint32_t id = List()->GetItemData(first);
  if (id == 0) {
    ui::PostCommand(this, kCmdOpeningBalance);
    return;
  }
  data::CBuchung booking;
  if (!LoadBooking(booking, id)) return;
  const int32_t oldYmd = booking.m_date.GetYmdValue();
  if (!data::ShowWithDialog(booking, this, PageAccount(), data::StoreEditedBooking)) return;
  ShowStoredBooking(booking, false, oldYmd);
}

void CBuchenDlg::OnDeleteBookings() {
  const std::vector<uint32_t> ids = SelectedIds();
  if (ids.empty()) return;
  // The bookings are loaded before the question and deleted as the user saw
  // them: one another program saved while the question was open stays.
  const std::vector<int32_t> gone = data::AskAndDeleteBookings(UniqueIds(ids, false));
  if (gone.empty()) return;
  if (ids.size() < kDeleteRowByRowLimit) {
    controls::DeleteRowsOfIds(List(), gone);
  } else {
    RebuildList();
  }
  UpdateBalancesAndTotals();
}

void CBuchenDlg::OnCopyBookings() {
  foundation::CMyDWordArray& copied = foundation::CopiedBookingIds();
  copied = UniqueIds(SelectedIds(), false);
}

void CBuchenDlg::OnPasteBookings() {
  if (foundation::CopiedBookingIds().GetCount() >= 2) {
    PasteSeveralBookings();
    return;
  }
  const int32_t page = PageAccount();
  data::CBuchung copy;
  data::CBuchung source;
  if (LoadBooking(source, foundation::GetFirstCopiedBookingId())) {
    data::CopyAsTemplate(copy, source);
    TurnToPageSide(copy, source, page);
  }
  copy.m_financeAccount = page;
  copy.m_date.SetToday();
  // No copy is offered with a number that may be taken already.
  if (copy.m_documentNumber > 0 && !data::MakeDocumentNumberUnique(copy)) return;
  if (!data::EditWithDialog(copy, this, 0, data::StoreEditedBooking)) return;
  ShowStoredBooking(copy, true, 0);
}

void CBuchenDlg::PasteSeveralBookings() {
  const int32_t page = PageAccount();
  const foundation::CMyDWordArray& copied = foundation::CopiedBookingIds();
  foundation::CDate monthOf = foundation::GetSharedPeriod().m_dateFrom;
  if (monthOf.IsEmpty()) monthOf.SetToday();
  foundation::CDate today;
  today.SetToday();

  std::vector<data::CBuchung> copies;
  // Bookings an earlier version stored with a VAT rate no VAT rate can be:
  // their copies are left out (named), as no dialog checks them.
  std::vector<data::CBuchung> unrated;
  // The booking holding the highest number the copies are numbered after,
  // named when too few numbers follow it.
  std::optional<data::CBuchung> highest;
  const auto noteHighest = [&highest](const data::CBuchung& booking) {
    if (booking.m_documentNumber > 0 &&
        (!highest || booking.m_documentNumber > highest->m_documentNumber)) {
      highest = booking;
    }
  };
  data::CBuchung source;
  while (source.ReadNext()) {
    if (copied.Find(static_cast<uint32_t>(source.GetRecordId())) < 0) continue;
    if (!data::IsVatRate(source.m_vatRate)) {
      unrated.push_back(source);
      continue;
    }
    noteHighest(source);
    data::CBuchung copy;
    data::CopyAsTemplate(copy, source);
    TurnToPageSide(copy, source, page);
    copy.m_date = MoveIntoMonth(source.m_date, monthOf);
    copy.m_entryDate = today;
    copies.push_back(copy);
  }
  // Part of the copied bookings is not pasted as if it were all.
  if (!data::WalkWasWhole(source)) return;
  // Copies are new bookings: none goes into a locked period, as the book
  // holds the lock while they are stored (another program may have
  // switched it on since this one read it).
  data::SettingsHold settings(data::SettingsHold::kToDecide);
  if (!settings.Held() || data::AnyLocked(copies)) return;

  // The numbered copies take the next numbers of the page account in the
  // month's numbering period (above their own numbers too), in storing
  // order. They are found before anything is stored: a number from part of
  // the book may be taken already, so then nothing is pasted.
  int32_t next = 0;
  int32_t numbered = 0;
  for (const data::CBuchung& copy : copies) {
    next = std::max(next, copy.m_documentNumber);
    if (copy.m_documentNumber > 0) ++numbered;
  }
  if (next > 0) {
    const int scope = data::GetOptionCache().GetInt(data::kOptDocumentNumbering, 1);
    data::CBuchung booking;
    while (booking.ReadNext()) {
      if (booking.m_financeAccount != page && booking.m_bookingAccount != page) continue;
      if (booking.m_documentNumber <= 0) continue;
      if (scope >= 1 && booking.m_date.GetYear() != monthOf.GetYear()) continue;
      if (scope == 2 && booking.m_date.GetMonth() != monthOf.GetMonth()) continue;
      next = std::max(next, booking.m_documentNumber);
      noteHighest(booking);
    }
    if (!data::WalkWasWhole(booking)) return;
    // No number follows the highest one: the copies are not pasted with
    // numbers beyond it.
    if (next > data::kMaxDocumentNumber - numbered) {
      foundation::UserInterface().ShowMessage(
          data::NumberAtLimitMessage(*highest, data::kBookingsNotPasted),
          foundation::kMbIconWarning);
      return;
    }
    ++next;
  }

  data::StoreWriteFailures failures;
  // The accounts the copies are put on stay while they are written: a copy
  // on an account another program deleted or renumbered since the chart
  // was read is left out (named).
  data::BookingAccountHolds accounts;
  std::vector<int32_t> stored;
  for (data::CBuchung& copy : copies) {
    const bool numbered = copy.m_documentNumber > 0;
    if (numbered) copy.m_documentNumber = next;
    if (!accounts.AdmitWrite(copy)) continue;
    if (!failures.Check(data::GetBookStore().InsertRecord(copy))) continue;
    if (numbered) ++next;
    stored.push_back(copy.GetRecordId());
    InsertBookingRow(copy);
  }
  accounts.Finish();
  ShowCopiesNotRated(unrated);

  UpdateBalancesAndTotals();
  std::vector<uint32_t> storedIds;
  for (int32_t id : stored) {
    if (id != 0) storedIds.push_back(static_cast<uint32_t>(id));
  }
  controls::SelectIds(List(), storedIds);
}

void CBuchenDlg::OnPrintReceipt() {
  const int first = FirstSelectedRow();
  if (first < 0) return;
  data::CBuchung booking;
  if (!LoadBooking(booking, List()->GetItemData(first))) return;
  m_nReceiptBooking = booking.GetRecordId();
  QPointer<CBuchenDlg> page(this);
  data::CreateReceipt(booking, [page](int command) {
    // Told on the watcher thread: the command runs on the UI thread.
    QMetaObject::invokeMethod(
        qApp,
        [page, command] {
          if (page) page->OnCommand(static_cast<unsigned>(command));
        },
        Qt::QueuedConnection);
  });
}

void CBuchenDlg::OnReceiptReturned() {
  if (data::GetExternalProgramRunState().running.load() != 0) return;
  const std::string path = data::ReadReceiptPdfPath();
  if (path.empty()) return;
  data::CBuchung booking;
  if (!LoadBooking(booking, static_cast<uint32_t>(m_nReceiptBooking))) return;
  if (!data::IsPlainDocumentName(foundation::GetFileNameFromPath(path))) return;
  // The same road as the booking dialog: the old document goes only once
  // the booking names the new one in the book.
  if (!data::ChangeDocument(booking, path) || !booking.m_documentChange.pending) return;
  if (!data::StoreEditedBooking(booking)) return;
  const int row = List()->Table().FindRowByItemData(static_cast<uint32_t>(booking.GetRecordId()));
  if (row >= 0) SetRowTexts(booking, row);
}

void CBuchenDlg::OnShowDocument() {
  const int first = FirstSelectedRow();
  if (first < 0) return;
  data::CBuchung booking;
  if (LoadBooking(booking, List()->GetItemData(first))) data::ShowDocument(booking, this);
}

void CBuchenDlg::OnMarkBookings() {
  bool on = false;
  bool any = false;
  for (int row = 0; row < List()->GetItemCount(); ++row) {
    if (!List()->IsRowSelected(row)) continue;
    any = true;
    if (List()->Table().GetRowColor(row) == 0xFFFFFF) on = true;
  }
  if (!any) return;
  bool changed = false;
  // A booking another program saves meanwhile is marked in its newer
  // version; one left as it was is named once.
  auto setMark = [on](data::CBuchung& booking) { return data::MarkByAccountKind(booking, on); };
  data::UnchangedRecords unchanged;
  for (int row = 0; row < List()->GetItemCount(); ++row) {
    if (!List()->IsRowSelected(row)) continue;
    data::CBuchung booking;
    if (!LoadBooking(booking, List()->GetItemData(row))) continue;
    const data::ChangeOutcome outcome = data::ChangeRecord(booking, setMark);
    if (outcome != data::ChangeOutcome::kWritten) {
      unchanged.Check(outcome, [&] { return data::DescribeBooking(booking); });
      continue;
    }
    SetRowTexts(booking, row);
    changed = true;
  }
  if (changed) UpdateBalancesAndTotals();
}

void CBuchenDlg::OnOpeningBalance() {
  // The dialog shows the bookings before the period, from the whole list.
  if (!ListIsWhole()) return;
  const int32_t page = PageAccount();
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(page);
  if (index < 0) return;
  const int32_t recordId = cache.GetAt(index).recordId;
  data::CKonto account;
  if (!data::GetBookStore().LoadRecord(account, recordId)) return;
  // The opening balance carries into every locked balance after it.
  if (data::IsDateLocked(m_model.OpeningBalanceDate(), page, page)) return;
  SaldoDlg dialog(this);
  dialog.m_openingDate = m_model.OpeningBalanceDate();
  dialog.m_periodStart = m_model.DayBeforePeriod();
  dialog.m_nAccount = page;
  dialog.m_nBalance = account.m_openingBalance;
  dialog.m_nBookingsBefore = m_model.CarriedBalance() - account.m_openingBalance;
  // Written at OK as the book holds the lock, the cash account and the
  // bookings then: another program may have switched the lock on, made this
  // account the cash account (whose opening balance is not negative) or
  // booked before its first booking while the dialog was open. A refusal
  // keeps the dialog open with the entry.
  dialog.m_store = [&] {
    data::SettingsHold settings(data::SettingsHold::kToDecide);
    if (!settings.Held() || OpeningBalanceRefused(page, dialog.m_nBalance)) return false;
    if (!data::LoadRecordToChange(account, recordId)) return false;
    if (dialog.m_nBalance == account.m_openingBalance) return true;
    account.m_openingBalance = dialog.m_nBalance;
    return data::CheckRecordWrite(data::GetBookStore().UpdateRecord(account), account);
  };
  if (dialog.DoModal() != ui::kIdOk) return;
  const int again = cache.FindByNumber(page);
  if (again >= 0) cache.GetAt(again).openingBalance = dialog.m_nBalance;
  RebuildList();
  UpdateBalancesAndTotals();
}

void CBuchenDlg::PrintPage(bool withDocuments) {
  IBookingsPrintOutput* output = GetBookingsPrintOutput();
  if (!output || !ListIsWhole()) return;
  const int32_t page = PageAccount();
  const foundation::CPeriod& period = foundation::GetSharedPeriod();
  const std::string heading = PrintHeading(page, period, data::GetBookFileTitle());
  List()->m_strPrintNote = CashLockPrintNote(page, period);
  printing::LayOutListForPrint(*output, *List(), heading, m_model.TextColumn(),
                               printing::ListPrintMargins());
  if (withDocuments) printing::AddBookingDocuments(*output, controls::ListedIds(List()), true);
  output->ShowPrintPage(this, List()->PrintNarrowedInPortrait());
}

void CBuchenDlg::ExportPage() {
  if (!ListIsWhole()) return;
  controls::ExportListAsCsv(*List(), PageAccountName(PageAccount()) + ".csv");
}

void CBuchenDlg::OnToggleColumn(unsigned command) {
  foundation::CStammdaten settings;
  switch (command) {
    case kCmdToggleDocumentColumn:
      m_nShowDocument = !m_nShowDocument;
      settings.PutGlobalInt("ColBeleg", m_nShowDocument);
      break;
    case ui::kCmdToggleNetColumns:
      if (!m_nUsesVat) return;
      m_nShowNet = !m_nShowNet;
      settings.PutGlobalInt("ColNetto", m_nShowNet);
      break;
    case kCmdToggleTextColumn:
      m_nShowText = !m_nShowText;
      settings.PutGlobalInt("ColText", m_nShowText);
      break;
    case kCmdToggleShortDate: {
      m_nShortDate = !m_nShortDate;
      settings.PutGlobalInt("ShortDate", m_nShortDate);
      const int width = m_nShortDate ? 8 : 13;
      m_widths.SetWidth(kColDate, width);
      m_model.SetSettings(
          {m_nUsesVat, m_nCostColumn, m_nShowDocument, m_nShortDate, m_nShowText, m_nShowNet});
      if (List()) List()->SetColumnCharWidths(m_model.TextColumn(), m_widths.Shown().data());
      RebuildList();
      UpdateBalancesAndTotals();
      return;
    }
    default:
      return;
  }
  SetupColumns();
  RebuildList();
  UpdateBalancesAndTotals();
}

void CBuchenDlg::OnSelectBooking() {
  if (m_nRecordToSelect == 0 || !List()) return;
  const int row = List()->Table().FindRowByItemData(static_cast<uint32_t>(m_nRecordToSelect));
  if (row >= 0) SelectOnly(row);
  m_nRecordToSelect = 0;
}

}  // namespace bookings
