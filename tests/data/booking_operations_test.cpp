// The booking dialog round trip, the booking card, documents in printouts,
// templates and the multi-edit of bookings.
#include "data/booking_operations.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "data/booking_lock.h"
#include "data/booking_numbers.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/delayed_save.h"
#include "tests/support/deleted_or_saved_anew.h"
#include "tests/support/foreign_lock.h"

namespace data::test {
namespace {

using taldor::test::ForeignLock;

class BookingOperationsTest : public BookingBookTest {};

TEST_F(BookingOperationsTest, DialogGetsTheBookingAndOkTakesTheValues) {
  CBuchung booking = Store(kCash, kOffice, -2380, Date(3, 2, 2024), 4);
  booking.m_vatRate = 1900;
  booking.m_euCountry = 2;
  booking.m_marking = kMarkingBlue;
  booking.m_splitAmount = 50;
  booking.m_createRule = 1;
  SetBankEntryFlag(1);
  dialogs_.booking = [](BookingDialogValues& v) {
    v.text = "Papier";
    v.amount = 1190;
    v.documentNumber = 9;
    v.marking = kMarkingRed;
    v.splitAmount = 70;
    v.createRule = 0;
    v.renumber = 1;
    SetEntryDirectionFlag(1);
    return true;
  };
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  const BookingDialogValues& seen = dialogs_.seen;
  EXPECT_EQ(seen.bankEntry, 1);
  EXPECT_EQ(seen.createRule, 1);
  EXPECT_EQ(seen.date, Date(3, 2, 2024));
  EXPECT_EQ(seen.documentNumber, 4);
  EXPECT_EQ(seen.vatRate, 1900);
  EXPECT_EQ(seen.text, "Buchung");
  EXPECT_EQ(seen.recordId, booking.GetRecordId());
  EXPECT_EQ(seen.financeAccount, kCash);
  EXPECT_EQ(seen.bookingAccount, kOffice);
  EXPECT_EQ(seen.amount, 2380);
  EXPECT_EQ(seen.euCountry, 2);
  EXPECT_EQ(seen.marking, kMarkingBlue);
  EXPECT_EQ(seen.splitAmount, 50);
  EXPECT_EQ(seen.documentPath, "");
  EXPECT_EQ(dialogs_.seenDirection, 1);

  EXPECT_EQ(booking.m_text, "Papier");
  EXPECT_EQ(booking.m_amount, -1190);
  EXPECT_EQ(booking.m_documentNumber, 9);
  EXPECT_EQ(booking.m_marking, kMarkingRed);
  EXPECT_EQ(booking.m_splitAmount, 70);
  EXPECT_EQ(booking.m_createRule, 0);
  EXPECT_EQ(booking.m_renumber, 1);
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(booking.m_changeDate, today);
  EXPECT_TRUE(IsBookChanged());
}

TEST_F(BookingOperationsTest, UnchangedValuesOrMarkingAloneAreNoChange) {
  CBuchung booking = Store(kCash, kRevenue, 500, Date(3, 2, 2024));
  SetBookChanged(false);
  dialogs_.booking = [](BookingDialogValues& v) {
    v.marking = kMarkingGreen;
    return true;
  };
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_marking, kMarkingGreen);
  EXPECT_EQ(booking.m_amount, 500);
  EXPECT_TRUE(booking.m_changeDate.IsEmpty());
  // The booking keeps its change date, but the marker is written into the
  // book, and the exit backup must save it.
  EXPECT_TRUE(IsBookChanged());
}

TEST_F(BookingOperationsTest, CancelKeepsTheBookingButTakesTheSplitAmount) {
  CBuchung booking = Store(kCash, kRevenue, 500, Date(3, 2, 2024));
  SetBookChanged(false);
  dialogs_.booking = [](BookingDialogValues& v) {
    v.splitAmount = 123;
    v.text = "verworfen";
    return false;
  };
  EXPECT_FALSE(EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_splitAmount, 123);
  EXPECT_EQ(booking.m_text, "Buchung");
  EXPECT_FALSE(IsBookChanged());
}

TEST_F(BookingOperationsTest, NewBookingOpensInTheLastDirection) {
  CBuchung expense = Store(kCash, kOffice, -100, Date(3, 2, 2024));
  dialogs_.booking = [](BookingDialogValues&) { return false; };
  EditWithDialog(expense, nullptr, 0);
  CBuchung fresh;
  EditWithDialog(fresh, nullptr, 0);
  EXPECT_EQ(dialogs_.seenDirection, 1);
  CBuchung income = Store(kCash, kRevenue, 100, Date(3, 2, 2024));
  EditWithDialog(income, nullptr, 0);
  EXPECT_EQ(dialogs_.seenDirection, 0);
}

TEST_F(BookingOperationsTest, TransferEditedFromTheBankBookIsTurned) {
  CBuchung transfer = Store(kCash, kBank, -5000, Date(3, 2, 2024));
  dialogs_.booking = [](BookingDialogValues&) { return true; };
  ASSERT_TRUE(EditWithDialog(transfer, nullptr, kBank));
  EXPECT_EQ(dialogs_.seen.financeAccount, kBank);
  EXPECT_EQ(dialogs_.seen.bookingAccount, kCash);
  EXPECT_EQ(dialogs_.seen.amount, 5000);
  EXPECT_EQ(dialogs_.seenDirection, 0);  // an income of the bank
  EXPECT_EQ(transfer.m_financeAccount, kBank);
  EXPECT_EQ(transfer.m_bookingAccount, kCash);
  EXPECT_EQ(transfer.m_amount, 5000);
  EXPECT_TRUE(IsBookChanged());
}

TEST_F(BookingOperationsTest, ReplacedDocumentTakesAFreeNameAndTheOldOneGoesWhenUnused) {
  MakeDocument("alt.pdf");
  MakeDocument("rechnung.pdf", "other");
  const std::string chosen = MakeDocument(BookPath("upload/rechnung.pdf"), "new");
  CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "alt.pdf");
  SetBookChanged(false);
  dialogs_.booking = [&](BookingDialogValues& v) {
    EXPECT_EQ(v.documentPath, GetDocumentFilePath("alt.pdf"));
    v.documentPath = chosen;
    return true;
  };
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_documentName, "rechnung2.pdf");
  EXPECT_TRUE(DocumentExists("rechnung2.pdf"));
  EXPECT_TRUE(DocumentExists("rechnung.pdf"));
  EXPECT_TRUE(DocumentExists("alt.pdf")) << "kept until the booking is stored";
  EXPECT_TRUE(IsBookChanged()) << "the booking names another document";
  ASSERT_TRUE(StoreEditedBooking(booking));
  EXPECT_EQ(Load(booking.GetRecordId()).m_documentName, "rechnung2.pdf");
  EXPECT_FALSE(DocumentExists("alt.pdf"));
  EXPECT_TRUE(DocumentExists("rechnung2.pdf"));
}

// Regression: a stored booking saved at the dialog's OK is written as what
// the user changed merged into the booking as the book holds it; that write
// could drop the dialog's document change, and a replaced receipt then stayed
// in the document folder, named by no booking. Now the old receipt goes
// after the OK on every road, as on the road without a merge.
TEST_F(BookingOperationsTest, AReceiptReplacedInTheDialogGoesOnEveryRoadOfTheSave) {
  const struct {
    const char* what;
    bool storedAtOk;      // the dialog's OK stores (what the user changed is merged)
    bool theyChangeText;  // another program saves the booking's text meanwhile
  } roads[] = {
      {"stored after the dialog", false, false},
      {"stored at the OK", true, false},
      {"stored at the OK into another program's save", true, true},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    SetUp();
    MakeDocument("alt.pdf");
    const std::string chosen = MakeDocument(BookPath("upload/neu.pdf"), "new");
    CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "alt.pdf");
    dialogs_.booking = [&](BookingDialogValues& v) {
      v.documentPath = chosen;
      if (road.theyChangeText) {
        CVarBase other;
        other.SetFileName(path_);
        CBuchung theirs;
        EXPECT_TRUE(other.LoadRecord(theirs, booking.GetRecordId()));
        theirs.m_text = "Ihr Text";
        EXPECT_TRUE(other.UpdateRecord(theirs));
      }
      return true;
    };
    if (road.storedAtOk) {
      ASSERT_TRUE(EditWithDialog(booking, nullptr, 0, StoreEditedBooking));
    } else {
      ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
      ASSERT_TRUE(StoreEditedBooking(booking));
    }
    const CBuchung stored = Load(booking.GetRecordId());
    EXPECT_EQ(stored.m_documentName, "neu.pdf");
    EXPECT_EQ(stored.m_text, road.theyChangeText ? "Ihr Text" : "Buchung");
    EXPECT_TRUE(DocumentExists("neu.pdf"));
    EXPECT_FALSE(DocumentExists("alt.pdf")) << "the replaced receipt is gone";
    EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  }
}

// Regression: the old receipt was deleted when the dialog was confirmed, so
// a write refused by another process holding the book left the stored
// booking naming a file that was gone.
TEST_F(BookingOperationsTest, ARefusedWriteKeepsTheOldDocumentAndDropsTheNewCopy) {
  MakeDocument("alt.pdf");
  const std::string chosen = MakeDocument(BookPath("upload/neu.pdf"), "new");
  CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "alt.pdf");
  std::unique_ptr<ForeignLock> foreign;
  dialogs_.booking = [&](BookingDialogValues& v) {
    v.documentPath = chosen;
    // The other process takes the book while the dialog is open.
    foreign = std::make_unique<ForeignLock>(GetBookStore().GetFileName());
    return true;
  };
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  ASSERT_TRUE(foreign && foreign->Locked());
  EXPECT_FALSE(StoreEditedBooking(booking));
  foreign->Release();
  EXPECT_EQ(ui_.messages.size(), 1u) << "told once";
  EXPECT_EQ(Load(booking.GetRecordId()).m_documentName, "alt.pdf");
  EXPECT_TRUE(DocumentExists("alt.pdf"));
  EXPECT_FALSE(DocumentExists("neu.pdf")) << "the copy for the refused write is gone";
  EXPECT_EQ(booking.m_documentName, "alt.pdf");
  EXPECT_TRUE(std::filesystem::exists(chosen)) << "the user's own file stays";
}

// Regression: the old receipt was deleted before the new one was copied, so
// a failed copy left the booking naming a file that did not exist.
TEST_F(BookingOperationsTest, FailedCopyIsReportedAndKeepsTheOldDocument) {
  MakeDocument("alt.pdf");
  const std::string missing = BookPath("upload/fehlt.pdf");
  CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "alt.pdf");
  dialogs_.booking = [&](BookingDialogValues& v) {
    v.documentPath = missing;
    return true;
  };
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_documentName, "alt.pdf");
  EXPECT_TRUE(DocumentExists("alt.pdf"));
  EXPECT_FALSE(DocumentExists("fehlt.pdf"));
  ASSERT_EQ(ui_.fileErrors.size(), 1u);
  EXPECT_EQ(ui_.fileErrors[0].first, missing);
  EXPECT_NE(ui_.fileErrors[0].second, 0);
}

TEST_F(BookingOperationsTest, OldDocumentStaysWhileAnotherBookingNamesIt) {
  MakeDocument("geteilt.pdf");
  CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "geteilt.pdf");
  Store(kCash, kRevenue, 200, Date(3, 2, 2024), 0, "GETEILT.pdf");
  dialogs_.booking = [](BookingDialogValues& v) {
    v.documentPath.clear();
    return true;
  };
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  ASSERT_TRUE(StoreEditedBooking(booking));
  EXPECT_EQ(booking.m_documentName, "");
  EXPECT_TRUE(DocumentExists("geteilt.pdf"));
}

TEST_F(BookingOperationsTest, RemovedDocumentIsDeleted) {
  MakeDocument("weg.pdf");
  CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "weg.pdf");
  dialogs_.booking = [](BookingDialogValues& v) {
    v.documentPath.clear();
    return true;
  };
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_documentName, "");
  EXPECT_TRUE(DocumentExists("weg.pdf")) << "kept until the booking is stored";
  ASSERT_TRUE(StoreEditedBooking(booking));
  EXPECT_FALSE(DocumentExists("weg.pdf"));
}

TEST_F(BookingOperationsTest, PathWithoutAFileNameNamesNoDocument) {
  for (const std::string& typed : {BookPath("upload/"), std::string("/tmp/..")}) {
    CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024));
    dialogs_.booking = [&](BookingDialogValues& v) {
      v.documentPath = typed;
      return true;
    };
    ASSERT_TRUE(EditWithDialog(booking, nullptr, 0)) << typed;
    EXPECT_EQ(booking.m_documentName, "") << typed;
  }
}

TEST_F(BookingOperationsTest, KeptDocumentIsNotCopiedAgain) {
  MakeDocument("da.pdf");
  CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "da.pdf");
  dialogs_.booking = [](BookingDialogValues&) { return true; };
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_documentName, "da.pdf");
  EXPECT_TRUE(DocumentExists("da.pdf"));
  EXPECT_FALSE(DocumentExists("da2.pdf"));
}

TEST_F(BookingOperationsTest, FirstConfirmedBookingStartsThePeriodLock) {
  ASSERT_TRUE(GetOptionCache().SetInt(kOptLockMode, 1));
  struct Case {
    foundation::CDate date;
    foundation::CDate lockedUntil;
  } cases[] = {
      {Date(15, 3, 2024), Date(29, 2, 2024)},
      {Date(15, 3, 2023), Date(28, 2, 2023)},
      {Date(2, 1, 2024), Date(31, 12, 2023)},
  };
  dialogs_.booking = [](BookingDialogValues&) { return true; };
  for (const Case& c : cases) {
    ASSERT_TRUE(GetOptionCache().SetInt(kOptLockedUntil, 0));
    CBuchung booking;
    booking.m_date = c.date;
    ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
    EXPECT_TRUE(GetOptionCache().GetLockedUntilDate().IsEmpty()) << "not yet stored";
    ASSERT_TRUE(StoreEditedBooking(booking));
    EXPECT_EQ(GetOptionCache().GetLockedUntilDate(), c.lockedUntil) << c.date.FormatGerman();
  }
  // Once set, the date stays.
  CBuchung later;
  later.m_date = Date(1, 8, 2024);
  ASSERT_TRUE(EditWithDialog(later, nullptr, 0));
  ASSERT_TRUE(StoreEditedBooking(later));
  EXPECT_EQ(GetOptionCache().GetLockedUntilDate(), Date(31, 12, 2023));
  // A booking stored another way starts nothing.
  ASSERT_TRUE(GetOptionCache().SetInt(kOptLockedUntil, 0));
  CBuchung imported;
  imported.m_date = Date(1, 8, 2024);
  ASSERT_TRUE(StoreEditedBooking(imported));
  EXPECT_TRUE(GetOptionCache().GetLockedUntilDate().IsEmpty());
}

// Regression: the period lock was written when the dialog was confirmed, so
// a booking the store then refused left a locked-until date for a booking
// that does not exist, and that date cannot be lowered.
TEST_F(BookingOperationsTest, ARefusedBookingLeavesThePeriodUnlocked) {
  ASSERT_TRUE(GetOptionCache().SetInt(kOptLockMode, 1));
  std::unique_ptr<ForeignLock> foreign;
  dialogs_.booking = [&](BookingDialogValues&) {
    foreign = std::make_unique<ForeignLock>(GetBookStore().GetFileName());
    return true;
  };
  CBuchung booking;
  booking.m_financeAccount = kCash;
  booking.m_bookingAccount = kRevenue;
  booking.m_amount = 100;
  booking.m_date = Date(15, 3, 2024);
  ASSERT_TRUE(EditWithDialog(booking, nullptr, 0));
  ASSERT_TRUE(foreign && foreign->Locked());
  EXPECT_FALSE(StoreEditedBooking(booking));
  foreign->Release();
  EXPECT_TRUE(GetOptionCache().GetLockedUntilDate().IsEmpty());
  EXPECT_EQ(ui_.messages.size(), 1u) << "the refusal is told once";
}

TEST_F(BookingOperationsTest, ConfirmedCashBookingMovesTheCashLock) {
  ASSERT_TRUE(GetOptionCache().SetInt(kOptCashLockStart, 20240101));
  dialogs_.booking = [](BookingDialogValues&) { return true; };
  CBuchung may = Store(kCash, kRevenue, 100, Date(10, 5, 2024));
  ASSERT_TRUE(EditWithDialog(may, nullptr, 0));
  ASSERT_TRUE(StoreEditedBooking(may));
  EXPECT_EQ(GetOptionCache().GetString(kOptCashLockedUntil), "20240509");

  // An earlier cash booking lies in the locked days: it is not stored, and
  // the lock does not move back (nor does an earlier date moved to).
  CBuchung earlier;
  earlier.m_financeAccount = kCash;
  earlier.m_date = Date(1, 5, 2024);
  ASSERT_TRUE(EditWithDialog(earlier, nullptr, 0));
  ui_.messages.clear();
  EXPECT_FALSE(StoreEditedBooking(earlier));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("09.05.2024"), std::string::npos);
  EXPECT_TRUE(MoveCashLockTo(Date(1, 5, 2024)));
  EXPECT_EQ(GetOptionCache().GetString(kOptCashLockedUntil), "20240509");
  ui_.messages.clear();

  CBuchung bank;  // a bank booking does not move it
  bank.m_financeAccount = kBank;
  bank.m_date = Date(1, 7, 2024);
  ASSERT_TRUE(EditWithDialog(bank, nullptr, 0));
  ASSERT_TRUE(StoreEditedBooking(bank));
  EXPECT_EQ(GetOptionCache().GetString(kOptCashLockedUntil), "20240509");

  CBuchung ninth = Store(kCash, kRevenue, 100, Date(9, 5, 2024));
  const int runs = dialogs_.bookingDialogRuns;
  EXPECT_FALSE(EditWithDialog(ninth, nullptr, 0));
  EXPECT_EQ(dialogs_.bookingDialogRuns, runs);
  ASSERT_FALSE(ui_.messages.empty());
  EXPECT_EQ(ui_.messages.back().second, 0x30u);
}

TEST_F(BookingOperationsTest, TheCashLockOfTheChecksMovesOnlyWithAConfirmedBooking) {
  // A bank booking on the cash account: the checks hand out the moved cash
  // lock, and only the confirmed dialog stores it.
  ASSERT_TRUE(GetOptionCache().SetInt(kOptCashLockStart, 20240101));
  ASSERT_TRUE(GetOptionCache().SetInt(kOptCashLockedUntil, 20240501));
  bool confirm = false;
  dialogs_.booking = [&](BookingDialogValues& values) {
    values.cashLockUntil = Date(9, 5, 2024);
    return confirm;
  };
  CBuchung withdrawal = Store(kBank, kCash, -5000, Date(10, 5, 2024));
  EXPECT_FALSE(EditWithDialog(withdrawal, nullptr, 0));
  EXPECT_EQ(GetOptionCache().GetString(kOptCashLockedUntil), "20240501") << "cancelled";
  confirm = true;
  EXPECT_TRUE(EditWithDialog(withdrawal, nullptr, 0));
  EXPECT_EQ(GetOptionCache().GetString(kOptCashLockedUntil), "20240501") << "not yet stored";
  ASSERT_TRUE(StoreEditedBooking(withdrawal));
  EXPECT_EQ(GetOptionCache().GetString(kOptCashLockedUntil), "20240509");
}

// Regression: a confirmed cash booking whose write another process refused
// still moved the daily cash lock, so the day stayed locked although nothing
// of it was stored.
TEST_F(BookingOperationsTest, ARefusedCashBookingLeavesTheCashLock) {
  ASSERT_TRUE(GetOptionCache().SetInt(kOptCashLockStart, 20240101));
  ASSERT_TRUE(GetOptionCache().SetInt(kOptCashLockedUntil, 20240501));
  std::unique_ptr<ForeignLock> foreign;
  dialogs_.booking = [&](BookingDialogValues&) {
    foreign = std::make_unique<ForeignLock>(GetBookStore().GetFileName());
    return true;
  };
  CBuchung may = Store(kCash, kRevenue, 100, Date(10, 5, 2024));
  ASSERT_TRUE(EditWithDialog(may, nullptr, 0));
  ASSERT_TRUE(foreign && foreign->Locked());
  EXPECT_FALSE(StoreEditedBooking(may));
  foreign->Release();
  EXPECT_EQ(GetOptionCache().GetString(kOptCashLockedUntil), "20240501");
}

TEST_F(BookingOperationsTest, CardTakesTheMarkingAndMayLeadToTheDialog) {
  MakeDocument("karte.pdf");
  CBuchung transfer = Store(kCash, kBank, -700, Date(3, 2, 2024), 0, "karte.pdf");
  dialogs_.cardMarking = kMarkingYellow;
  EXPECT_TRUE(ShowWithDialog(transfer, nullptr, kBank));
  EXPECT_EQ(dialogs_.cardInfo.financeAccount, kBank);
  EXPECT_EQ(dialogs_.cardInfo.gross, 700);
  EXPECT_EQ(dialogs_.cardPath, GetDocumentFilePath("karte.pdf"));
  EXPECT_EQ(transfer.m_marking, kMarkingYellow);
  EXPECT_EQ(dialogs_.bookingDialogRuns, 0);

  EXPECT_FALSE(ShowWithDialog(transfer, nullptr, kBank));  // same marking again

  dialogs_.cardEdit = true;
  dialogs_.booking = [](BookingDialogValues&) { return true; };
  EXPECT_TRUE(ShowWithDialog(transfer, nullptr, kBank));
  EXPECT_EQ(dialogs_.bookingDialogRuns, 1);
  EXPECT_EQ(dialogs_.seen.financeAccount, kCash);  // edited in its own orientation
}

TEST_F(BookingOperationsTest, DocumentPreviewOnlyWithADocument) {
  CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024));
  EXPECT_EQ(ShowDocument(booking, nullptr), 0);
  EXPECT_TRUE(dialogs_.previewed.empty());
  booking.m_documentName = "a.pdf";
  EXPECT_EQ(ShowDocument(booking, nullptr), 0);
  ASSERT_EQ(dialogs_.previewed.size(), 1u);
  EXPECT_EQ(dialogs_.previewed[0], GetDocumentFilePath("a.pdf"));
}

class FakePrintDocument : public IPrintDocument {
 public:
  void SetCaptionColor(uint32_t c) override { color = c; }
  bool AppendPdfFile(const std::string& p, const std::string& c, int s) override {
    path = p;
    caption = c;
    size = s;
    ++appended;
    return true;
  }
  uint32_t color = 1;
  std::string path;
  std::string caption = "unset";
  int size = 0;
  int appended = 0;
};

TEST_F(BookingOperationsTest, DocumentInPrintoutWithNumberColourAndSize) {
  struct Case {
    const char* printNumber;  // nullptr = setting missing
    const char* colour;
    const char* size;
    int32_t number;
    const char* caption;
    uint32_t expectedColour;
    int expectedSize;
  } cases[] = {
      {nullptr, nullptr, nullptr, 7, " 7", 0xE6E6E6, 20},
      {"1", "1", "14", 123, "123", 0x7F7F7F, 14},
      {"0", "2", nullptr, 7, "", 0x000000, 20},
      {"1", "3", nullptr, 0, "", 0xE6B464, 20},
      {"1", "4", nullptr, 5, " 5", 0xE6E6E6, 20},
  };
  CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "p.pdf");
  for (const Case& c : cases) {
    GetBookStore().SetFileName(path_);
    // A fresh settings cache for each case: only the listed keys exist.
    std::remove(path_.c_str());
    ASSERT_TRUE(GetBookStore().CreateBook());
    GetOptionCache().Load();
    if (c.printNumber) {
      ASSERT_TRUE(GetOptionCache().SetString(kOptPrintDocumentNumber, c.printNumber));
    }
    if (c.colour) {
      ASSERT_TRUE(GetOptionCache().SetString(kOptPrintLineColour, c.colour));
    }
    if (c.size) {
      ASSERT_TRUE(GetOptionCache().SetString(kOptPrintFontSize, c.size));
    }
    booking.m_documentNumber = c.number;
    FakePrintDocument document;
    EXPECT_EQ(AddDocumentToPrintout(booking, document), 1) << c.number;
    EXPECT_EQ(document.caption, c.caption) << c.number;
    EXPECT_EQ(document.color, c.expectedColour) << c.number;
    EXPECT_EQ(document.size, c.expectedSize) << c.number;
    EXPECT_EQ(document.path, GetDocumentFilePath("p.pdf"));
  }
  booking.m_documentName.clear();
  FakePrintDocument none;
  EXPECT_EQ(AddDocumentToPrintout(booking, none), 0);
  EXPECT_EQ(none.appended, 0);
}

TEST_F(BookingOperationsTest, TemplateCopiesTheBookingValuesOnly) {
  CBuchung source = Store(kCash, kOffice, -990, Date(3, 2, 2024), 12, "s.pdf");
  source.m_vatRate = 700;
  source.m_marking = kMarkingGreen;
  source.m_euCountry = 4;
  source.m_bankItemId = 55;
  CBuchung target;
  target.m_bankItemId = 7;
  CopyAsTemplate(target, source);
  EXPECT_EQ(target.GetRecordId(), 0);
  EXPECT_EQ(target.m_date, source.m_date);
  EXPECT_EQ(target.m_financeAccount, kCash);
  EXPECT_EQ(target.m_bookingAccount, kOffice);
  EXPECT_EQ(target.m_documentNumber, 12);
  EXPECT_EQ(target.m_amount, -990);
  EXPECT_EQ(target.m_vatRate, 700);
  EXPECT_EQ(target.m_text, "Buchung");
  EXPECT_EQ(target.m_marking, kMarkingGreen);
  EXPECT_EQ(target.m_euCountry, 4);
  EXPECT_EQ(target.m_documentName, "s.pdf");
  EXPECT_EQ(target.m_bankItemId, 7);
}

TEST_F(BookingOperationsTest, SeveralBookingsEditedAtOnce) {
  const CBuchung a = Store(kCash, kRevenue, 100, Date(3, 2, 2024));
  const CBuchung b = Store(kCash, kRevenue, 200, Date(4, 2, 2024));
  const CBuchung c = Store(kCash, kRevenue, 300, Date(5, 2, 2024));
  dialogs_.multiApply = [&](CBuchung& booking) {
    if (booking.GetRecordId() == b.GetRecordId()) return false;
    booking.m_text = "neu";
    return true;
  };
  const foundation::CMyDWordArray ids{static_cast<uint32_t>(a.GetRecordId()),
                                      static_cast<uint32_t>(b.GetRecordId())};
  EXPECT_FALSE(EditSeveralBookings({}, nullptr));
  ASSERT_TRUE(EditSeveralBookings(ids, nullptr));
  EXPECT_EQ(Load(a.GetRecordId()).m_text, "neu");
  EXPECT_EQ(Load(b.GetRecordId()).m_text, "Buchung");
  EXPECT_EQ(Load(c.GetRecordId()).m_text, "Buchung");
  EXPECT_TRUE(IsBookChanged());

  dialogs_.multiConfirm = false;
  dialogs_.multiApply = [](CBuchung& booking) {
    booking.m_text = "nie";
    return true;
  };
  EXPECT_FALSE(EditSeveralBookings(ids, nullptr));
  EXPECT_EQ(Load(a.GetRecordId()).m_text, "neu");
}

// A multi-edit write that fails for another reason than a held lock (which
// also stops the walk that looks for other users of a document): the old
// receipt stays, since the stored booking still names it, and the copy
// made for the run goes. A booking another program saved once meanwhile
// gets the edit in its newer version; one it saves again at every try is
// left as that program saved it.
TEST_F(BookingOperationsTest, AMultiEditWriteThatFailsKeepsTheOldReceipt) {
  struct Case {
    const char* name;
    bool diskFull;
    int otherSaves;  // how many tries another program saves the booking before
    bool written;
  } cases[] = {{"saved by another program at every try", false, 99, false},
               {"disk full", true, 0, false},
               {"saved once by another program meanwhile", false, 1, true}};
  for (const Case& c : cases) {
    SetUp();
    MakeDocument("alt.pdf");
    const std::string chosen = MakeDocument(BookPath("upload/neu.pdf"), "new");
    const CBuchung stored = Store(kCash, kRevenue, 100, Date(3, 2, 2024), 0, "alt.pdf");
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    // As the dialog: the first booking copies the chosen file in, the later
    // ones (and a later try) name that copy.
    std::string path = chosen;
    int saves = 0;
    dialogs_.multiApply = [&](CBuchung& booking) {
      EXPECT_TRUE(ChangeDocument(booking, path)) << c.name;
      path = GetDocumentFilePath(booking.m_documentName);
      booking.m_text = "neu";
      if (c.diskFull) {
        // The grown booking needs blocks past the end, and the disk has
        // none.
        booking.m_text.assign(600, 'n');
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{static_cast<rlim_t>(GetBookStore().GetBlockCount()) * kBlockSize,
                          RLIM_INFINITY};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
      } else if (saves < c.otherSaves) {
        CVarBase otherProgram;
        otherProgram.SetFileName(path_);
        CBuchung theirs;
        EXPECT_TRUE(otherProgram.LoadRecord(theirs, booking.GetRecordId()));
        // Grown each time: it moves to new blocks.
        theirs.m_text.assign(static_cast<size_t>(600 + 300 * saves++), 'o');
        theirs.m_marking = kMarkingRed;
        EXPECT_TRUE(otherProgram.UpdateRecord(theirs));
      }
      return true;
    };
    ui_.messages.clear();
    ui_.fileErrors.clear();
    EXPECT_EQ(EditSeveralBookings({static_cast<uint32_t>(stored.GetRecordId())}, nullptr),
              c.written)
        << c.name;
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    if (c.written) {
      const CBuchung edited = Load(stored.GetRecordId());
      EXPECT_EQ(edited.m_text, "neu");
      EXPECT_EQ(edited.m_documentName, "neu.pdf");
      EXPECT_EQ(edited.m_marking, kMarkingRed) << "the other program's change stays";
      EXPECT_TRUE(DocumentExists("neu.pdf"));
      EXPECT_FALSE(DocumentExists("alt.pdf")) << "given up by the stored booking";
      EXPECT_TRUE(ui_.messages.empty());
      continue;
    }
    EXPECT_EQ(ui_.messages.size() + ui_.fileErrors.size(), 1u) << c.name << ": told once";
    EXPECT_EQ(Load(stored.GetRecordId()).m_documentName, "alt.pdf") << c.name;
    EXPECT_TRUE(DocumentExists("alt.pdf")) << c.name << ": the stored booking names it";
    EXPECT_FALSE(DocumentExists("neu.pdf")) << c.name << ": no booking names the copy";
  }
}

// A change of many bookings (no delete) that leaves one as another program
// keeps saving it tells it under the change's heading with the reason the
// store gave, never in a delete's words, and names it as the book holds it:
// the multi-edit and the raising of later document numbers, each with a
// second store on the book. (The multi-edit named it with the text it had
// not got: the user looked for a booking "neu" and found none.)
TEST_F(BookingOperationsTest, AChangeOfManyLeftUndoneIsToldAsAChange) {
  constexpr int kEveryTry = 99;
  const struct {
    const char* what;
    std::function<bool(int32_t given)> change;
  } roads[] = {
      {"the multi-edit",
       [this](int32_t) {
         dialogs_.multiApply = [](CBuchung& booking) {
           booking.m_text = "neu";
           return true;
         };
         foundation::CMyDWordArray ids;
         CBuchung booking;
         while (booking.ReadNext()) ids.Add(static_cast<uint32_t>(booking.GetRecordId()));
         return EditSeveralBookings(ids, nullptr);
       }},
      {"raising the later document numbers",
       [](int32_t given) { return IncrementLaterDocumentNumbers(given) > 0; }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    SetUp();
    const int32_t given = Store(kCash, kRevenue, 100, Date(1, 2, 2024), 5).GetRecordId();
    const int32_t first = Store(kCash, kRevenue, 200, Date(2, 2, 2024), 5).GetRecordId();
    const CBuchung second = Store(kCash, kRevenue, 300, Date(3, 2, 2024), 6);
    ui_.messages.clear();
    {
      taldor::test::SavesMeanwhile<CBuchung> other(
          path_, second.GetRecordId(), kEveryTry,
          [](CBuchung& theirs, int n) { theirs.m_text = "Fremd " + std::to_string(n); });
      road.change(given);
      EXPECT_GE(other.Landed(), 1 + kChangeTries) << "saved at every try";
    }
    EXPECT_TRUE(Load(first).m_text == "neu" || Load(first).m_documentNumber == 6)
        << "the other one changed";
    ASSERT_EQ(ui_.messages.size(), 1u);
    taldor::test::ExpectToldAsAChangeLeftUndone(ui_.MessageTexts().front(), "Fremd");
  }
}

// Regression: the save of an edited booking that another program deleted
// while the dialog was open said "Der Eintrag wurde inzwischen von einem
// anderen Programm geändert", as for one it had saved anew: the user looked
// for a change and found no booking. Now a booking gone meanwhile is told as
// deleted, one saved anew as changed, and nothing is written in either case.
TEST_F(BookingOperationsTest, AnEditedBookingAnotherProgramDeletedIsToldAsDeleted) {
  for (const auto& c : taldor::test::kDeletedOrSavedAnew) {
    SCOPED_TRACE(c.what);
    SetUp();
    CBuchung booking = Store(kCash, kRevenue, 100, Date(3, 2, 2024));
    {
      CVarBase other;
      other.SetFileName(path_);
      CBuchung theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, booking.GetRecordId()));
      theirs.m_text = "ihr Text";
      if (c.deleted) theirs.SetInUse(false);
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
    ui_.messages.clear();
    booking.m_text = "unser Text";
    EXPECT_FALSE(StoreEditedBooking(booking));
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(told.find(c.notTold), std::string::npos) << told;
    CBuchung now;
    EXPECT_EQ(GetBookStore().LoadRecord(now, booking.GetRecordId()), !c.deleted);
    if (!c.deleted) EXPECT_EQ(now.m_text, "ihr Text") << "nothing written";
  }
}

// Regression: the booking dialog, once another program had saved the
// booking while it was open, refused every OK with 29971 ("öffnen Sie das
// Buch neu und wiederholen Sie die Änderung"): the user had to cancel and
// lost the entry. Now what the user changed is written into the booking as
// the book holds it: another program's change of other fields stays; a
// field both changed is named with what the book holds now, the dialog
// stays open with the entry, and another OK writes it over what was told;
// a change made again after that is told again.
TEST_F(BookingOperationsTest, TheBookingDialogTellsAFieldBothChangedAndAnotherOkWritesIt) {
  // What the other program changes in the booking before each OK (none:
  // nothing).
  using Change = std::function<void(CBuchung&)>;
  const Change theirText = [](CBuchung& b) { b.m_text = "ihr Text"; };
  const Change theirAmount = [](CBuchung& b) { b.m_amount = 300; };
  const Change theirAmountAgain = [](CBuchung& b) { b.m_amount = 400; };
  const Change ourAmount = [](CBuchung& b) { b.m_amount = 200; };
  const struct {
    const char* what;
    std::vector<Change> theirs;  // before the first OK, the second, ...
    std::vector<const char*> told;  // the value named at each OK that is refused
    int oks;                        // the OKs until it is stored
    const char* text;               // stored then
  } cases[] = {
      {"their text, our amount", {theirText}, {}, 1, "ihr Text"},
      {"both typed the same amount", {ourAmount}, {}, 1, "Buchung"},
      {"both the amount, and their text", {[&](CBuchung& b) {
                                             theirText(b);
                                             theirAmount(b);
                                           }},
       {"Betrag: 3,00"}, 2, "ihr Text"},
      {"the amount again after it was told", {theirAmount, theirAmountAgain},
       {"Betrag: 3,00", "Betrag: 4,00"}, 3, "Buchung"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CBuchung booking = Store(kBank, kRevenue, 100, Date(3, 2, 2024));
    const int32_t id = booking.GetRecordId();
    int oks = 0;
    dialogs_.booking = [&](BookingDialogValues& values) {
      if (oks == c.oks) return false;
      if (static_cast<size_t>(oks) < c.theirs.size()) {
        CVarBase other;
        other.SetFileName(path_);
        CBuchung theirs;
        EXPECT_TRUE(other.LoadRecord(theirs, id));
        c.theirs[static_cast<size_t>(oks)](theirs);
        EXPECT_TRUE(other.UpdateRecord(theirs));
      }
      ++oks;
      values.amount = 200;
      return true;
    };
    ui_.messages.clear();
    EXPECT_TRUE(EditWithDialog(booking, nullptr, 0, StoreEditedBooking));
    EXPECT_EQ(oks, c.oks) << "the dialog stays open until it is stored";
    ASSERT_EQ(ui_.messages.size(), c.told.size());
    for (size_t i = 0; i < c.told.size(); ++i) {
      const std::string& told = ui_.messages[i].first;
      EXPECT_NE(told.find("Buchung nicht gespeichert"), std::string::npos) << told;
      EXPECT_NE(told.find(c.told[i]), std::string::npos) << told;
      EXPECT_EQ(told.find("Text: '"), std::string::npos) << "only fields both changed: " << told;
    }
    const CBuchung now = Load(id);
    EXPECT_EQ(now.m_amount, 200) << "the user's entry";
    EXPECT_EQ(now.m_text, c.text) << "the other program's change of another field";
    EXPECT_EQ(booking.m_amount, 200);
  }
}

// The edit that follows a marking changed on the booking card writes the
// marking as the user's change, beside the dialog's, into the booking as
// the book holds it: another program's change of its text meanwhile stays.
TEST_F(BookingOperationsTest, TheEditAfterTheCardWritesTheCardsMarkingToo) {
  CBuchung booking = Store(kBank, kRevenue, 100, Date(3, 2, 2024));
  const int32_t id = booking.GetRecordId();
  dialogs_.cardMarking = kMarkingYellow;
  dialogs_.cardEdit = true;
  int oks = 0;
  dialogs_.booking = [&](BookingDialogValues& values) {
    if (oks++ > 0) return false;
    CVarBase other;
    other.SetFileName(path_);
    CBuchung theirs;
    EXPECT_TRUE(other.LoadRecord(theirs, id));
    theirs.m_text = "ihr Text";
    EXPECT_TRUE(other.UpdateRecord(theirs));
    values.amount = 200;
    return true;
  };
  EXPECT_TRUE(ShowWithDialog(booking, nullptr, 0, StoreEditedBooking));
  const CBuchung now = Load(id);
  EXPECT_EQ(now.m_marking, kMarkingYellow) << "the card's marking";
  EXPECT_EQ(now.m_amount, 200);
  EXPECT_EQ(now.m_text, "ihr Text");
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messages[0].first;
}

}  // namespace
}  // namespace data::test
