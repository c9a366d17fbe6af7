#pragma once
// The profile of a CSV bank account: how its files are split and which
// column holds which transaction field. Stored inside the bank-account
// record.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace data {
class CRecordArchive;
}

namespace banking {

// The transaction fields a column can be assigned to.
enum CsvField : int {
  kCsvDate = 0,
  kCsvAmount = 1,
  kCsvDebitAmount = 2,
  kCsvCreditAmount = 3,
  kCsvAmountWithMarker = 4,
  kCsvFees = 5,
  kCsvCurrency = 6,
  kCsvDebitCreditMarker = 7,
  kCsvPurpose = 8,
  kCsvPayerName = 9,
  kCsvPayerAccount = 10,
  kCsvPayerBank = 11,
  kCsvBookingText = 12,
  kCsvBalance = 13,
};
inline constexpr int kCsvFieldCount = 14;

class CCsvColumnFormat {
 public:
  CCsvColumnFormat() { Reset(); }

  // Every field unassigned (-1), date format 0, no fixed currency, balance
  // in the first line, markers "S" and "H".
  void Reset();
  // The count (written as 14), the 14 column indices, date format,
  // fixed-currency flag, balance position, debit marker, credit marker,
  // fixed currency. A load reads at most 14 indices and skips any beyond.
  void Serialize(data::CRecordArchive& ar);
  // Becomes a copy of `other` by storing it into an archive and loading it.
  void Assign(const CCsvColumnFormat& other);
  bool operator==(const CCsvColumnFormat&) const = default;

  std::array<int32_t, kCsvFieldCount> m_columns{};  // column of each field; -1 none
  int32_t m_dateFormat = 0;                         // 0 dd.mm.yyyy, 1 yyyymmdd, 2 mm/dd/yyyy
  int32_t m_fixedCurrency = 0;                      // every transaction gets m_currency
  int32_t m_balancePosition = 0;                    // 0 first data line, 1 last line
  std::string m_debitMarker;
  std::string m_creditMarker;
  std::string m_currency;
};

class CCsvImportSettings {
 public:
  CCsvImportSettings() { Reset(); }

  // Empty path and copy name, a tab as separator, zero numbers, the column
  // format reset.
  void Reset();
  // Last import path, sample copy name, separator, first data line, column
  // count, character set, then the column format.
  void Serialize(data::CRecordArchive& ar);
  // The column line, the account's own number, the forms of it the user
  // confirmed and the column of the rows that names the account, kept at
  // the very end of the account record: each written only when it or one
  // after it is there, so records without them keep their bytes; an
  // earlier record loads them empty (no own-account column).
  void SerializeColumnLine(data::CRecordArchive& ar);
  bool operator==(const CCsvImportSettings&) const = default;

  std::string m_lastImportPath;
  std::string m_sampleCopyName;
  std::string m_separator;
  int32_t m_firstDataLine = 0;
  int32_t m_columnCount = 0;
  int32_t m_characterSet = 0;  // 0 ANSI, 1 UTF-8
  CCsvColumnFormat m_format;
  // The sample's line that names the columns (the line above the first data
  // line); empty when the sample has none or the profile predates it. A
  // file to import must name the same columns.
  std::string m_columnLine;
  // The account's own IBAN or number as its files name it above their
  // columns (empty while none did); shown in lists as its number.
  std::string m_accountNumber;
  // Forms of the account's own number its files showed that it could not
  // learn in place of m_accountNumber (they hide what it knows: a number
  // alone beside a masked IBAN) and that the user said are its own when
  // asked: the same form is taken without a question from then on
  // (IsConfirmedForm). Empty while there is none.
  std::vector<std::string> m_confirmedForms;
  // The column of the rows in which the bank writes the account's own
  // number on every row ("Auftragskonto", "IBAN Auftragskonto"), as the
  // set-up found it in the sample; -1 when the rows name no account of
  // their own. Every file's rows are compared there as its account lines
  // are. Stored as the column plus one, so that a record without it loads
  // none.
  int32_t m_ownAccountColumn = -1;
};

}  // namespace banking
