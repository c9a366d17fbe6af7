// Deleting bookings with their documents, and document numbers.
#include "data/booking_documents.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/block_layout.h"
#include "data/booking_numbers.h"
#include "data/booking_operations.h"
#include "data/booking_text.h"
#include "data/store_write_check.h"
#include "platform/file_io.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_book.h"

namespace data::test {
namespace {

class BookingDocumentsTest : public BookingBookTest {};

TEST_F(BookingDocumentsTest, UnstoredBookingGivesUpItsDocument) {
  MakeDocument("neu.pdf");
  CBuchung booking;
  booking.m_documentName = "neu.pdf";
  EXPECT_EQ(Delete(booking), 0);
  EXPECT_FALSE(DocumentExists("neu.pdf"));
  EXPECT_TRUE(IsBookChanged());
}

TEST_F(BookingDocumentsTest, StoredBookingIsDeletedAndASharedDocumentStays) {
  MakeDocument("a.pdf");
  CBuchung booking = Store(kCash, kRevenue, 100, Date(1, 2, 2024), 0, "a.pdf");
  const CBuchung other = Store(kCash, kRevenue, 100, Date(1, 2, 2024), 0, "A.PDF");
  EXPECT_EQ(Delete(booking), 1);
  EXPECT_FALSE(Exists(booking.GetRecordId()));
  EXPECT_TRUE(Exists(other.GetRecordId()));
  EXPECT_TRUE(DocumentExists("a.pdf"));
}

// Regression: the document was deleted before the store took the delete,
// so a refused delete left a booking whose receipt was gone.
TEST_F(BookingDocumentsTest, RefusedDeleteKeepsTheDocument) {
  MakeDocument("beleg.pdf");
  CBuchung booking = Store(kCash, kRevenue, 100, Date(1, 2, 2024), 0, "beleg.pdf");
  const std::string book = GetBookStore().GetFileName();
  std::filesystem::rename(book, book + ".weg");  // the store cannot open the book
  EXPECT_EQ(Delete(booking), 0);
  std::filesystem::rename(book + ".weg", book);
  EXPECT_TRUE(DocumentExists("beleg.pdf"));
  EXPECT_TRUE(Exists(booking.GetRecordId()));
  EXPECT_EQ(Delete(booking), 1);
  EXPECT_FALSE(DocumentExists("beleg.pdf"));
}

TEST_F(BookingDocumentsTest, DocumentDeletedOnlyWhenUnused) {
  MakeDocument("x.pdf");
  const CBuchung self = Store(kCash, kRevenue, 100, Date(1, 2, 2024), 0, "x.pdf");
  const CBuchung other = Store(kCash, kRevenue, 100, Date(1, 2, 2024), 0, "X.pdf");
  EXPECT_EQ(DeleteDocumentIfUnused(self, "x.pdf"), 1);
  EXPECT_TRUE(DocumentExists("x.pdf"));
  EXPECT_EQ(DeleteDocumentIfUnused(other, "gone.pdf"), 0);  // nothing to delete
  CBuchung alone = Load(other.GetRecordId());
  alone.m_documentName = "y.pdf";
  ASSERT_TRUE(GetBookStore().UpdateRecord(alone));
  EXPECT_EQ(DeleteDocumentIfUnused(self, "x.pdf"), 1);  // deleted this time
  EXPECT_FALSE(DocumentExists("x.pdf"));
}

TEST_F(BookingDocumentsTest, NamesOutsideTheFolderAreNeverDeleted) {
  const std::string outside = MakeDocument(BookPath("outside.pdf"));
  MakeDocument("inside.pdf");
  CBuchung booking;
  for (const char* name : {"", ".", "..", "../outside.pdf", "sub/x.pdf", "..\\outside.pdf"}) {
    EXPECT_FALSE(IsPlainDocumentName(name)) << name;
    EXPECT_EQ(DeleteDocumentIfUnused(booking, name), 0) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_TRUE(DocumentExists("inside.pdf"));
}

TEST_F(BookingDocumentsTest, SeveralBookingsDeletedWithTheirUnusedDocuments) {
  MakeDocument("shared.pdf");
  MakeDocument("kept.pdf");
  MakeDocument("Case.pdf");
  const CBuchung a = Store(kCash, kRevenue, 1, Date(1, 2, 2024), 0, "shared.pdf");
  const CBuchung b = Store(kCash, kRevenue, 2, Date(1, 2, 2024), 0, "shared.pdf");
  const CBuchung c = Store(kCash, kRevenue, 3, Date(1, 2, 2024), 0, "kept.pdf");
  const CBuchung d = Store(kCash, kRevenue, 4, Date(1, 2, 2024), 0, "kept.pdf");
  const CBuchung e = Store(kCash, kRevenue, 5, Date(1, 2, 2024), 0, "Case.pdf");
  const CBuchung f = Store(kCash, kRevenue, 6, Date(1, 2, 2024));
  const auto id = [](const CBuchung& x) { return static_cast<uint32_t>(x.GetRecordId()); };
  EXPECT_EQ(DeleteBookingsById({id(a), id(b), id(c), id(e)}), 1);
  for (const CBuchung* gone : {&a, &b, &c, &e}) EXPECT_FALSE(Exists(gone->GetRecordId()));
  EXPECT_TRUE(Exists(d.GetRecordId()));
  EXPECT_TRUE(Exists(f.GetRecordId()));
  EXPECT_FALSE(DocumentExists("shared.pdf"));
  EXPECT_TRUE(DocumentExists("kept.pdf"));
  EXPECT_FALSE(DocumentExists("Case.pdf"));
  EXPECT_TRUE(IsBookChanged());
}

// Regression: attaching a receipt and deleting a document went by path
// through whatever stood at the open book's document folder: a co-user who
// may rename in a shared book's folder put a link there to a folder of the
// user's, and the receipt was written into it, or the user's file of the
// document's name deleted. Another user's link is refused, named, and
// nothing is written or deleted through it; the user's own link (receipts
// kept on another disk) is followed. So are further links in its target
// only when the user's own: a co-user who swapped the folder the user's
// link names for a link of their own had the receipt written, and the
// user's file deleted, where that link pointed. On a share that shows one
// owner for every file no link is followed to write.
TEST_F(BookingDocumentsTest, EveryWriteIntoTheDocumentFolderGoesWhereTheUserChose) {
  const std::string privat = BookPath("privat/");
  const std::string team = BookPath("team/");
  const std::string chosen = MakeDocument(BookPath("upload/neu.pdf"), "the new receipt");
  constexpr uid_t kOther = 65534;
  constexpr uid_t kNoShare = static_cast<uid_t>(-1);
  const struct {
    const char* what;
    bool foreign;      // the link at the folder is another user's
    bool swapped;      // the user's link names a co-user's link to privat
    uid_t shareOwner;  // the owner a share shows for every file
    const char* refusal;
  } cases[] = {
      {"another user's link", true, false, kNoShare, "' ist eine Verknüpfung"},
      {"the user's own link", false, false, kNoShare, nullptr},
      {"the user's link to a link another user swapped in", false, true, kNoShare,
       "' ist eine Verknüpfung"},
      {"the user's link on a share that shows nobody", false, false, kOther,
       "' ist eine Verknüpfung (Link) oder führt über eine Verknüpfung auf einem Laufwerk"},
      {"the user's link on a share that shows the user", false, false, ::geteuid(),
       "' ist eine Verknüpfung (Link) oder führt über eine Verknüpfung auf einem Laufwerk"},
  };
  for (const auto& c : cases) {
    if ((c.foreign || c.swapped) && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.what);
    for (const std::string& made : {privat, team}) {
      std::filesystem::remove_all(made);
      std::filesystem::create_directories(made);
    }
    MakeDocument(privat + "alt.pdf", "the user's own");
    std::string folder = GetDocumentFolderPath();
    folder.pop_back();
    std::filesystem::remove_all(folder);
    if (c.swapped) {
      std::filesystem::create_symlink(privat, team + "belege");
      ASSERT_EQ(::lchown((team + "belege").c_str(), kOther, kOther), 0);
      std::filesystem::create_symlink(team + "belege", folder);
    } else {
      std::filesystem::create_symlink(privat, folder);
    }
    if (c.foreign) ASSERT_EQ(::lchown(folder.c_str(), kOther, kOther), 0);
    if (c.shareOwner != kNoShare) platform::SetOneOwnerShareForTest(BookPath(""), c.shareOwner);
    ui_.messages.clear();

    CBuchung booking;
    const bool attached = ChangeDocument(booking, chosen);
    CBuchung unstored;
    unstored.m_documentName = "alt.pdf";
    Delete(unstored);
    platform::SetOneOwnerShareForTest("", 0);
    EXPECT_EQ(attached, c.refusal == nullptr);
    if (c.refusal != nullptr) {
      EXPECT_FALSE(std::filesystem::exists(privat + "neu.pdf"));
      EXPECT_TRUE(std::filesystem::exists(privat + "alt.pdf"));
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_NE(ui_.messages[0].first.find("'" + folder + c.refusal), std::string::npos)
          << ui_.messages[0].first;
    } else {
      EXPECT_EQ(booking.m_documentName, "neu.pdf");
      std::ifstream copied(privat + "neu.pdf", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "the new receipt");
      EXPECT_FALSE(std::filesystem::exists(privat + "alt.pdf"));
      EXPECT_TRUE(ui_.messages.empty());
    }
    std::filesystem::remove(folder);
  }
}

// The folder of a book that another user owns and shares is that owner's:
// receipts are attached into it. A folder of another owner beside the
// user's own book is refused, as at a copy's target.
TEST_F(BookingDocumentsTest,
       TheFolderOfASharedBookIsWrittenIntoAForeignOneBesideTheUsersBookIsNot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to give files to another user";
  const std::string book = GetBookStore().GetFileName();
  std::string folder = GetDocumentFolderPath();
  folder.pop_back();
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  const std::string chosen = MakeDocument(BookPath("upload/neu.pdf"), "the new receipt");
  const struct {
    const char* what;
    uid_t bookOwner;
    bool written;
  } cases[] = {{"the book of the folder's owner", 65534, true},
               {"the user's own book", ::geteuid(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chown(book.c_str(), c.bookOwner, c.bookOwner), 0);
    std::filesystem::remove(folder + "/neu.pdf");
    ui_.messages.clear();
    CBuchung booking;
    EXPECT_EQ(ChangeDocument(booking, chosen), c.written);
    EXPECT_EQ(std::filesystem::exists(folder + "/neu.pdf"), c.written);
    EXPECT_EQ(ui_.messages.size(), c.written ? 0u : 1u);
  }
  ASSERT_EQ(::chown(book.c_str(), ::geteuid(), ::getegid()), 0);
}

// Regression: the folder of the open book was taken as the book's own when
// its owner was the owner of whatever stood at the book's name: a co-user
// who renamed the user's book away, put a file of their own at its name
// and made the document folder their own had the next receipt the user
// attached copied into their folder. The name must lead to the book the
// program holds: the receipt is refused, naming the book.
TEST_F(BookingDocumentsTest, AReceiptIsNotWrittenForAFilePutAtTheOpenBooksName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to give files to another user";
  const std::string book = GetBookStore().GetFileName();
  std::string folder = GetDocumentFolderPath();
  folder.pop_back();
  const std::string chosen = MakeDocument(BookPath("upload/neu.pdf"), "the new receipt");
  std::filesystem::rename(book, book + ".weg");
  std::filesystem::rename(folder, folder + ".weg");
  std::filesystem::copy_file(book + ".weg", book);
  std::filesystem::create_directory(folder);
  ASSERT_EQ(::chown(book.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  ui_.messages.clear();
  EndUserAction();
  CBuchung booking;
  EXPECT_FALSE(ChangeDocument(booking, chosen));
  EXPECT_FALSE(std::filesystem::exists(folder + "/neu.pdf"));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("'" + book + "' ist nicht mehr die Datei"),
            std::string::npos)
      << ui_.messages[0].first;
  std::filesystem::remove_all(folder);
  std::filesystem::remove(book);
  std::filesystem::rename(folder + ".weg", folder);
  std::filesystem::rename(book + ".weg", book);
  EndUserAction();
}

class DocumentNumberTest : public BookingBookTest {};

TEST_F(DocumentNumberTest, UniqueWithinTheScope) {
  Store(kCash, kRevenue, 1, Date(1, 2, 2023), 5);
  Store(kCash, kRevenue, 1, Date(1, 3, 2024), 5);
  Store(kBank, kCash, 1, Date(1, 2, 2024), 8);      // the cash account as booking account
  Store(kBank, kRevenue, 1, Date(1, 2, 2024), 20);  // another finance account
  struct Case {
    const char* scope;  // nullptr = setting missing (per year)
    foundation::CDate date;
    int32_t number;
    int32_t expected;
  } cases[] = {
      {nullptr, Date(9, 2, 2024), 5, 9}, {nullptr, Date(9, 2, 2024), 6, 6},
      {nullptr, Date(9, 2, 2022), 5, 5}, {nullptr, Date(9, 2, 2024), 0, 1},
      {"1", Date(9, 2, 2023), 5, 6},     {"2", Date(9, 2, 2024), 5, 5},
      {"2", Date(9, 3, 2024), 5, 6},     {"0", Date(9, 2, 2022), 8, 9},
      {"7", Date(9, 2, 2024), 5, 5},     {nullptr, Date(9, 2, 2024), 20, 20},
  };
  for (const Case& c : cases) {
    if (c.scope) {
      ASSERT_TRUE(GetOptionCache().SetString(kOptDocumentNumbering, c.scope));
    }
    CBuchung booking;
    booking.m_financeAccount = kCash;
    booking.m_date = c.date;
    booking.m_documentNumber = c.number;
    EXPECT_TRUE(MakeDocumentNumberUnique(booking)) << c.date.FormatGerman() << " " << c.number;
    EXPECT_EQ(booking.m_documentNumber, c.expected) << c.date.FormatGerman() << " " << c.number;
  }
  CBuchung undated;
  undated.m_documentNumber = 0;
  EXPECT_FALSE(MakeDocumentNumberUnique(undated));
  EXPECT_EQ(undated.m_documentNumber, 0);
}

TEST_F(DocumentNumberTest, LaterNumbersRaisedOnEveryFinanceAccount) {
  const CBuchung given = Store(kCash, kRevenue, 1, Date(1, 2, 2024), 7);
  const CBuchung same = Store(kCash, kRevenue, 1, Date(5, 2, 2024), 7);
  const CBuchung bank = Store(kBank, kRevenue, 1, Date(5, 6, 2024), 8);
  const CBuchung nine = Store(kCash, kRevenue, 1, Date(5, 12, 2024), 9);
  const CBuchung lower = Store(kCash, kRevenue, 1, Date(5, 2, 2024), 6);
  const CBuchung lastYear = Store(kCash, kRevenue, 1, Date(5, 2, 2023), 8);
  EXPECT_EQ(IncrementLaterDocumentNumbers(given.GetRecordId()), 3);
  EXPECT_EQ(Load(given.GetRecordId()).m_documentNumber, 7);
  EXPECT_EQ(Load(same.GetRecordId()).m_documentNumber, 8);
  EXPECT_EQ(Load(bank.GetRecordId()).m_documentNumber, 9);
  EXPECT_EQ(Load(nine.GetRecordId()).m_documentNumber, 10);
  EXPECT_EQ(Load(lower.GetRecordId()).m_documentNumber, 6);
  EXPECT_EQ(Load(lastYear.GetRecordId()).m_documentNumber, 8);

  ASSERT_TRUE(GetOptionCache().SetString(kOptDocumentNumbering, "2"));
  EXPECT_EQ(IncrementLaterDocumentNumbers(given.GetRecordId()), 1);  // only February
  ASSERT_TRUE(GetOptionCache().SetString(kOptDocumentNumbering, "3"));
  EXPECT_EQ(IncrementLaterDocumentNumbers(given.GetRecordId()), 0);

  const CBuchung unnumbered = Store(kCash, kRevenue, 1, Date(5, 2, 2024), 0);
  EXPECT_EQ(IncrementLaterDocumentNumbers(unnumbered.GetRecordId()), 0);
  EXPECT_EQ(IncrementLaterDocumentNumbers(9999), 0);
}

// "Nachfolgende erhöhen" added one to a document number of 2147483647, which
// overflowed to a negative number, after the numbers before it had moved on.
// A number no number follows stops the raise before anything is rewritten,
// naming the booking; the raises that stay within the numbers still pass.
TEST_F(DocumentNumberTest, NoLaterNumberRisesWhenOneHoldsTheHighestNumber) {
  constexpr int32_t kMax = INT32_MAX;
  struct Case {
    int32_t given;
    std::vector<int32_t> later;   // numbers of the other bookings of the scope
    std::vector<int32_t> raised;  // what they hold afterwards
    int count;                    // bookings renumbered
  };
  const Case cases[] = {
      {5, {5, 6, kMax}, {5, 6, kMax}, 0}, {kMax, {kMax}, {kMax}, 0},
      {5, {5, kMax - 1}, {6, kMax}, 2},   {kMax - 1, {kMax - 1, 3}, {kMax, 3}, 1},
      {7, {7, 8, 1}, {8, 9, 1}, 2},
  };
  int year = 2010;
  for (const Case& c : cases) {
    ui_.messages.clear();
    // Each case in a year of its own: the numbers count per year.
    ++year;
    const CBuchung given = Store(kCash, kRevenue, 1, Date(1, 2, year), c.given);
    std::vector<CBuchung> others;
    for (const int32_t number : c.later) {
      others.push_back(Store(kBank, kRevenue, 1, Date(5, 2, year), number));
    }
    const std::string where = std::to_string(c.given) + " with " + std::to_string(c.later.back());
    EXPECT_EQ(IncrementLaterDocumentNumbers(given.GetRecordId()), c.count) << where;
    EXPECT_EQ(Load(given.GetRecordId()).m_documentNumber, c.given) << where;
    for (size_t i = 0; i < others.size(); ++i) {
      EXPECT_EQ(Load(others[i].GetRecordId()).m_documentNumber, c.raised[i]) << where << " #" << i;
    }
    const bool refused = c.count == 0;
    EXPECT_EQ(ui_.messages.size(), refused ? 1u : 0u) << where;
    if (refused && !ui_.messages.empty()) {
      EXPECT_NE(ui_.messages[0].first.find("höchste Belegnummer"), std::string::npos) << where;
      EXPECT_NE(ui_.messages[0].first.find("(2147483647)"), std::string::npos) << where;
      EXPECT_NE(ui_.messages[0].first.find(DescribeBooking(Load(others.back().GetRecordId()))),
                std::string::npos)
          << where;
      EXPECT_NE(ui_.messages[0].first.find("nicht erhöht"), std::string::npos) << where;
    }
  }
}

// A copy whose number another booking holds got the highest number plus
// one, which overflowed for 2147483647: no number is given, and the user is
// told which booking holds the highest number.
TEST_F(DocumentNumberTest, NoUniqueNumberFollowsTheHighestNumber) {
  const CBuchung highest = Store(kCash, kRevenue, 1, Date(1, 2, 2024), INT32_MAX);
  CBuchung copy;
  copy.m_financeAccount = kCash;
  copy.m_date = Date(9, 2, 2024);
  copy.m_documentNumber = INT32_MAX;
  EXPECT_FALSE(MakeDocumentNumberUnique(copy));
  EXPECT_EQ(copy.m_documentNumber, INT32_MAX) << "unchanged";
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find(DescribeBooking(highest)), std::string::npos);
  // A number below it still finds the free one above the highest but one.
  ui_.messages.clear();
  Store(kCash, kRevenue, 1, Date(1, 2, 2025), INT32_MAX - 1);
  copy.m_date = Date(9, 2, 2025);
  copy.m_documentNumber = INT32_MAX - 1;
  EXPECT_TRUE(MakeDocumentNumberUnique(copy));
  EXPECT_EQ(copy.m_documentNumber, INT32_MAX);
  EXPECT_TRUE(ui_.messages.empty());
}

// Another program keeps a later booking past the wait: no number is given
// or raised from the part of the book that could be read, no copy of the
// book is made without its documents, and the user is told why (once per
// operation).
TEST_F(DocumentNumberTest, AHeldBookingGivesNoNumberThatMayBeTaken) {
  const CBuchung given = Store(kCash, kRevenue, 1, Date(1, 2, 2024), 7);
  const CBuchung held = Store(kCash, kRevenue, 1, Date(5, 2, 2024), 8, "beleg.pdf");
  taldor::test::ForeignLock lock(path_, kBlockSize * held.GetFirstBlock(),
                                 kBlockSize * held.GetBlockCount());
  ASSERT_TRUE(lock.Locked());
  CBuchung copy;
  copy.m_financeAccount = kCash;
  copy.m_date = Date(9, 2, 2024);
  copy.m_documentNumber = 8;
  EXPECT_FALSE(MakeDocumentNumberUnique(copy));
  EXPECT_EQ(copy.m_documentNumber, 8) << "unchanged";
  EXPECT_EQ(IncrementLaterDocumentNumbers(given.GetRecordId()), 0);
  EXPECT_FALSE(DocumentsNamedByBookings().has_value());
  lock.Release();
  EXPECT_EQ(Load(held.GetRecordId()).m_documentNumber, 8) << "not raised";
  EXPECT_TRUE(ui_.Showed(kBookHeldWalkMessage));
  EXPECT_LE(ui_.messages.size(), 3u);
  for (const std::string& text : ui_.MessageTexts()) {
    EXPECT_NE(text.find("Buch nicht gelesen"), std::string::npos) << text;
  }
  EXPECT_EQ(DocumentsNamedByBookings(), std::vector<std::string>{"beleg.pdf"});
}

// Another program keeps only the last booking, past the first window of
// the walk: the numbers read before it are not raised while the held one
// might keep a number then given twice.
TEST_F(DocumentNumberTest, APartialHoldRaisesNoLaterNumber) {
  const CBuchung two = Store(kCash, kRevenue, 1, Date(3, 2, 2024), 2);
  const CBuchung three = Store(kBank, kRevenue, 1, Date(4, 2, 2024), 3);
  ASSERT_TRUE(taldor::test::PadPastFirstWalkWindow());
  const CBuchung last = Store(kCash, kRevenue, 1, Date(5, 2, 2024), 4);
  const CBuchung inserted = Store(kCash, kRevenue, 1, Date(2, 2, 2024), 2);
  taldor::test::RecordHold hold(last);
  ASSERT_TRUE(hold.Locked());
  EXPECT_EQ(IncrementLaterDocumentNumbers(inserted.GetRecordId()), 0);
  hold.Release();
  for (const CBuchung& before : {two, three, last, inserted}) {
    EXPECT_EQ(Load(before.GetRecordId()).m_documentNumber, before.m_documentNumber);
  }
  EXPECT_EQ(ui_.MessageTexts().size(), 1u);
  EXPECT_TRUE(ui_.Showed(kBookHeldWalkMessage));
}

}  // namespace
}  // namespace data::test
