#pragma once
// Helpers of the file-import tests: a bank file written into the test's
// home folder, an account set up from a sample, and how many transactions
// the book holds for an account.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/csv_column_detection.h"
#include "banking/csv_line_parser.h"
#include "banking/transaction_import.h"
#include "data/record_store.h"

namespace banking::test {

// Writes `text` as the file `name` in the test's home folder; its path.
inline std::string WriteImportFile(const std::string& name, const std::string& text) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A new CSV account set up as the set-up does it from the sample at
// `samplePath`, read in `characterSet`: separator and columns detected,
// what the user assigns `byHand` (when given) after them, the sample's
// account read on OK; stored in the book.
inline CBankingKonto SetUpCsvAccountFrom(
    const std::string& samplePath, int characterSet,
    const std::function<void(CCsvColumnFormat&)>& byHand = nullptr) {
  std::vector<std::string> lines;
  EXPECT_TRUE(LoadTextLines(lines, samplePath, characterSet));
  CBankingKonto account;
  account.m_kind = kBankKindCsv;
  CsvSeparatorGuess guess;
  EXPECT_TRUE(DetectCsvSeparator(lines, guess));
  CCsvImportSettings& csv = account.m_csv;
  csv.m_characterSet = characterSet;
  csv.m_separator = guess.separator;
  csv.m_firstDataLine = guess.firstDataLine;
  csv.m_columnCount = guess.columnCount;
  csv.m_format.Reset();
  DetectCsvColumns(lines, csv);
  if (byHand) byHand(csv.m_format);
  EXPECT_TRUE(HasRequiredCsvFields(csv.m_format));
  std::string tooLong;
  EXPECT_TRUE(TakeSampleAccountLines(lines, csv, tooLong));
  EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
  return account;
}

// Another program's save of the bank account `id` of the book at `book`:
// `change` made to the account as that program loads it.
inline void SaveAsAnotherProgram(const std::string& book, int32_t id,
                                 const std::function<void(CBankingKonto&)>& change) {
  data::CVarBase other;
  other.SetFileName(book);
  CBankingKonto theirs;
  ASSERT_TRUE(other.LoadRecord(theirs, id));
  change(theirs);
  ASSERT_TRUE(other.UpdateRecord(theirs));
}

// The transactions the book holds for `account`.
inline size_t StoredCountOf(const CBankingKonto& account) {
  size_t count = 0;
  CBankingItem item;
  while (item.ReadNext()) count += item.m_bankAccountId == account.GetRecordId() ? 1 : 0;
  return count;
}

}  // namespace banking::test
