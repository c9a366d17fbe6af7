// A file import decides whether the file is the account's with the account
// as the book holds it when the transactions are written, not as it was
// loaded when the import dialog opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/transaction_import.h"
#include "data/record_store.h"
#include "tests/banking/import_files.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using test::StoredCountOf;
using test::WriteImportFile;

const char kColumns[] = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag";

// A CSV account that knows `number` as its own, and one of its files.
CBankingKonto CsvAccount(const std::string& number) {
  CBankingKonto account;
  account.m_kind = kBankKindCsv;
  account.m_name = "Giro";
  CCsvImportSettings& csv = account.m_csv;
  csv.m_separator = ";";
  csv.m_firstDataLine = 2;
  csv.m_format.m_columns[kCsvDate] = 0;
  csv.m_format.m_columns[kCsvPayerName] = 1;
  csv.m_format.m_columns[kCsvPurpose] = 2;
  csv.m_format.m_columns[kCsvAmount] = 3;
  csv.m_columnLine = kColumns;
  csv.m_accountNumber = number;
  return account;
}

std::string CsvFileOf(const std::string& number) {
  return "Kontonummer:;" + number + "\r\n" + kColumns +
         "\r\n05.03.2024;Kunde;Rechnung 17;10,00\r\n06.03.2024;Laden;Einkauf;-2,00\r\n";
}

// An MT940 account that knows `account` as its own, and one of its files.
CBankingKonto Mt940Account(const std::string& number) {
  CBankingKonto account;
  account.m_kind = kBankKindMt940;
  account.m_name = "Giro";
  account.m_csv.m_accountNumber = number;
  return account;
}

std::string Mt940FileOf(const std::string& number) {
  return ":20:STARTUMSE\r\n:25:" + number +
         "\r\n:28C:00001/001\r\n:60F:C240304EUR100,00\r\n"
         ":61:2403050305CR10,00NTRFNONREF\r\n:86:166?20Rechnung 17\r\n"
         ":61:2403060306DR2,00NTRFNONREF\r\n:86:005?20Einkauf\r\n"
         ":62F:C240306EUR108,00\r\n-\r\n";
}

class ImportOfAHeldAccount : public data::test::BookStoreTest {
 protected:
  // Another program sets the account up anew for the account `number`, as
  // the CSV set-up does it on OK from a sample naming it.
  void SetUpAnewFor(int32_t id, const std::string& number) {
    test::SaveAsAnotherProgram(path_, id, [&number](CBankingKonto& theirs) {
      std::string tooLong;
      EXPECT_TRUE(TakeSampleAccountLines(
          {"Kontonummer:;" + number, kColumns, "01.03.2024;Kunde;Rechnung 1;1,00"}, theirs.m_csv,
          tooLong));
    });
  }
  CBankingKonto Stored(int32_t id) {
    CBankingKonto stored;
    EXPECT_TRUE(data::GetBookStore().LoadRecord(stored, id));
    return stored;
  }
};

// Fault guarded: while this program's import dialog was open, another
// program set the bank account up for another account; the import decided
// with the account as it had loaded it and stored the old account's file
// into the account that was now the other one. Now the decision holds for
// the account as the book holds it while the transactions are written: the
// file is refused naming both, nothing is stored, and the account takes
// the book's settings. Another program's change of something else (the
// name) leaves the import as it was, and so does this program's own
// set-up before the import.
TEST_F(ImportOfAHeldAccount, TheAccountSetUpMeanwhileForAnotherDecides) {
  const struct {
    const char* name;
    CBankingKonto (*account)(const std::string&);
    std::string (*file)(const std::string&);
    std::string own;
    std::string other;
  } kinds[] = {
      {"CSV", CsvAccount, CsvFileOf, "DE44500105175407324931", "DE89370400440532013000"},
      {"MT940", Mt940Account, Mt940FileOf, "10020030/1234567", "10020030/7654321"},
  };
  for (const auto& kind : kinds) {
    for (const bool setUpAnew : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (setUpAnew ? ": set up anew" : ": renamed"));
      TearDown();
      SetUp();
      CBankingKonto account = kind.account(kind.own);
      ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
      const std::string path = WriteImportFile("auszug.txt", kind.file(kind.own));
      // The import dialog is open with `account` as loaded; another
      // program saves the account meanwhile.
      {
        data::CVarBase other;
        other.SetFileName(path_);
        CBankingKonto theirs;
        ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
        if (setUpAnew) {
          theirs.m_csv.m_accountNumber = kind.other;
        } else {
          theirs.m_name = "Girokonto";
        }
        ASSERT_TRUE(other.UpdateRecord(theirs));
      }
      CBankingKonto loaded = account;
      const ImportResult result = ImportTransactionFile(account, path, false, {}, &loaded);
      data::EndUserAction();
      if (!setUpAnew) {
        EXPECT_EQ(result.status, kImportDone);
        EXPECT_EQ(StoredCountOf(account), 2u);
        continue;
      }
      EXPECT_EQ(result.status, kImportOtherAccounts);
      EXPECT_EQ(result.messageId, 29967u);
      EXPECT_EQ(result.argument, kind.own);
      EXPECT_EQ(result.secondArgument, kind.other);
      EXPECT_EQ(StoredCountOf(account), 0u);
      // The import decides with the book's settings from then on, and the
      // account's write after it is measured against them.
      EXPECT_EQ(account.m_csv.m_accountNumber, kind.other);
      EXPECT_EQ(loaded.m_csv.m_accountNumber, kind.other);
      // The other account's own file is taken.
      EXPECT_EQ(ImportTransactionFile(account, WriteImportFile("anders.txt", kind.file(kind.other)),
                                      false, {}, &loaded)
                    .status,
                kImportDone);
      EXPECT_EQ(StoredCountOf(account), 2u);
    }
  }

  // This program's own set-up before the import (asked for by the account)
  // is the user's latest word: the import decides with it, though another
  // program changed the settings since the account was loaded.
  TearDown();
  SetUp();
  CBankingKonto account = CsvAccount("DE44500105175407324931");
  ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  const CBankingKonto loaded = account;
  {
    data::CVarBase other;
    other.SetFileName(path_);
    CBankingKonto theirs;
    ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
    theirs.m_csv.m_accountNumber = "DE02120300000000202051";
    ASSERT_TRUE(other.UpdateRecord(theirs));
  }
  account.m_csv.m_accountNumber = "DE89370400440532013000";
  CBankingKonto base = loaded;
  const ImportResult result = ImportTransactionFile(
      account, WriteImportFile("konto.csv", CsvFileOf("DE89370400440532013000")), false, {}, &base);
  EXPECT_EQ(result.status, kImportDone);
  EXPECT_EQ(StoredCountOf(account), 2u);
}

// Fault guarded: while the question whether the file's "0532|0130|00" is
// the account DE89 3704 0044 0532 0130 00 was open, another program set
// the account up anew for DE12 5001 0517 0648 4898 90; the import, decided
// anew with that set-up, took the file with the answer given about the old
// one, stored the rows into the account now set up for the other, and
// remembered the form as its own. The answer counts only for the set-up it
// was asked about: the file is asked anew, naming the new number, and is
// taken once the user answered that question.
TEST_F(ImportOfAHeldAccount, AnAnswerCountsOnlyForTheSetUpItWasAskedAbout) {
  const std::string renewed = "DE12500105170648489890";
  CBankingKonto account = CsvAccount("DE89370400440532013000");
  ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  CBankingKonto loaded = account;
  const std::string path = WriteImportFile("konto.csv", CsvFileOf("0532|0130|00"));
  const ImportResult asked = ImportTransactionFile(account, path, false, {}, &loaded);
  ASSERT_EQ(asked.status, kImportChooseAccount);
  ASSERT_EQ(asked.accounts.size(), 1u);
  EXPECT_EQ(asked.argument, "DE89370400440532013000");
  SetUpAnewFor(account.GetRecordId(), "DE12 5001 0517 0648 4898 90");
  data::EndUserAction();
  const ImportResult again =
      ImportTransactionFile(account, path, false, asked.accounts[0], &loaded);
  EXPECT_EQ(again.status, kImportChooseAccount);
  EXPECT_EQ(again.messageId, 29990u);
  EXPECT_EQ(again.argument, renewed);
  EXPECT_EQ(again.accounts, asked.accounts);
  EXPECT_EQ(StoredCountOf(account), 0u);
  EXPECT_EQ(account.m_csv.m_accountNumber, renewed);
  EXPECT_TRUE(account.m_csv.m_confirmedForms.empty());
  EXPECT_TRUE(Stored(account.GetRecordId()).m_csv.m_confirmedForms.empty());
  data::EndUserAction();
  EXPECT_EQ(ImportTransactionFile(account, path, false, again.accounts[0], &loaded).status,
            kImportDone);
  EXPECT_EQ(StoredCountOf(account), 2u);
}

// Fault guarded: the account knew its IBAN masked; the user's "Ja" taught
// it the file's whole IBAN (or kept the file's number as a confirmed form).
// Another program set the account up anew for another account while the
// import's merge synced (a slow disk), or while its summary was open: the
// account's write after the import (StoreChangedAccount, whose values are
// written over another program's) put the learnt DE89... over the newer
// set-up for DE12..., unseen: the account then refused the DE12 files and
// took the DE89 ones. The newer set-up stays whole, with no form confirmed
// of the old account, on both writes that save the account after the
// import: the dialog's, with the transactions, and the fetch's after it.
TEST_F(ImportOfAHeldAccount, ASetUpForAnotherAccountMeanwhileOutlivesWhatTheImportLearnt) {
  const std::string renewed = "DE12500105170648489890";
  const char* const forms[] = {"DE89370400440532013000", "0532013000"};
  enum Moment { kMergeSync, kSummaryOpen };
  for (const Moment moment : {kMergeSync, kSummaryOpen}) {
    for (const char* form : forms) {
      SCOPED_TRACE(std::string(moment == kMergeSync ? "merge's sync: " : "summary open: ") + form);
      TearDown();
      SetUp();
      CBankingKonto account = CsvAccount("DE89 3704 •••• •••• 0130 00");
      ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
      const int32_t id = account.GetRecordId();
      const CBankingKonto fetched = account;  // as the fetch loaded it
      CBankingKonto loaded = account;         // as the import dialog has it
      const std::string path = WriteImportFile("konto.csv", CsvFileOf(form));
      const ImportResult asked = ImportTransactionFile(account, path, false, {}, &loaded);
      ASSERT_EQ(asked.status, kImportChooseAccount);
      ASSERT_EQ(asked.accounts.size(), 1u);
      data::EndUserAction();
      // The other program's set-up lands right after this program's sync.
      struct SetUpAtSync : data::CVarBase::FileTrace {
        void Write(uint64_t, const uint8_t*, size_t) override {}
        void Synced() override {
          if (!done) setUp();
          done = true;
        }
        std::function<void()> setUp;
        bool done = false;
      } trace;
      trace.setUp = [&] { SetUpAnewFor(id, "DE12 5001 0517 0648 4898 90"); };
      if (moment == kMergeSync) data::GetBookStore().SetFileTrace(&trace);
      const ImportResult taken =
          ImportTransactionFile(account, path, false, asked.accounts[0], &loaded);
      data::GetBookStore().SetFileTrace(nullptr);
      ASSERT_EQ(taken.status, kImportDone);
      EXPECT_EQ(trace.done, moment == kMergeSync);
      EXPECT_EQ(StoredCountOf(account), 2u);
      // The dialog stores the account with the transactions.
      EXPECT_TRUE(StoreChangedAccount(account, loaded));
      if (moment == kSummaryOpen) {
        SetUpAnewFor(id, "DE12 5001 0517 0648 4898 90");
        // The fetch stores the account once the dialog ended.
        EXPECT_TRUE(StoreChangedAccount(account, fetched));
      }
      data::EndUserAction();
      const CBankingKonto stored = Stored(id);
      EXPECT_EQ(stored.m_csv.m_accountNumber, renewed);
      EXPECT_TRUE(stored.m_csv.m_confirmedForms.empty());
      EXPECT_EQ(account.m_csv.m_accountNumber, renewed);
      // The account set up for DE12... takes its own files.
      CBankingKonto again = stored;
      CBankingKonto base = stored;
      EXPECT_EQ(ImportTransactionFile(again, WriteImportFile("neu.csv", CsvFileOf(renewed)), false,
                                      {}, &base)
                    .status,
                kImportDone);
    }
  }
}

// A file the import reads through a named pipe: each time the import opens
// it, another program first changes the account's settings (its column
// count, one more each time), `changes` times in all, and then the file's
// text is given. So every change lands after the import's decision before
// and before its next hold.
class FileReadAfterChanges {
 public:
  FileReadAfterChanges(const std::string& fifo, const std::string& text, const std::string& book,
                       int32_t id, int changes)
      : fifo_(fifo) {
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writer_ = std::thread([this, text, book, id, changes] {
      for (int n = 1;; ++n) {
        int fd = -1;
        // Opened for writing only once the import opened it for reading.
        while ((fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
          if (stop_) return;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::fcntl(fd, F_SETFL, 0);
        // The import's open has returned: it reads this text alone.
        while (OpenInThisProcess() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (n <= changes) {
          test::SaveAsAnotherProgram(
              book, id, [n](CBankingKonto& theirs) { theirs.m_csv.m_columnCount = 10 + n; });
        }
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ++read_;
        ::close(fd);
        // The next text only for the next open, once the import let go of
        // this one (an open still waiting for a writer holds no descriptor).
        while (OpenInThisProcess() > 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    });
  }
  ~FileReadAfterChanges() {
    stop_ = true;
    writer_.join();
    ::unlink(fifo_.c_str());
  }
  FileReadAfterChanges(const FileReadAfterChanges&) = delete;
  FileReadAfterChanges& operator=(const FileReadAfterChanges&) = delete;
  // How often the import read the file.
  int Read() const { return read_; }

 private:
  // The descriptors of the pipe open in this process (the import's and the
  // writer's).
  int OpenInThisProcess() const {
    struct stat fifo {};
    if (::stat(fifo_.c_str(), &fifo) != 0) return 0;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      struct stat open {};
      if (::stat(entry.path().c_str(), &open) == 0 && open.st_dev == fifo.st_dev &&
          open.st_ino == fifo.st_ino) {
        ++count;
      }
    }
    return count;
  }

  std::string fifo_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> read_ = 0;
  std::thread writer_;
};

// An import whose account another program keeps changing meanwhile decides
// anew with the settings as the book holds them, three rounds at most:
// changed twice, it decides a third time and stores; changed at every one
// of three rounds, it stores nothing and says that another program holds
// the account (33175).
TEST_F(ImportOfAHeldAccount, AnImportDecidesAnewThreeTimesAtMost) {
  for (const int changes : {2, 3}) {
    SCOPED_TRACE(std::to_string(changes) + " changes");
    TearDown();
    SetUp();
    CBankingKonto account = CsvAccount("DE44500105175407324931");
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    CBankingKonto loaded = account;
    const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/umsaetze.csv";
    ImportResult result;
    int read = 0;
    {
      FileReadAfterChanges file(path, CsvFileOf("DE44500105175407324931"), path_,
                                account.GetRecordId(), changes);
      result = ImportTransactionFile(account, path, false, {}, &loaded);
      read = file.Read();
    }
    data::EndUserAction();
    EXPECT_EQ(read, 3);
    if (changes == 2) {
      EXPECT_EQ(result.status, kImportDone);
      EXPECT_EQ(StoredCountOf(account), 2u);
      EXPECT_EQ(account.m_csv.m_columnCount, 12);
    } else {
      EXPECT_EQ(result.status, kImportAccountHeld);
      EXPECT_EQ(result.messageId, 33175u);
      EXPECT_EQ(result.argument, "Giro");
      EXPECT_EQ(StoredCountOf(account), 0u);
    }
  }
}

}  // namespace
}  // namespace banking
