/*
 * Turns the scrambled lines of an old book file into in-memory tables and walks them as typed
 * records. ReadOldBookFile descrambles each line, splits it into name and cells and appends a row
 * to a table of a CTextTableSet; ReadNext of a record then passes a row's cells through a
 * CTextArchive into the fields. One exchange routine per record sets defaults, reads and writes,
 * so its field order is the column layout. RegisterOldTables takes the table widths from it and
 * has to run before reading, or a table gets the width of its first line. RemovePinsFromOldBook
 * works on the file alone, without the tables.
 */
#include "data/old_book_format.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "data/option_cache.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_file.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_replace.h"
#include "platform/unicase.h"

namespace data {
namespace {

// The symbols in their plain order (numbers 0..63) and in the scrambled
// order of the files.
constexpr std::string_view kPlainSymbols =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789;=";
constexpr std::string_view kScrambledSymbols =
    "8kpw;qTx=cI3zK6vLhjBFG9ns2SNeZgb0OCruyYJAWf17RaXi5tUdEoPQHlVm4DM";
// The shift arithmetic wraps at 64 and SymbolIndex loops over 64 entries, so both alphabets must
// keep exactly that length.
static_assert(kPlainSymbols.size() == 64 && kScrambledSymbols.size() == 64);

// Reverse lookup from a byte to its number in either alphabet, built at compile time; -1 marks a
// byte that is no symbol. The casts to unsigned char matter: a UTF-8 byte above 127 may be a
// negative char and would index outside the arrays.
struct SymbolIndex {
  std::array<int8_t, 256> plain{};
  std::array<int8_t, 256> scrambled{};
  constexpr SymbolIndex() {
    for (auto& v : plain) v = -1;
    for (auto& v : scrambled) v = -1;
    for (int i = 0; i < 64; ++i) {
      plain[static_cast<unsigned char>(kPlainSymbols[static_cast<size_t>(i)])] =
          static_cast<int8_t>(i);
      scrambled[static_cast<unsigned char>(kScrambledSymbols[static_cast<size_t>(i)])] =
          static_cast<int8_t>(i);
    }
  }
};
constexpr SymbolIndex kIndex;

// GetCell returns a reference, so its empty result needs an object that outlives the call.
const std::string kEmpty;
using foundation::kMbIconWarning;

// What the cell setter stores for a value read from a file.
std::string EscapeCell(std::string_view value) {
  // ";" and "=" separate cells and names in a line, so a value may not contain them. The
  // replacement is one-way, while line breaks come back when a text is read: "a\r\nb;c=d" is
  // stored as "a<br>b,c d" and read as "a\r\nb,c d".
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '\r':
        break;
      case '\n':
        out += "<br>";
        break;
      case ';':
        out += ',';
        break;
      case '=':
        out += ' ';
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string matches at every position and
// the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

// Gives one part more than there are separators: "a;;b" yields "a", "" and "b", and an empty text
// yields one empty part. The views point into `text`, which has to outlive them.
std::vector<std::string_view> SplitView(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t pos = text.find(separator); pos != std::string_view::npos;
       pos = text.find(separator, start)) {
    parts.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

void ShowTooLarge(const std::string& path) {
  std::string text;
  foundation::FormatTranslatedString(text, kOldBookTooLargeMessage, path);
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
}

// The day on which an old bank account's fetch date defaults, fixed at the
// first reset of the run.
const foundation::CDate& FirstResetDay() {
  static const foundation::CDate day = [] {
    foundation::CDate d;
    d.SetToday();
    return d;
  }();
  return day;
}

}  // namespace

// --- Scrambler ---------------------------------------------------------------

std::string COldLineScrambler::Descramble(std::string_view line) {
  // The counter carries over from the previous line, so the lines of a file must come in file
  // order, none with symbols left out, after a Restart or on a new object.
  std::string out(line);
  for (char& c : out) {
    const int p = kIndex.scrambled[static_cast<unsigned char>(c)];
    if (p < 0) continue;
    // Adding 64 keeps the left side of % from going negative. Scrambled symbol number 2 at counter
    // 5 gives (2 - 5 + 64) % 64 = 61, the plain symbol "9".
    c = kPlainSymbols[static_cast<size_t>((p - counter_ + 64) % 64)];
    counter_ = (counter_ + 1) % 64;
  }
  return out;
}

// A symbol is replaced by another of the 64 symbols and other characters stay, so the counter
// advances at the same places as in Descramble and both directions keep in step.
std::string COldLineScrambler::Scramble(std::string_view line) {
  std::string out(line);
  for (char& c : out) {
    const int n = kIndex.plain[static_cast<unsigned char>(c)];
    if (n < 0) continue;
    c = kScrambledSymbols[static_cast<size_t>((n + counter_) % 64)];
    counter_ = (counter_ + 1) % 64;
  }
  return out;
}

// --- Tables ------------------------------------------------------------------

const std::string& CTextTable::GetCell(int row, int column) const {
  // A column beyond the width must be refused here: the index computed from it could fall on a
  // cell of the next row.
  if (row < 0 || column < 0 || column >= columns) return kEmpty;
  const size_t index =
      static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
  return index < cells.size() ? cells[index] : kEmpty;
}

// The pointer leads into the vector of tables, so adding a new table can invalidate it.
CTextTable* CTextTableSet::Find(std::string_view name) {
  const auto it = index_.find(platform::ToLowerUtf8(name));
  return it == index_.end() ? nullptr : &tables_[it->second];
}

const CTextTable* CTextTableSet::Find(std::string_view name) const {
  const auto it = index_.find(platform::ToLowerUtf8(name));
  return it == index_.end() ? nullptr : &tables_[it->second];
}

CTextTable& CTextTableSet::Add(std::string_view name, int columns) {
  // An existing table keeps its own width; `columns` is ignored then.
  if (CTextTable* table = Find(name)) return *table;
  CTextTable table;
  table.name = std::string(name);
  // GetRowCount divides by the column count, so it may not be 0.
  table.columns = columns < 1 ? 1 : columns;
  // The current size is the position the new table takes with the push_back that follows.
  index_.emplace(platform::ToLowerUtf8(name), tables_.size());
  tables_.push_back(std::move(table));
  return tables_.back();
}

// The file name and modification time stay as they were; Clear resets those too.
void CTextTableSet::ClearRows() {
  for (CTextTable& table : tables_) {
    table.cells.clear();
    table.cells.shrink_to_fit();
  }
}

void CTextTableSet::Clear() {
  tables_.clear();
  index_.clear();
  m_fileName.clear();
  m_modified = 0;
}

int CTextTableSet::GetRowCount(std::string_view name) const {
  const CTextTable* table = Find(name);
  return table ? table->GetRowCount() : 0;
}

CTextTableSet& GetTextTableSet() {
  static CTextTableSet set;
  return set;
}

// Each record is built once just to count the cells it writes, so the widths follow ExchangeFields
// without a second list. OPTION, for example, writes id, picture, text and value: 4 columns. The
// records do not read `set` while being built, so it may still be empty.
void RegisterOldTables(CTextTableSet& set) {
  COptionItem1 option(set);
  CBuchungKonto1 account(set);
  CBuchung1 booking(set);
  CBankKonto1 bankAccount(set);
  CUmsatz1 transaction(set);
  CRegel1 rule(set);
  for (CTextRecord* record : std::initializer_list<CTextRecord*>{
           &option, &account, &booking, &bankAccount, &transaction, &rule}) {
    set.Add(record->GetRecordName(), record->CountCells());
  }
}

// The whole file is descrambled first and scrambled anew from counter 0. Removing symbols from one
// line changes the counter for what follows, so the line cannot be patched in place.
bool RemovePinsFromOldBook(const std::string& path) {
  // The PIN is cell 10 of a bank-account line (id, picture, text, kind,
  // then the texts from cell 4 on).
  constexpr size_t kPinCell = 10;
  foundation::CUniStdioFile in;
  if (!in.Open(path, foundation::CUniStdioFile::modeRead | foundation::CUniStdioFile::typeBinary))
    return false;
  const int encoding = in.GetReadEncoding();
  COldLineScrambler descrambler;
  std::vector<std::string> plainLines;
  bool changed = false;
  std::string line;
  while (in.ReadString(line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string plain = descrambler.Descramble(line);
    const size_t equals = plain.find('=');
    if (equals != std::string::npos &&
        platform::EqualsNoCase(std::string_view(plain).substr(0, equals), "BANKKONTO")) {
      // Find the cell's bounds between the separators after "=".
      size_t start = equals + 1;
      // `start` is at cell 0 behind the "=", and ten separators lead to cell 10. A line with fewer
      // cells ends the loop with npos and is left alone.
      for (size_t cell = 0; cell < kPinCell && start != std::string::npos; ++cell) {
        start = plain.find(';', start);
        if (start != std::string::npos) ++start;
      }
      if (start != std::string::npos) {
        // Without a further separator the cell reaches to the end of the line, where find gives
        // npos and min picks the line's size.
        const size_t end = std::min(plain.find(';', start), plain.size());
        // A cell that is already empty does not count as a change, so a second run leaves the file
        // untouched.
        if (end > start) {
          plain.erase(start, end - start);
          changed = true;
        }
      }
    }
    plainLines.push_back(std::move(plain));
  }
  in.Close();
  if (!changed) return true;

  // The stripped copy goes through a private temporary file of an
  // unpredictable name and replaces the book only once it is complete.
  platform::ReplacingFile replacing;
  if (!replacing.Begin(path)) return false;
  foundation::CUniStdioFile out;
  if (!out.Open(replacing.TempPath(),
                foundation::CUniStdioFile::modeWrite | foundation::CUniStdioFile::typeBinary)) {
    return false;
  }
  out.SetWriteEncoding(encoding);
  COldLineScrambler scrambler;
  bool written = true;
  for (const std::string& plain : plainLines) {
    // The call stands before "&& written" so that each write is tried, while one failure keeps the
    // result false.
    written = out.WriteString(plain.empty() ? plain : scrambler.Scramble(plain)) && written;
    written = out.WriteString("\r\n") && written;
  }
  // Closing can still report a failed write, so its result counts before Commit replaces the book.
  written = out.Close() && written;
  return written && replacing.Commit();
}

bool ReadOldBookFile(const std::string& path, CTextTableSet& set) {
  COldLineScrambler scrambler;
  scrambler.Restart();
  foundation::CUniStdioFile file;
  int error = 0;
  if (!file.Open(path, foundation::CUniStdioFile::modeRead, &error)) {
    foundation::ShowFileError(path, error);
    return false;
  }
  // Rows are dropped only after the file opened: a failed open leaves the earlier rows in place, a
  // later failure leaves the tables empty.
  set.ClearRows();
  struct stat info {};
  // A device or pipe could deliver without end: only plain files are read.
  const bool statOk = ::stat(path.c_str(), &info) == 0;
  // Saved at once, because closing the file may overwrite errno.
  const int statError = errno;
  if (!statOk || !S_ISREG(info.st_mode)) {
    file.Close();
    foundation::ShowFileError(path, statOk ? EINVAL : statError);
    return false;
  }
  if (info.st_size > kMaxOldBookFileSize) {
    file.Close();
    ShowTooLarge(path);
    return false;
  }

  size_t totalCells = 0;
  CTextTable* current = nullptr;
  std::string line;
  while (file.ReadString(line)) {
    if (line.empty()) continue;
    // Descrambling comes before any check that skips a line, since skipped symbols advance the
    // counter too. The empty lines passed over above hold none.
    const std::string plain = scrambler.Descramble(line);
    const std::vector<std::string_view> halves = SplitView(plain, '=');
    // Just one "=" is accepted; a line without it or with several is dropped.
    if (halves.size() != 2) continue;
    const std::string_view name = halves[0];
    const std::vector<std::string_view> parts = SplitView(halves[1], ';');
    // Consecutive lines of the same name reuse the table found last and save the lookup.
    if (current == nullptr || !platform::EqualsNoCase(current->name, name)) {
      current = set.Find(name);
      if (current == nullptr) {
        // An unknown name gets as many columns as its first line has cells, up to the limit;
        // longer lines after it are cut to that width.
        const size_t wanted = parts.size() > static_cast<size_t>(kMaxOldTableColumns)
                                  ? static_cast<size_t>(kMaxOldTableColumns)
                                  : parts.size();
        set.Add(name, static_cast<int>(wanted));
        current = set.Find(name);
      }
    }
    if (current == nullptr) continue;
    const size_t columns = static_cast<size_t>(current->columns);
    // Counts the table's width, not the cells in the line, because short lines are padded and take
    // the full width in memory. With 21 columns, 399,457 rows make 8,388,597 cells and still pass;
    // one more exceeds the limit of 8,388,608.
    totalCells += columns;
    if (totalCells > kMaxOldBookCells) {
      file.Close();
      set.ClearRows();
      ShowTooLarge(path);
      return false;
    }
    // Each row adds exactly `columns` cells, which the index formula of GetCell relies on. In a
    // table of 4 columns, a line of 3 cells gets one empty cell and a line of 6 loses two.
    for (size_t c = 0; c < columns; ++c) {
      current->cells.push_back(c < parts.size() ? EscapeCell(parts[c]) : std::string());
    }
  }
  file.Close();
  set.m_fileName = path;
  // Asked again after reading, so the time is that of the file as it was left; if the query fails,
  // the earlier value stays.
  if (::stat(path.c_str(), &info) == 0) set.m_modified = info.st_mtime;
  return true;
}

// --- Text archive -------------------------------------------------------------

std::string CTextArchive::Next() {
  if (index_ >= cells_.size()) {
    ++index_;
    return {};
  }
  return cells_[index_++];
}

void CTextArchive::Int(int32_t& value, int32_t defaultValue) {
  switch (mode_) {
    case kDefaults:
      value = defaultValue;
      break;
    case kRead:
      // `defaultValue` plays no part in reading: a missing or empty cell gives 0 even for a field
      // whose default is 999 or 5.
      value = ParseLeadingInt(Next());
      break;
    case kWrite: {
      // The longest number, -2147483648, takes 11 characters and the terminator.
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%d", value);
      cells_.emplace_back(buffer);
      break;
    }
  }
}

void CTextArchive::Text(std::string& value) {
  switch (mode_) {
    case kDefaults:
      value.clear();
      break;
    case kRead:
      value = ReplaceAll(Next(), "<br>", "\r\n");
      break;
    case kWrite:
      cells_.push_back(EscapeCell(value));
      break;
  }
}

void CTextArchive::Date(foundation::CDate& value, const foundation::CDate& defaultValue) {
  switch (mode_) {
    case kDefaults:
      value = defaultValue;
      break;
    case kRead: {
      const std::string cell = Next();
      foundation::CDate date;
      if (!cell.empty()) {
        // Date cells written below use the German form with dots and take the first branch when
        // read back.
        const bool ok = cell.find('.') != std::string::npos ? date.ParseDayMonthYear(cell)
                                                            : date.ParseByDateFormat(cell);
        if (!ok) date.Clear();
      }
      value = date;
      break;
    }
    case kWrite:
      cells_.push_back(value.FormatGerman());
      break;
  }
}

void CTextArchive::Flags(int32_t* flags, int count) {
  // Flags from the ninth on are left untouched in every mode.
  if (count > 8) count = 8;
  switch (mode_) {
    case kDefaults:
      for (int k = 0; k < count; ++k) flags[k] = 0;
      break;
    case kRead: {
      const int32_t bits = ParseLeadingInt(Next());
      for (int k = 0; k < count; ++k) flags[k] = (bits >> k) & 1;
      break;
    }
    case kWrite: {
      int32_t bits = 0;
      for (int k = 0; k < count; ++k) {
        // Any non-zero flag sets its bit and reads back as 1. The flags 0, 1, 0, 1 give 2 + 8 =
        // 10, and reading 10 restores them.
        if (flags[k] != 0) bits |= 1 << k;
      }
      // Still in write mode, so this appends a single cell for the whole group of flags.
      Int(bits);
      break;
    }
  }
}

// --- Text records -------------------------------------------------------------

CTextRecord::CTextRecord(std::string recordName, const CTextTableSet& set)
    : recordName_(std::move(recordName)), set_(set) {}

// Fixes cells 0 to 2 for every record; ExchangeFields continues at cell 3. Changing the order or
// number of the calls shifts the meaning of the stored columns.
void CTextRecord::ExchangeAll(CTextArchive& ar) {
  ar.Long(m_id, 0);
  ar.Int(m_image, -1);
  ar.Text(m_text);
  ExchangeFields(ar);
}

// Setting the row to -1 makes the next ReadNext start again at the first row.
void CTextRecord::Reset() {
  CTextArchive ar(CTextArchive::kDefaults);
  ExchangeAll(ar);
  row_ = -1;
}

// Encodes the whole record to pick one cell, so the result is in stored form: a line break appears
// as "<br>" and flags as one number.
std::string CTextRecord::GetCell(int n) {
  CTextArchive ar(CTextArchive::kWrite);
  ExchangeAll(ar);
  if (n < 0 || static_cast<size_t>(n) >= ar.Cells().size()) return {};
  return ar.Cells()[static_cast<size_t>(n)];
}

int CTextRecord::CountCells() {
  CTextArchive ar(CTextArchive::kWrite);
  ExchangeAll(ar);
  return static_cast<int>(ar.Cells().size());
}

// Use the fields only after true. Rows with an id below 1 are loaded before they are skipped, so
// after false the fields may hold the values of such a row or of the last one.
bool CTextRecord::ReadNext() {
  const CTextTable* table = set_.Find(recordName_);
  if (table == nullptr) return false;
  const int rows = table->GetRowCount();
  for (int row = row_ + 1; row < rows; ++row) {
    std::vector<std::string> cells;
    cells.reserve(static_cast<size_t>(table->columns));
    for (int c = 0; c < table->columns; ++c) cells.push_back(table->GetCell(row, c));
    CTextArchive ar(CTextArchive::kRead, std::move(cells));
    ExchangeAll(ar);
    if (m_id >= 1) {
      row_ = row;
      OnLoaded();
      return true;
    }
  }
  // Parks the position behind the last row, so repeated calls keep giving false until Reset.
  row_ = rows;
  return false;
}

// Reset has to run in the constructor of each record class: during the base constructor the
// virtual ExchangeFields would not yet reach the derived version.
COptionItem1::COptionItem1(const CTextTableSet& set) : CTextRecord("OPTION", set) { Reset(); }

void COptionItem1::ExchangeFields(CTextArchive& ar) { ar.Text(m_value); }

CBuchungKonto1::CBuchungKonto1(const CTextTableSet& set) : CTextRecord("KONTO", set) { Reset(); }

void CBuchungKonto1::ExchangeFields(CTextArchive& ar) {
  ar.Int(m_number);
  ar.Int(m_kind);
  ar.Int(m_vatRate);
  ar.Long(m_openingBalance);
  // Four flags share cell 7, so the replacement number follows in cell 8.
  ar.Flags(m_flags.data(), static_cast<int>(m_flags.size()));
  ar.Int(m_replacementNumber);
  ar.Text(m_standardText);
}

CBuchung1::CBuchung1(const CTextTableSet& set) : CTextRecord("BUCHUNG", set) { Reset(); }

void CBuchung1::ExchangeFields(CTextArchive& ar) {
  ar.Date(m_date);
  ar.Int(m_financeAccount);
  ar.Int(m_bookingAccount);
  ar.Long(m_documentNumber);
  ar.Long(m_amount);
  ar.Long(m_vatRate);
  ar.Long(m_transactionId);
}

CBankKonto1::CBankKonto1(const CTextTableSet& set) : CTextRecord("BANKKONTO", set) { Reset(); }

void CBankKonto1::ExchangeFields(CTextArchive& ar) {
  ar.Int(m_kind);
  // The eight texts fill cells 4 to 11, which puts the PIN, cell 10, at m_texts[6].
  // RemovePinsFromOldBook counts on the same position.
  for (std::string& text : m_texts) ar.Text(text);
  // The default day applies on Reset; a row with an empty date cell gives the empty date.
  ar.Date(m_fetchDate, FirstResetDay());
  ar.Int(m_cell13);
  ar.Int(m_cell14);
  ar.Text(m_cell15);
  ar.Int(m_cell16, 999);
  ar.Int(m_cell17, 5);
  ar.Int(m_cell18, 5);
  ar.Int(m_cell19);
  ar.Int(m_cell20);
}

CUmsatz1::CUmsatz1(const CTextTableSet& set) : CTextRecord("UMSATZ", set) { Reset(); }

void CUmsatz1::ExchangeFields(CTextArchive& ar) {
  ar.Int(m_cell3);
  ar.Date(m_date);
  ar.Long(m_amount);
  ar.Long(m_bankAccountId);
  // Six texts take cells 7 to 12; TextCell subtracts 7 to match.
  for (std::string& text : m_texts) ar.Text(text);
  ar.Int(m_cell13);
  ar.Flags(m_flags.data(), static_cast<int>(m_flags.size()));
  ar.Long(m_cell15);
  ar.Long(m_cell16);
  ar.Text(m_cell17);
}

CRegel1::CRegel1(const CTextTableSet& set) : CTextRecord("REGEL", set) { Reset(); }

void CRegel1::ExchangeFields(CTextArchive& ar) {
  ar.Long(m_bankAccountId);
  // Six flags still occupy one cell, number 4, so the next field is cell 5 and the record ends at
  // cell 18.
  ar.Flags(m_flags.data(), static_cast<int>(m_flags.size()));
  ar.Long(m_cell5);
  ar.Long(m_cell6);
  ar.Long(m_cell7);
  for (std::string& text : m_texts) ar.Text(text);
  ar.Int(m_cell11);
  ar.Long(m_cell12);
  ar.Int(m_cell13);
  ar.Int(m_cell14);
  ar.Text(m_cell15);
  ar.Text(m_cell16);
  ar.Long(m_cell17);
  ar.Long(m_cell18);
}

}  // namespace data
