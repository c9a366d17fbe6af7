#pragma once
// The line-oriented book files of an earlier program generation (".bhg"),
// read only: every line is scrambled and holds a record name, "=" and the
// record's cells separated by ";". The reader puts the rows into one table
// per record name (CTextTableSet); the text records (CTextRecord and one
// class per record name) walk a table row by row.

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/date.h"

namespace data {

// The substitution over the 64 symbols a-z, A-Z, 0-9, ";" and "=" with a
// running counter: symbol k of a file (counted over all its lines) is
// shifted by k mod 64. Other characters pass unchanged and leave the counter.
class COldLineScrambler {
 public:
  // Starts a new file: the counter becomes 0.
  void Restart() { counter_ = 0; }
  std::string Descramble(std::string_view line);
  // The inverse of Descramble (tests and tools; the program writes no such
  // file).
  std::string Scramble(std::string_view line);

 private:
  int counter_ = 0;
};

// One table: its rows' cells in one list, row r column c at r * columns + c.
struct CTextTable {
  std::string name;  // compared ignoring case
  int columns = 1;
  std::vector<std::string> cells;

  int GetRowCount() const { return static_cast<int>(cells.size() / static_cast<size_t>(columns)); }
  // The cell, or "" outside the table.
  const std::string& GetCell(int row, int column) const;
};

// The tables read from one old book file.
class CTextTableSet {
 public:
  // The table named `name` (ignoring case), or null.
  CTextTable* Find(std::string_view name);
  const CTextTable* Find(std::string_view name) const;
  // Creates the table unless one of that name exists; returns it.
  CTextTable& Add(std::string_view name, int columns);
  // Empties every table's rows; the tables and their column counts stay.
  void ClearRows();
  // Removes every table.
  void Clear();
  // Rows of the table `name`; 0 when it does not exist.
  int GetRowCount(std::string_view name) const;

  const std::vector<CTextTable>& Tables() const { return tables_; }

  std::string m_fileName;
  std::time_t m_modified = 0;  // last modification of the file, after reading

 private:
  std::vector<CTextTable> tables_;
  // Table index by lower-case name, so that a file with many tables is read
  // in linear time.
  std::unordered_map<std::string, size_t> index_;
};

// The program-wide table set.
CTextTableSet& GetTextTableSet();

// Limits of what the reader takes from one file; beyond them it refuses the
// file as a whole.
inline constexpr int64_t kMaxOldBookFileSize = 64LL * 1024 * 1024;
inline constexpr size_t kMaxOldBookCells = 8u * 1024 * 1024;
// A table created from a line of an unknown record gets at most this many
// columns; further cells of its lines are dropped.
inline constexpr int kMaxOldTableColumns = 256;

// Creates the six tables of the old records with their column counts
// (OPTION 4, KONTO 10, BUCHUNG 10, BANKKONTO 21, UMSATZ 18, REGEL 19); an
// existing table of the same name stays as it is.
void RegisterOldTables(CTextTableSet& set = GetTextTableSet());

// Reads the old book file into `set`: empties the rows, then appends one row
// per line of the form name=cells. A file that cannot be opened shows the
// file error and gives false. A file beyond the size limits shows message
// kOldBookTooLargeMessage and gives false with every table empty.
bool ReadOldBookFile(const std::string& path, CTextTableSet& set = GetTextTableSet());

// Rewrites the old book file `path` (in its own text encoding) with the
// online-banking PIN of every bank-account line emptied, so that the old
// file kept after a takeover holds no PIN. The other lines and cells stay as
// they were. False (the file unchanged) when it cannot be read or written.
bool RemovePinsFromOldBook(const std::string& path);

// String-table id of the message shown for a file beyond the limits.
inline constexpr unsigned kOldBookTooLargeMessage = 29560;

// The cells of one row through the fields of a text record: mode 0 sets
// each field's default, mode 1 reads the next cell into it, mode 2 appends
// its encoded value.
class CTextArchive {
 public:
  enum Mode { kDefaults = 0, kRead = 1, kWrite = 2 };

  CTextArchive(Mode mode, std::vector<std::string> cells = {})
      : mode_(mode), cells_(std::move(cells)) {}

  // Decimal integers ("%d"/"%ld"); an empty cell reads as 0.
  void Long(int32_t& value, int32_t defaultValue = 0) { Int(value, defaultValue); }
  void Int(int32_t& value, int32_t defaultValue = 0);
  // A text; on read "<br>" becomes "\r\n".
  void Text(std::string& value);
  // "dd.mm.yyyy"; read as day.month.year when the cell has ".", else in the
  // program's date format; an empty or unreadable cell gives the empty date.
  void Date(foundation::CDate& value, const foundation::CDate& defaultValue = {});
  // `count` flags (at most 8) as one number, flag k in bit k.
  void Flags(int32_t* flags, int count);

  const std::vector<std::string>& Cells() const { return cells_; }

 private:
  // The next cell on read ("" past the end).
  std::string Next();

  Mode mode_;
  std::vector<std::string> cells_;
  size_t index_ = 0;
};

// A record of an old book file: the base cells id, picture number and text,
// followed by the cells of the record class.
class CTextRecord {
 public:
  CTextRecord(std::string recordName, const CTextTableSet& set);
  virtual ~CTextRecord() = default;
  CTextRecord(const CTextRecord&) = delete;
  CTextRecord& operator=(const CTextRecord&) = delete;

  // The class's cells after the base; the base has none.
  virtual void ExchangeFields(CTextArchive& ar) {}
  // Called after a row was loaded; does nothing here.
  virtual void OnLoaded() {}
  // Cell `n` of the current values as it would be stored; "" beyond them.
  std::string GetCell(int n);

  // Loads the next row after the current one with an id of at least 1 and
  // makes it the current row; false at the end or when the table is missing.
  bool ReadNext();
  // Every field at its default, current row -1.
  void Reset();

  // The number of cells the record writes (its table's column count).
  int CountCells();

  const std::string& GetRecordName() const { return recordName_; }
  int GetRow() const { return row_; }

  int32_t m_id = 0;
  int32_t m_image = -1;  // picture number
  std::string m_text;

 protected:
  void ExchangeAll(CTextArchive& ar);

 private:
  std::string recordName_;
  const CTextTableSet& set_;
  int row_ = -1;
};

// "OPTION": the base text holds the key.
class COptionItem1 : public CTextRecord {
 public:
  explicit COptionItem1(const CTextTableSet& set = GetTextTableSet());
  void ExchangeFields(CTextArchive& ar) override;
  std::string m_value;  // 3
};

// "KONTO": an account; the base text is its name.
class CBuchungKonto1 : public CTextRecord {
 public:
  explicit CBuchungKonto1(const CTextTableSet& set = GetTextTableSet());
  void ExchangeFields(CTextArchive& ar) override;
  int32_t m_number = 0;          // 3
  int32_t m_kind = 0;            // 4
  int32_t m_vatRate = 0;         // 5
  int32_t m_openingBalance = 0;  // 6
  // 7: reserved, merge bookings, DATEV automatic account, replace number.
  std::array<int32_t, 4> m_flags{};
  int32_t m_replacementNumber = 0;  // 8
  std::string m_standardText;       // 9
};

// "BUCHUNG": a booking; the base text is its text.
class CBuchung1 : public CTextRecord {
 public:
  explicit CBuchung1(const CTextTableSet& set = GetTextTableSet());
  void ExchangeFields(CTextArchive& ar) override;
  foundation::CDate m_date;      // 3
  int32_t m_financeAccount = 0;  // 4
  int32_t m_bookingAccount = 0;  // 5
  int32_t m_documentNumber = 0;  // 6
  int32_t m_amount = 0;          // 7 cents
  int32_t m_vatRate = 0;         // 8 hundredths of a percent
  int32_t m_transactionId = 0;   // 9 the old transaction it came from
};

// "BANKKONTO": a bank account; the base text is its name.
class CBankKonto1 : public CTextRecord {
 public:
  explicit CBankKonto1(const CTextTableSet& set = GetTextTableSet());
  void ExchangeFields(CTextArchive& ar) override;
  int32_t m_kind = 0;                  // 3
  std::array<std::string, 8> m_texts;  // 4..11 (4 bank code, 6 account number, 10 PIN)
  foundation::CDate m_fetchDate;       // 12
  int32_t m_cell13 = 0;
  int32_t m_cell14 = 0;  // non-zero: HBCI 3.0
  std::string m_cell15;
  int32_t m_cell16 = 999;
  int32_t m_cell17 = 5;
  int32_t m_cell18 = 5;
  int32_t m_cell19 = 0;
  int32_t m_cell20 = 0;
  // Cell n of 4..11.
  const std::string& TextCell(int n) const { return m_texts[static_cast<size_t>(n - 4)]; }
};

// "UMSATZ": a bank transaction.
class CUmsatz1 : public CTextRecord {
 public:
  explicit CUmsatz1(const CTextTableSet& set = GetTextTableSet());
  void ExchangeFields(CTextArchive& ar) override;
  int32_t m_cell3 = 0;
  foundation::CDate m_date;            // 4
  int32_t m_amount = 0;                // 5 cents
  int32_t m_bankAccountId = 0;         // 6 the old bank account
  std::array<std::string, 6> m_texts;  // 7..12
  int32_t m_cell13 = 0;
  std::array<int32_t, 4> m_flags{};  // 14
  int32_t m_cell15 = 0;
  int32_t m_cell16 = 0;
  std::string m_cell17;
  const std::string& TextCell(int n) const { return m_texts[static_cast<size_t>(n - 7)]; }
};

// "REGEL": a recognition rule; the base text is its name.
class CRegel1 : public CTextRecord {
 public:
  explicit CRegel1(const CTextTableSet& set = GetTextTableSet());
  void ExchangeFields(CTextArchive& ar) override;
  int32_t m_bankAccountId = 0;       // 3 the old bank account
  std::array<int32_t, 6> m_flags{};  // 4
  int32_t m_cell5 = 0;
  int32_t m_cell6 = 0;
  int32_t m_cell7 = 0;
  std::array<std::string, 3> m_texts;  // 8..10
  int32_t m_cell11 = 0;
  int32_t m_cell12 = 0;
  int32_t m_cell13 = 0;
  int32_t m_cell14 = 0;
  std::string m_cell15;
  std::string m_cell16;
  int32_t m_cell17 = 0;
  int32_t m_cell18 = 0;
  const std::string& TextCell(int n) const { return m_texts[static_cast<size_t>(n - 8)]; }
};

}  // namespace data
