// Writes arbitrary bytes to a file and reads it the way a bank's CSV export
// is read: through the file reader (byte-order marks, UTF-16, UTF-8 or
// Windows-1252, quoted records over several lines) in both character-set
// settings, then the set-up's detection of separator and columns and what
// the import reads with the profile it gives (the account lines above the
// column line, the decimal mark of each amount column, the payer and payee
// columns, every line), and the line parser with a column profile that
// assigns every field; the account's number is compared with every field
// of the first lines as the import compares and learns it.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "banking/account_numbers.h"
#include "banking/csv_column_detection.h"
#include "banking/csv_file_facts.h"
#include "banking/csv_line_parser.h"

namespace {

std::string FilePath() {
  static const std::string path = "/tmp/csv_import_fuzz_" + std::to_string(getpid()) + ".csv";
  return path;
}

// The account's number against every field of the first lines, both ways,
// as the import and the set-up compare, ask about and learn it.
void CompareWithFields(const std::string& number, const std::vector<std::string>& lines) {
  std::vector<std::string> confirmed;
  for (size_t i = 0; i < lines.size() && i < 8; ++i) {
    for (const std::string& field : banking::SplitCsvLine(lines[i], ";")) {
      const std::string found = banking::FindAccountNumber(field).number;
      for (const std::string& other : {field, found}) {
        banking::CompareAccounts(number, other);
        banking::CompareAccounts(other, number);
        banking::AsksBeforeLearning(number, other);
        banking::LearnsAccount(number, other, true);
        banking::NumberAfterSetUp(number, other);
        banking::AccountKey(other);
        banking::RememberConfirmedForm(confirmed, other);
        banking::IsConfirmedForm(confirmed, number);
      }
    }
  }
}

// The set-up's column detection from the guess, then the file read with
// the profile it made, as the import reads it.
void ReadWithDetectedProfile(const std::vector<std::string>& lines,
                             const banking::CsvSeparatorGuess& guess) {
  banking::CCsvImportSettings settings;
  settings.m_separator = guess.separator;
  settings.m_firstDataLine = guess.firstDataLine;
  settings.m_columnCount = guess.columnCount;
  banking::DetectCsvColumns(lines, settings);
  const std::string& separator = settings.m_separator;
  const size_t first =
      std::min(static_cast<size_t>(std::max(settings.m_firstDataLine, 0)), lines.size());
  const banking::CsvAccountLines account =
      banking::ReadCsvAccountLines(lines, first > 0 ? first - 1 : 0, separator);
  std::vector<std::vector<std::string>> records;
  for (size_t i = first; i < lines.size(); ++i)
    records.push_back(banking::SplitCsvLine(lines[i], separator));
  banking::CsvFileFacts facts;
  facts.marks = banking::DecideCsvDecimalMarks(settings.m_format, records);
  const std::string columnLine = banking::GetSampleColumnLine(lines, settings);
  if (!columnLine.empty()) {
    facts.parties =
        banking::FindCsvParties(banking::SplitCsvLine(columnLine, separator), settings.m_format);
  }
  if (!account.number.empty()) facts.ownNumbers.push_back(banking::FoldedIdentity(account.number));
  CompareWithFields(account.number, lines);
  for (const std::vector<std::string>& fields : records) {
    banking::CBankingItem item;
    banking::ParseCsvLine(settings.m_format, fields, item, facts);
    banking::IsCsvBalanceLine(settings.m_format, fields, 0);
    int32_t cents = 0;
    std::string currency;
    banking::ParseCsvBalance(settings.m_format, fields, cents, currency,
                             facts.marks[banking::kCsvBalance]);
  }
}

void ParseLines(const std::vector<std::string>& read, size_t size) {
  std::vector<std::string> lines(
      read.begin(), read.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(read.size(), 64)));
  banking::CsvSeparatorGuess guess;
  banking::DetectCsvSeparator(lines, guess);
  ReadWithDetectedProfile(lines, guess);
  banking::CCsvColumnFormat format;
  for (int i = 0; i < banking::kCsvFieldCount; ++i) format.m_columns[i] = i % 7;
  format.m_dateFormat = static_cast<int32_t>(size % 3);
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = banking::SplitCsvLine(line, guess.separator);
    banking::CBankingItem item;
    banking::ParseCsvLine(format, fields, item);
    int32_t cents = 0;
    std::string currency;
    banking::ParseCsvBalance(format, fields, cents, currency);
    foundation::CDate date;
    int32_t dateFormat = 0;
    if (!fields.empty()) banking::DetectDateFormat(fields[0], date, dateFormat);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FilePath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  // Character set 0 lets the reader decide by mark and content, 1 takes
  // UTF-8 unless the file is marked UTF-16.
  for (int characterSet : {0, 1}) {
    std::vector<std::string> lines;
    if (banking::LoadTextLines(lines, path, characterSet)) ParseLines(lines, size);
  }
  std::remove(path.c_str());
  return 0;
}
