#include "banking/paypal_csv.h"

#include <limits>
#include <string_view>
#include <utility>

#include "banking/csv_line_parser.h"
#include "banking/transaction_merge.h"
#include "foundation/amounts_parse.h"
#include "foundation/text_token_list.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/unicase.h"

namespace banking {
namespace {

struct SlotName {
  std::string_view name;
  int slot;
};

// Column names in the order of their slots; the first name of a slot is its
// display name.
constexpr SlotName kSlotNames[] = {
    {"datum", 0},
    {"name", 1},
    {"art", 2},
    {"typ", 2},
    {"beschreibung", 2},
    {"status", 3},
    {"währung", 4},
    {"brutto", 5},
    {"gebühr", 6},
    {"von e-mail-adresse", 7},
    {"absender e-mail-adresse", 7},
    {"transaktionscode", 8},
    {"transactionscode", 8},
    {"verwendungszweck", 9},
    {"artikelbezeichnung", 9},
    {"betreff", 9},
    {"zahlungsart", 10},
    {"guthaben", 11},
    {"auswirkung auf guthaben", 12},
    {"balance impact", 12},
};

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> SplitRow(std::string_view line) {
  foundation::CTokenList tokens;
  tokens.SplitQuotedAt(line, U',');
  return tokens.Tokens();
}

std::string Field(const std::vector<std::string>& row, int column) {
  if (column < 0 || static_cast<size_t>(column) >= row.size()) return {};
  return row[static_cast<size_t>(column)];
}

std::vector<std::string> PaypalLines(const std::string& raw, std::vector<size_t>& numbers) {
  bool utf8 = false;
  for (size_t i = 0; i < raw.size() && i < 1000; ++i) {
    if (static_cast<unsigned char>(raw[i]) == 0xC3) utf8 = true;
  }
  std::string text;
  if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF &&
      static_cast<unsigned char>(raw[1]) == 0xFE && !utf8) {
    std::u16string units;
    for (size_t i = 2; i + 1 < raw.size(); i += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                     (static_cast<unsigned char>(raw[i + 1]) << 8));
    }
    text = platform::Utf16ToUtf8(units);
  } else {
    std::string_view bytes = raw;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      bytes.remove_prefix(3);
      utf8 = true;
    }
    text = std::string(bytes);
    if (!utf8 || !platform::IsValidUtf8(text)) text = platform::Cp1252ToUtf8(text);
  }
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 && byte != '\n' && byte != '\r') || byte == 255) c = ' ';
  }
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    std::erase(line, '\r');
    lines.push_back(std::move(line));
    start = end + 1;
  }
  // A note written over several lines stays in its row.
  JoinQuotedRecords(lines, numbers);
  return lines;
}

// Column names of a personal payment's note: it goes into the purpose after
// the purpose column's text.
constexpr std::string_view kNoteNames[] = {"hinweis", "note"};

// The columns of the purpose names (slot 9) and of the note, in file order.
std::vector<int> TextColumns(const std::vector<std::string>& header) {
  std::vector<int> columns;
  for (size_t column = 0; column < header.size(); ++column) {
    const std::string cell = platform::ToLowerUtf8(Trim(header[column]));
    for (const SlotName& entry : kSlotNames) {
      if (entry.slot == 9 && cell == entry.name) columns.push_back(static_cast<int>(column));
    }
  }
  return columns;
}

int NoteColumn(const std::vector<std::string>& header) {
  for (size_t column = 0; column < header.size(); ++column) {
    const std::string cell = platform::ToLowerUtf8(Trim(header[column]));
    for (std::string_view name : kNoteNames) {
      if (cell == name) return static_cast<int>(column);
    }
  }
  return -1;
}

// The purpose text of a row: the purpose column's text, or where that is
// empty the next purpose column's (a personal payment has no item), then
// the note when it says something else.
std::string PurposeText(const std::vector<std::string>& row, int slotColumn,
                        const std::vector<int>& textColumns, int noteColumn) {
  std::string text = Field(row, slotColumn);
  for (size_t i = 0; i < textColumns.size() && Trim(text).empty(); ++i) {
    text = Field(row, textColumns[i]);
  }
  const std::string note = Field(row, noteColumn);
  if (!Trim(note).empty() && Trim(note) != Trim(text)) {
    text = Trim(text).empty() ? note : text + "\r\n" + note;
  }
  return Trim(text).empty() ? std::string() : text;
}

}  // namespace

std::vector<int> FindPaypalColumns(const std::vector<std::string>& headerCells) {
  std::vector<int> columns(kPaypalSlotCount, -1);
  for (size_t column = 0; column < headerCells.size(); ++column) {
    const std::string cell = platform::ToLowerUtf8(Trim(headerCells[column]));
    for (const SlotName& entry : kSlotNames) {
      if (platform::EqualsNoCase(cell, entry.name) && columns[entry.slot] < 0) {
        columns[entry.slot] = static_cast<int>(column);
      }
    }
  }
  return columns;
}

std::string ListMissingPaypalColumns(const std::vector<int>& columns) {
  const bool complete = columns[0] >= 0 && columns[1] >= 0 && columns[4] >= 0 && columns[5] >= 0 &&
                        (columns[8] >= 0 || columns[9] >= 0);
  if (complete) return {};
  std::string list;
  for (int slot = 0; slot < kPaypalSlotCount; ++slot) {
    if (columns[slot] >= 0) continue;
    for (const SlotName& entry : kSlotNames) {
      if (entry.slot != slot) continue;
      // One running line: a file of another kind misses nearly every
      // field, and a line each made the message taller than the screen.
      if (!list.empty()) list += ", ";
      list += entry.name;
      break;
    }
  }
  return list;
}

bool IsPaypalDownload(const std::vector<std::string>& lines) {
  if (lines.empty()) return false;
  return ListMissingPaypalColumns(FindPaypalColumns(SplitRow(lines.front()))).empty();
}

ImportResult ImportPaypalCsvFile(CBankingKonto& account, const std::string& path) {
  ImportResult failure;
  std::string raw;
  if (path.empty() || platform::ReadWholeFile(path, raw) != 0) {
    failure.status = kImportOpenFailed;
    failure.messageId = 29120;
    return failure;
  }
  std::vector<size_t> lineNumbers;
  const std::vector<std::string> lines = PaypalLines(raw, lineNumbers);
  if (lines.size() < 2) {
    failure.status = kImportPaypalEmpty;
    failure.messageId = 29127;
    return failure;
  }
  const std::vector<std::string> header = SplitRow(lines[0]);
  const std::vector<int> columns = FindPaypalColumns(header);
  const std::string missing = ListMissingPaypalColumns(columns);
  if (!missing.empty()) {
    failure.status = kImportPaypalMissingColumns;
    failure.messageId = 29128;
    failure.argument = missing;
    return failure;
  }

  std::vector<std::vector<std::string>> rows(lines.size());
  for (size_t index = 1; index < lines.size(); ++index) rows[index] = SplitRow(lines[index]);
  // The amount columns decide their decimal marks from all their cells.
  const auto markOf = [&rows, &columns](int slot) {
    std::vector<std::string_view> cells;
    for (const std::vector<std::string>& row : rows) {
      if (columns[slot] >= 0 && static_cast<size_t>(columns[slot]) < row.size()) {
        cells.push_back(row[static_cast<size_t>(columns[slot])]);
      }
    }
    return foundation::DecideDecimalMark(cells);
  };
  const foundation::DecimalMark grossMark = markOf(5);
  const foundation::DecimalMark feeMark = markOf(6);
  const foundation::DecimalMark balanceMark = markOf(11);
  const std::vector<int> textColumns = TextColumns(header);
  const int noteColumn = NoteColumn(header);

  CBankingKonto changed = account;
  std::vector<CBankingItem> work;
  int skipped = 0;
  std::string skippedList;
  int unread = 0;
  std::string unreadList;
  // The first ten line numbers of rows left out, for the summary.
  const auto note = [&lineNumbers](size_t index, int& count, std::string& list) {
    if (++count > 10) return;
    if (!list.empty()) list += ", ";
    list += std::to_string(lineNumbers[index]);
  };
  // Amounts are read as a bank file's amount cells are: a minus after the
  // number, parentheses and Unicode's minus sign are a debit; a cell that
  // is not one amount gives none.
  const auto read = [](std::string_view cell, foundation::DecimalMark mark, int32_t& cents) {
    CsvAmount amount;
    const CsvAmountRead result = ReadCsvAmount(cell, mark, CsvBalanceMarks(), amount);
    cents = result == kCsvAmountRead ? amount.cents : 0;
    return result;
  };
  int balanceLeftOut = kCsvBalanceTaken;
  std::string leftOutBalance;
  for (size_t index = 1; index < lines.size(); ++index) {
    const std::vector<std::string>& row = rows[index];
    const bool memo = columns[12] >= 0 && platform::EqualsNoCase(Field(row, columns[12]), "memo");
    if (index == 1 && columns[11] >= 0) {
      int32_t balance = 0;
      const CsvAmountRead balanceRead = read(Field(row, columns[11]), balanceMark, balance);
      if (balanceRead == kCsvAmountBeyondRange) {
        failure.status = kImportAmountTooLarge;
        failure.messageId = 29160;
        return failure;
      }
      if (balanceRead == kCsvAmountRead) {
        changed.m_balances.SetValue(Field(row, columns[4]), balance);
      } else {
        // A balance that is not one amount is left out and told; the
        // account shows none of its currency rather than an older one.
        balanceLeftOut = kCsvBalanceNotOneAmount;
        leftOutBalance = Trim(Field(row, columns[11]));
        foundation::CStringIntTable kept;
        for (int i = 0; i < changed.m_balances.GetCount(); ++i) {
          const std::string currency = changed.m_balances.GetKeyAt(i);
          if (currency != Field(row, columns[4])) {
            kept.SetValue(currency, changed.m_balances.GetValueAt(i));
          }
        }
        changed.m_balances = kept;
      }
    }
    if (memo) continue;
    // Lines without any field (a blank line at the end) give no transaction.
    if (Trim(lines[index]).empty()) continue;
    CBankingItem item;
    item.m_bankAccountId = account.GetRecordId();
    foundation::CDate date;
    if (!date.ParseText(Trim(Field(row, columns[0]))) || date.IsEmpty()) {
      // Without a date the row could never be matched with its stored copy
      // and would be stored again at every import: it is reported instead.
      note(index, skipped, skippedList);
      continue;
    }
    item.m_date = date;
    item.m_date.SetDay(date.GetDay());
    item.m_counterpartyName = Field(row, columns[1]);
    const std::string purpose = PurposeText(row, columns[9], textColumns, noteColumn);
    item.m_purpose = purpose;
    if (!purpose.empty()) item.m_purpose += "\r\n";
    item.m_purpose += Field(row, columns[8]);
    int32_t fee = 0;
    const CsvAmountRead grossRead = read(Field(row, columns[5]), grossMark, item.m_amount);
    const CsvAmountRead feeRead =
        columns[6] >= 0 ? read(Field(row, columns[6]), feeMark, fee) : kCsvAmountRead;
    if (grossRead == kCsvAmountBeyondRange || feeRead == kCsvAmountBeyondRange) {
      failure.status = kImportAmountTooLarge;
      failure.messageId = 29160;
      return failure;
    }
    // A row whose amount or fee is not one amount is left out, named.
    if (grossRead != kCsvAmountRead || feeRead != kCsvAmountRead) {
      note(index, unread, unreadList);
      continue;
    }
    if (columns[2] >= 0) item.m_bookingText = Field(row, columns[2]);
    item.m_currency = Field(row, columns[4]);
    if (columns[6] >= 0) item.m_fee = account.m_ignoreFees != 0 ? 0 : fee;
    if (columns[7] >= 0) item.m_counterpartyAccount = Field(row, columns[7]);
    if (auto refused = RefuseTooLong(item)) return *refused;
    work.push_back(item);
  }
  if (work.empty()) {
    failure.status = kImportNoTransactions;
    failure.messageId = 29121;
    return failure;
  }
  account.m_balances = changed.m_balances;
  ImportResult result =
      MakeMergedResult(MergeImportedItems(account, work, kBankKindPaypal), account);
  result.skippedLines = skipped;
  result.skippedLineList = skippedList;
  result.unreadLines = unread;
  result.unreadLineList = unreadList;
  result.balanceLeftOut = balanceLeftOut;
  result.leftOutBalance = leftOutBalance;
  if (skipped > 10) result.skippedLineList += ", ...";
  if (unread > 10) result.unreadLineList += ", ...";
  return result;
}

}  // namespace banking
