#include "banking/transaction_import.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "banking/csv_column_detection.h"
#include "banking/csv_file_facts.h"
#include "banking/csv_line_parser.h"
#include "banking/mt940_parser.h"
#include "banking/paypal_csv.h"
#include "banking/transaction_merge.h"
#include "data/block_layout.h"
#include "data/record_archive.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/folders.h"
#include "foundation/markup_escape.h"
#include "foundation/text_file_memory.h"
#include "foundation/text_lookup.h"
#include "platform/codepage.h"

namespace banking {
namespace {

ImportResult Failure(ImportStatus status, unsigned messageId) {
  ImportResult result;
  result.status = status;
  result.messageId = messageId;
  return result;
}

constexpr unsigned kTextOtherAccountFile = 29967;
constexpr unsigned kTextOtherAccounts = 29966;
// Accounts of a file's rows listed in a refusal.
constexpr size_t kListedRowAccounts = 5;
constexpr unsigned kTextAccountIdTooLong = 29982;

// The refusal of a file that names another account than the one the
// account knows as its own: the file's account (or accounts) and the own,
// as plain text.
ImportResult OtherAccountFileRefusal(const std::string& fileAccounts,
                                     const std::string& ownAccount) {
  ImportResult refused = Failure(kImportOtherAccounts, kTextOtherAccountFile);
  refused.argument = fileAccounts;
  refused.secondArgument = ownAccount;
  return refused;
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The statement file's content as single-byte text for the MT940 parser:
// the file class has left out the byte-order mark; UTF-16 content becomes
// UTF-8.
std::string StatementBytes(const foundation::CUniStdioFile2& file) {
  const std::string& content = file.GetContent();
  if (file.GetEncoding() != foundation::kEncodingUtf16Le) return content;
  std::u16string units;
  units.reserve(content.size() / 2);
  for (size_t i = 0; i + 1 < content.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(content[i]) |
                                   (static_cast<unsigned char>(content[i + 1]) << 8));
  }
  return platform::Utf16ToUtf8(units);
}

// Text of the statement file as the program's text: UTF-8 stays when it is
// valid, anything else is read as Windows-1252.
std::string ProgramText(const std::string& bytes) {
  return platform::IsValidUtf8(bytes) ? bytes : platform::Cp1252ToUtf8(bytes);
}

// Lines listed by number in the import's summary.
constexpr size_t kListedSkippedLines = 10;
// Lines searched for the profile's column line.
constexpr size_t kColumnLineSearch = 40;

// Line numbers for the import's summary: how many, and the first of them.
struct LineList {
  int count = 0;
  std::vector<size_t> numbers;

  void Add(size_t number) {
    ++count;
    if (numbers.size() < kListedSkippedLines) numbers.push_back(number);
  }
  std::string Text() const {
    std::string text;
    for (size_t number : numbers) {
      if (!text.empty()) text += ", ";
      text += std::to_string(number);
    }
    if (static_cast<size_t>(count) > numbers.size()) text += ", ...";
    return text;
  }
};

// The profile's column line: the stored one, or for a profile set up
// before it was stored, the one of its sample copy when that is still
// there.
std::string ProfileColumnLine(const CCsvImportSettings& settings) {
  if (!settings.m_columnLine.empty()) return settings.m_columnLine;
  if (settings.m_sampleCopyName.empty()) return {};
  std::vector<std::string> sample;
  if (!LoadTextLines(sample, foundation::GetDataFilePath(settings.m_sampleCopyName),
                     settings.m_characterSet)) {
    return {};
  }
  return GetSampleColumnLine(sample, settings);
}

// Where the file names the profile's columns: at `expected` (the line above
// the profile's first data line), else the first such line near the top
// (an export with more or fewer account lines above it); -1 when nowhere.
int FindColumnLine(const std::vector<std::string>& lines, const std::string& columnLine,
                   const std::string& separator, int64_t expected) {
  if (expected >= 0 && static_cast<size_t>(expected) < lines.size() &&
      SameCsvColumns(lines[static_cast<size_t>(expected)], columnLine, separator)) {
    return static_cast<int>(expected);
  }
  for (size_t i = 0; i < lines.size() && i < kColumnLineSearch; ++i) {
    if (SameCsvColumns(lines[i], columnLine, separator)) return static_cast<int>(i);
  }
  return -1;
}

// A column line as the message shows it: its column names without quotes,
// between " | ", so that a long line can wrap.
std::string ShownColumnLine(const std::string& line, const std::string& separator) {
  std::string shown;
  for (const std::string& field : SplitCsvLine(line, separator)) {
    if (!shown.empty()) shown += " | ";
    shown += TrimBlanks(field);
  }
  return TrimBlanks(shown);
}

// The column line of a refused file as the message shows it: the one the
// data follow, found with the file's own separator (another bank's file
// may use another); else the one where the profile expects it, else the
// first line.
std::string ShownFileColumnLine(const std::vector<std::string>& lines, const std::string& separator,
                                int64_t expected) {
  if (lines.empty()) return {};
  CsvSeparatorGuess guess;
  if (DetectCsvSeparator(lines, guess) && guess.firstDataLine > 0) {
    const int found = FindCsvColumnLine(lines, guess.separator);
    if (found >= 0) return ShownColumnLine(lines[static_cast<size_t>(found)], guess.separator);
  }
  const int found = FindCsvColumnLine(lines, separator);
  if (found >= 0) return ShownColumnLine(lines[static_cast<size_t>(found)], separator);
  if (expected >= 0 && static_cast<size_t>(expected) < lines.size()) {
    return ShownColumnLine(lines[static_cast<size_t>(expected)], separator);
  }
  return ShownColumnLine(lines.front(), separator);
}

constexpr unsigned kTextWhetherOwnAccount = 29990;
constexpr unsigned kTextWhetherOwnAccountNoNumber = 29991;

// The question whether the file's account, or one of them, is this one,
// where the file shows too little of it to tell: `accounts` to choose from
// and the account's own as it knows it. The question about an account that
// knows no number names it by its name alone.
ImportResult AskWhetherOwnAccount(std::vector<std::string> accounts, const std::string& known) {
  ImportResult ask = Failure(kImportChooseAccount, known.empty() ? kTextWhetherOwnAccountNoNumber
                                                                 : kTextWhetherOwnAccount);
  ask.accounts = std::move(accounts);
  ask.argument = known;
  return ask;
}

// Whether the account holds the number as an earlier version read it from
// the same line of the file: cut after a group ("4111" of "4111 **** ****
// 1111"), before a mask it did not know ("DE893704" of "DE89 3704 ••••
// •••• 0130 00"), or the bank code before it ("37040044" of "BLZ 37040044
// Konto-Nr. 532013000").
bool KnowsAnEarlierRead(const std::string& known, const FoundNumber& found) {
  return !known.empty() && !ShowSame(known, found.number) &&
         std::any_of(found.earlierReads.begin(), found.earlierReads.end(),
                     [&known](const std::string& cut) { return ShowSame(known, cut); });
}

// The account of a file's line as a refusal names it: the number read
// where the line writes it so (the blanks between its groups aside), else
// the line as the file writes it; never a form the file does not show (a
// card's masks dropped or written otherwise, a bank code joined to the
// number, a card's last four as a masked number).
std::string AccountAsWritten(const CsvAccountStatement& line) {
  const auto withoutBlanks = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  const std::string& number = line.statement.found.number;
  if (!number.empty() &&
      withoutBlanks(line.written).find(withoutBlanks(number)) != std::string::npos) {
    return number;
  }
  return line.written;
}

// The question about a file whose rows name several accounts in a column
// the program cannot place as the account's own or the counterparty's
// (FindUnplacedAccountColumn; `columnLines` what AddOwnAccountColumn read
// of it), for an account that knows no number: it shows the rows'
// accounts as the file writes them, unless the user chose that very list
// now (`chosen`). The column teaches the account nothing: "Ja" takes the
// rows as a file naming no account.
std::optional<ImportResult> AskAboutUnplacedColumn(const CsvAccountLines& columnLines,
                                                   const std::string& chosen) {
  std::vector<std::string> numbers;
  std::string shown;
  for (const CsvAccountStatement& line : columnLines.statements) {
    const std::string& number = line.statement.found.number;
    if (line.statement.otherOnly || number.empty()) continue;
    if (std::any_of(numbers.begin(), numbers.end(), [&number](const std::string& n) {
          return CompareAccounts(n, number) != kOtherAccount;
        })) {
      continue;
    }
    numbers.push_back(number);
    if (numbers.size() > kListedRowAccounts) {
      shown += " | ...";
      break;
    }
    shown += (shown.empty() ? "" : " | ") + AccountAsWritten(line);
  }
  if (shown.empty() || chosen == shown) return std::nullopt;
  return AskWhetherOwnAccount({shown}, {});
}

// One statement of a CSV file's account lines the account cannot take
// without a question: as the question shows it, and the form a "Ja"
// confirms.
struct UnclearStatement {
  std::string shown;
  std::string form;
  // Read without doubt: asked only for what it would teach the account.
  bool certain = false;
  // Named as another account's or no account's only ("Unterkonto",
  // "Kundennummer"): never the account's number.
  bool otherOnly = false;
  // The account knows what an earlier version read of this very line
  // (KnowsAnEarlierRead): the form completes it.
  bool completesEarlierRead = false;
};

// Whether a CSV file whose account lines state `accountLines` is this
// account's, before anything is stored or learned. Each statement is
// compared with what the account knows: one read without doubt that names
// another account is refused naming both (its rows and balance belong to
// that other account); the file is taken unasked only when every
// statement is read without doubt and is the account's own without
// teaching it anything, or the user confirmed the very form before. Any
// other (too little shown, a number an earlier version read of the same
// line, one that would teach the account what it did not know whole, a
// label or word the reader does not know, several numbers and no label
// that tells which) is asked unless the user chose it now (`chosen`).
// Statements that name only other numbers ("Kundennummer", "Unterkonto")
// are asked only in a file that names no account beside them. An account
// that knows nothing learns the number of its first file, as its set-up
// would have learnt it from the sample; the number of rows its set-up never
// showed (`rowsUnseen`: a profile stored before the program kept the
// rows' own-account column) only once the user chose it. `learned` gets
// the number the account learns; `confirmed` the forms the user chose now
// that the account could not learn, to be remembered.
std::optional<ImportResult> CheckCsvAccount(const CCsvImportSettings& settings,
                                            const CsvAccountLines& accountLines, bool rowsUnseen,
                                            const std::string& chosen, std::string& learned,
                                            std::vector<std::string>& confirmed) {
  const std::string& known = settings.m_accountNumber;
  if (known.empty()) {
    if (rowsUnseen && !accountLines.number.empty() && chosen != accountLines.number) {
      return AskWhetherOwnAccount({accountLines.number}, known);
    }
    learned = accountLines.number;
    return std::nullopt;
  }
  const bool namesAnAccount =
      std::any_of(accountLines.statements.begin(), accountLines.statements.end(),
                  [](const CsvAccountStatement& s) { return !s.statement.otherOnly; });
  const auto matchOf = [&known](const AccountStatement& statement) {
    const std::string& named = statement.found.number;
    if (named.empty() || KnowsAnEarlierRead(known, statement.found)) return kAccountUnclear;
    return CompareAccounts(known, named);
  };
  for (const CsvAccountStatement& line : accountLines.statements) {
    if (line.statement.certain && matchOf(line.statement) == kOtherAccount) {
      return OtherAccountFileRefusal(AccountAsWritten(line), known);
    }
  }
  std::vector<UnclearStatement> unclear;
  std::vector<UnclearStatement> toldBefore;
  for (const CsvAccountStatement& line : accountLines.statements) {
    const AccountStatement& statement = line.statement;
    if (statement.otherOnly && namesAnAccount) continue;
    const std::string& named = statement.found.number;
    const bool asks = !statement.certain || matchOf(statement) != kSameAccount ||
                      AsksBeforeLearning(known, named);
    if (!asks) continue;
    // A number read without doubt is shown as read; a line the reader
    // cannot place as the file writes it.
    UnclearStatement question{statement.certain && !named.empty() ? named : line.written,
                              named.empty() ? line.written : named, statement.certain,
                              statement.otherOnly, KnowsAnEarlierRead(known, statement.found)};
    if (IsConfirmedForm(settings.m_confirmedForms, question.form)) {
      toldBefore.push_back(question);
    } else {
      unclear.push_back(question);
    }
  }
  std::string shown;
  for (const UnclearStatement& question : unclear) {
    if (!shown.empty()) shown += " | ";
    shown += question.shown;
  }
  const bool told = !unclear.empty() && !chosen.empty() && chosen == shown;
  if (!unclear.empty() && !told) return AskWhetherOwnAccount({shown}, known);
  // "Ja" says the file is this account's, not that each number it shows is
  // the account's own: the account learns a form of its own account only
  // (LearnsAccount); any other form the user let pass is remembered as
  // confirmed, and so is a learnt form of a line the reader could not
  // place, which would be asked again as it stands.
  for (const std::vector<UnclearStatement>* list : {&toldBefore, &unclear}) {
    for (const UnclearStatement& question : *list) {
      const bool learns = learned.empty() && !question.otherOnly &&
                          LearnsAccount(known, question.form, true, question.completesEarlierRead);
      if (learns) learned = question.form;
      if (list == &unclear && (!learns || !question.certain)) confirmed.push_back(question.form);
    }
  }
  return std::nullopt;
}

// A balance the file states that the account did not take.
struct BalanceLeftOut {
  CsvBalanceLeftOut why = kCsvBalanceTaken;
  std::string cell;
  std::string mark;
};

constexpr unsigned kTextTransactionTooLong = 29983;
constexpr unsigned kTextTransactionNamed = 29984;
// Characters of the purpose that name a refused transaction.
constexpr size_t kShownPurpose = 60;

bool IsEmptyRecord(const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    if (!TrimBlanks(field).empty()) return false;
  }
  return true;
}

}  // namespace

// A transaction whose texts a stored record cannot hold (a hostile or
// broken file's field of megabytes) is refused naming it, before anything
// is stored: the store would refuse it in the middle of the merge.
std::optional<ImportResult> RefuseTooLong(CBankingItem& item) {
  data::CRecordArchive archive(data::CRecordArchive::kStore);
  item.Serialize(archive);
  if (!archive.Overflowed() && archive.GetPosition() <= data::kMaxImageSize) return std::nullopt;
  ImportResult refused = Failure(kImportTransactionTooLong, kTextTransactionTooLong);
  // Its lines in one, not cut inside a character.
  std::string purpose;
  for (char c : item.m_purpose.substr(0, kShownPurpose)) {
    if (c != '\r') purpose += c == '\n' ? ' ' : c;
  }
  while (!purpose.empty() && !platform::IsValidUtf8(purpose)) purpose.pop_back();
  if (item.m_purpose.size() > kShownPurpose) purpose += "...";
  foundation::FormatTranslatedString(
      refused.argument, kTextTransactionNamed, item.m_date.Format(),
      foundation::EscapeMarkup(foundation::FormatAmountGrouped(item.m_amount, item.m_currency)),
      foundation::EscapeMarkup(purpose));
  return refused;
}

ImportResult MakeMergedResult(const MergeResult& merged, const CBankingKonto& account) {
  constexpr unsigned kTextAccountGone = 33193;
  constexpr unsigned kTextAccountHeld = 33175;
  ImportResult result;
  result.imported = merged.imported;
  if (merged.bookNotRead) {
    result.status = kImportBookNotRead;
  } else if (merged.decidedOtherwise) {
    result.status = kImportAccountChanged;
  } else if (merged.accountGone || merged.accountHeld) {
    result.status = merged.accountGone ? kImportAccountGone : kImportAccountHeld;
    result.messageId = merged.accountGone ? kTextAccountGone : kTextAccountHeld;
    result.argument = foundation::EscapeMarkup(account.GetName());
  } else if (merged.storeFailed) {
    result.status = kImportStoreFailed;
    // Another program holding the book is no fault of the disk.
    result.messageId = merged.storeHeld ? 29162 : 29161;
  } else {
    result.status = kImportDone;
    result.messageId = GetMergeResultMessageId(merged.imported);
  }
  return result;
}

namespace {

// The currency every one of `items` carries; `fallback` when they carry
// more than one, or that one is the fallback's under another name ("EUR"
// under a book currency "€").
std::string OneCurrencyOf(const std::vector<CBankingItem>& items, const std::string& fallback) {
  if (items.empty()) return fallback;
  const std::string& first = items.front().m_currency;
  for (const CBankingItem& item : items) {
    if (!IsSameCurrency(item.m_currency, first)) return fallback;
  }
  return IsSameCurrency(first, fallback) ? fallback : first;
}

}  // namespace

void SetAccountBalance(CBankingKonto& account, const std::string& currency, int32_t cents) {
  account.m_balances.SetValue(currency, cents);
  if (account.m_currencies.Find(currency) < 0) account.m_currencies.Add(currency);
}

namespace {

// The account's own number as the sample the user chose for it names it:
// the number a number label names, else the first number of a line the
// reader cannot place (an unknown label: its files are then asked until
// the user confirmed their form), never a number named as another's.
std::string SampleNumber(const CsvAccountLines& account) {
  if (!account.number.empty()) return account.number;
  for (const CsvAccountStatement& line : account.statements) {
    if (!line.statement.otherOnly && !line.statement.found.number.empty()) {
      return line.statement.found.number;
    }
  }
  return {};
}

}  // namespace

bool TakeSampleAccountLines(const std::vector<std::string>& lines, CCsvImportSettings& settings,
                            std::string& tooLongNumber) {
  const int first = std::max(settings.m_firstDataLine, 1);
  const CsvAccountLines account =
      ReadCsvAccountLines(lines, static_cast<size_t>(first - 1), settings.m_separator);
  tooLongNumber = account.tooLongNumber;
  if (!tooLongNumber.empty()) return false;
  // The column of the rows that names the account's own number, and the
  // number it names where the lines above the columns name none; a sample
  // whose rows name several accounts teaches none of them.
  const int ownColumn = FindOwnAccountColumn(lines, settings);
  CsvAccountLines rows;
  if (ownColumn >= 0) {
    std::vector<std::vector<std::string>> records;
    for (size_t i = static_cast<size_t>(settings.m_firstDataLine); i < lines.size(); ++i) {
      records.push_back(SplitCsvLine(lines[i], settings.m_separator));
    }
    const std::vector<std::string> titles =
        SplitCsvLine(GetSampleColumnLine(lines, settings), settings.m_separator);
    AddOwnAccountColumn(records, ownColumn, titles[static_cast<size_t>(ownColumn)], rows);
    tooLongNumber = rows.tooLongNumber;
    if (!tooLongNumber.empty()) return false;
    if (RowAccounts(rows, 0, 2).size() > 1) rows.number.clear();
  }
  settings.m_columnLine = GetSampleColumnLine(lines, settings);
  settings.m_ownAccountColumn = ownColumn;
  // Set up anew for another account (a renewed card), the forms the user
  // confirmed of the old one are none of it.
  std::string sample = SampleNumber(account);
  if (sample.empty()) sample = rows.number;
  if (!settings.m_accountNumber.empty() && !sample.empty() &&
      CompareAccounts(settings.m_accountNumber, sample) == kOtherAccount) {
    settings.m_confirmedForms.clear();
  }
  settings.m_accountNumber = NumberAfterSetUp(settings.m_accountNumber, sample);
  return true;
}

namespace {

// Whether two import settings decide alike: all but the last import path.
bool DecideAlike(CCsvImportSettings a, const CCsvImportSettings& b) {
  a.m_lastImportPath = b.m_lastImportPath;
  return a == b;
}

// Rounds an import decides anew when another program keeps changing the
// account's settings meanwhile.
constexpr int kImportRounds = 3;

}  // namespace

ImportResult ImportTransactionFile(CBankingKonto& account, const std::string& path,
                                   bool keepIncomplete, const std::string& chosenAccount,
                                   CBankingKonto* loaded) {
  if (path.empty()) return Failure(kImportOpenFailed, 29120);
  CBankingKonto asLoaded = loaded ? *loaded : CBankingKonto();
  // The user's choice answers the question about the settings it was asked
  // with; decided anew with other settings, the file is asked anew.
  std::string chosen = chosenAccount;
  ImportResult result;
  for (int round = 0; round < kImportRounds; ++round) {
    const CBankingKonto before = account;
    // The settings the import decides with are the book's unless this
    // program changed them itself (a set-up not stored yet, which the
    // account's write puts over another program's).
    std::optional<CCsvImportSettings> changed;
    ImportStillHolds stillHolds = [&](const CBankingKonto& held) {
      if (DecideAlike(held.m_csv, asLoaded.m_csv) || !DecideAlike(before.m_csv, asLoaded.m_csv)) {
        return true;
      }
      changed = held.m_csv;
      return false;
    };
    if (!loaded) stillHolds = nullptr;
    if (account.m_fetchByFile != 0) {
      result = ImportPaypalCsvFile(account, path);
    } else if (account.m_kind == kBankKindMt940) {
      result = ImportMt940File(account, path, keepIncomplete, chosen, stillHolds);
    } else {
      result = ImportCsvFile(account, path, chosen, stillHolds);
    }
    if (result.status == kImportDone) account.m_csv.m_lastImportPath = path;
    // The balances the file stated were taken over before the merge found
    // that the book could not be read whole, or the account gone, held or
    // set up otherwise.
    if (result.status == kImportBookNotRead || result.status == kImportAccountGone ||
        result.status == kImportAccountHeld || result.status == kImportAccountChanged) {
      account = before;
    }
    if (result.status != kImportAccountChanged || !changed) return result;
    // Decided anew with the settings as the book holds them, which are
    // then the ones this program loaded.
    account.m_csv = *changed;
    asLoaded.m_csv = *changed;
    if (loaded) loaded->m_csv = *changed;
    chosen.clear();
  }
  // Another program keeps changing the account: try again in a moment.
  constexpr unsigned kTextAccountHeld = 33175;
  result = Failure(kImportAccountHeld, kTextAccountHeld);
  result.argument = foundation::EscapeMarkup(account.GetName());
  return result;
}

ImportResult ImportCsvFile(CBankingKonto& account, const std::string& path,
                           const std::string& chosenAccount, const ImportStillHolds& stillHolds) {
  const CCsvImportSettings& settings = account.m_csv;
  const CCsvColumnFormat& format = settings.m_format;
  std::vector<std::string> lines;
  std::vector<size_t> lineNumbers;
  if (!LoadTextLines(lines, path, settings.m_characterSet, &lineNumbers)) {
    return Failure(kImportOpenFailed, 29120);
  }
  // An empty file holds no transactions, whatever its columns would be.
  if (std::all_of(lines.begin(), lines.end(),
                  [](const std::string& line) { return TrimBlanks(line).empty(); })) {
    return Failure(kImportNoTransactions, 29121);
  }
  int64_t first = settings.m_firstDataLine < 0 ? 0 : settings.m_firstDataLine;
  // A file of another bank or account, read by this profile, would put its
  // columns into the wrong fields without a word: its column line must be
  // the profile's.
  const std::string columnLine = ProfileColumnLine(settings);
  size_t columnFields = 0;
  if (!columnLine.empty()) {
    const int at = FindColumnLine(lines, columnLine, settings.m_separator, first - 1);
    if (at < 0) {
      ImportResult refused = Failure(kImportOtherColumns, 29964);
      refused.argument = ShownFileColumnLine(lines, settings.m_separator, first - 1);
      refused.secondArgument = ShownColumnLine(columnLine, settings.m_separator);
      return refused;
    }
    first = at + 1;
    columnFields = SplitCsvLine(columnLine, settings.m_separator).size();
  }
  if (static_cast<int64_t>(lines.size()) - first <= 0) {
    return Failure(kImportNoTransactions, 29121);
  }

  // Every record split once: the amount columns decide their decimal marks
  // from all their cells.
  std::vector<std::vector<std::string>> records(lines.size());
  for (size_t index = static_cast<size_t>(first); index < lines.size(); ++index) {
    const std::string line = TrimBlanks(lines[index]);
    if (!line.empty()) records[index] = SplitCsvLine(line, settings.m_separator);
  }
  CsvAccountLines accountLines =
      ReadCsvAccountLines(lines, static_cast<size_t>(first > 0 ? first - 1 : 0),
                          settings.m_separator, {format.m_debitMarker, format.m_creditMarker});
  ReadCardEndsFor(accountLines, settings.m_accountNumber);
  // Where the bank writes the account in a column of every row, each
  // account the rows name is a statement of the file's account as an
  // account line is (balance lines aside, which name none).
  const size_t aboveCount = accountLines.statements.size();
  const bool numberAbove = !accountLines.number.empty();
  int32_t ownColumn = settings.m_ownAccountColumn;
  // A profile stored before the program kept the column, or set up from a
  // sample that could not tell, names none: the file's own column line
  // tells it, by the rules of the set-up, so that the account does not take
  // another account's rows unseen. A column those rules cannot place for
  // its rows naming several accounts is asked about.
  int32_t unplacedColumn = -1;
  if (ownColumn < 0 && !columnLine.empty()) {
    CCsvImportSettings asInFile = settings;
    asInFile.m_firstDataLine = static_cast<int32_t>(first);
    ownColumn = FindOwnAccountColumn(lines, asInFile);
    if (ownColumn < 0) unplacedColumn = FindUnplacedAccountColumn(lines, asInFile);
  }
  const std::string& known = settings.m_accountNumber;
  const std::vector<std::string> titles = SplitCsvLine(columnLine, settings.m_separator);
  const auto titleOf = [&titles](int32_t column) {
    return column >= 0 && static_cast<size_t>(column) < titles.size()
               ? titles[static_cast<size_t>(column)]
               : std::string();
  };
  // A card account's export may write a card on each row under a card
  // label ("Kartennummer"), wherever the column stands.
  std::vector<int32_t> cardColumns;
  if (IsCardNumber(known)) {
    cardColumns = FindCardColumns(titles);
    std::erase(cardColumns, ownColumn);
  }
  CsvAccountLines unplacedLines;
  if ((ownColumn >= 0 || unplacedColumn >= 0 || !cardColumns.empty()) &&
      accountLines.tooLongNumber.empty()) {
    std::vector<std::vector<std::string>> rows;
    for (size_t index = static_cast<size_t>(first); index < records.size(); ++index) {
      if (!IsCsvBalanceLine(format, records[index], columnFields)) rows.push_back(records[index]);
    }
    AddOwnAccountColumn(rows, ownColumn, titleOf(ownColumn), accountLines);
    // The rows of a column the program cannot place, and a card account's
    // rows' cards, are statements of the file's account that teach it no
    // number unasked: an account that knows its number compares them as
    // account lines (one that knows none is asked below). A card other than the one the account
    // knows, even one differing in a digit both show, may be a partner card on the same account's
    // statement: asked, never refused.
    std::vector<CsvAccountLines> named(cardColumns.size() + 1);
    AddOwnAccountColumn(rows, unplacedColumn, titleOf(unplacedColumn), named[0]);
    for (size_t i = 0; i < cardColumns.size(); ++i) {
      AddOwnAccountColumn(rows, cardColumns[i], titleOf(cardColumns[i]), named[i + 1]);
      ReadCardEndsFor(named[i + 1], known);
      for (CsvAccountStatement& line : named[i + 1].statements) {
        AccountStatement& statement = line.statement;
        statement.certain = statement.certain && !statement.found.number.empty() &&
                            CompareAccounts(known, statement.found.number) == kSameAccount;
      }
    }
    for (const CsvAccountLines& column : named) {
      if (!column.tooLongNumber.empty() && accountLines.tooLongNumber.empty()) {
        accountLines.tooLongNumber = column.tooLongNumber;
      }
      if (!known.empty()) {
        accountLines.statements.insert(accountLines.statements.end(), column.statements.begin(),
                                       column.statements.end());
      }
    }
    unplacedLines = std::move(named[0]);
  }
  // An account line longer than any bank writes names no account: the
  // import stops before anything is compared, learned or stored.
  if (!accountLines.tooLongNumber.empty()) {
    ImportResult refused = Failure(kImportAccountIdTooLong, kTextAccountIdTooLong);
    refused.argument = foundation::EscapeMarkup(accountLines.tooLongNumber);
    return refused;
  }
  if (unplacedColumn >= 0 && known.empty()) {
    if (auto asked = AskAboutUnplacedColumn(unplacedLines, chosenAccount)) return *asked;
  }
  // Rows naming several accounts, of which the account knows none as its
  // own, may be anyone's: the file is refused naming them.
  if (settings.m_accountNumber.empty()) {
    const std::vector<std::string> named =
        RowAccounts(accountLines, aboveCount, kListedRowAccounts + 1);
    if (named.size() > 1) {
      ImportResult refused = Failure(kImportOtherAccounts, kTextOtherAccounts);
      for (size_t i = 0; i < named.size(); ++i) {
        if (i > 0) refused.argument += "<br>";
        refused.argument += i < kListedRowAccounts ? foundation::EscapeMarkup(named[i]) : "...";
      }
      return refused;
    }
  }
  // The rows' number of such an earlier profile was never shown to its
  // set-up, which kept no number from them.
  const bool rowsUnseen = settings.m_ownAccountColumn < 0 && ownColumn >= 0 && !numberAbove;
  std::string learned;
  std::vector<std::string> confirmed;
  if (auto refused =
          CheckCsvAccount(settings, accountLines, rowsUnseen, chosenAccount, learned, confirmed)) {
    return *refused;
  }
  CsvFileFacts facts;
  facts.marks = DecideCsvDecimalMarks(format, records);
  if (!columnLine.empty()) {
    facts.parties = FindCsvParties(SplitCsvLine(columnLine, settings.m_separator), format);
  }
  for (const std::string& own : {accountLines.number, settings.m_accountNumber}) {
    if (!own.empty()) facts.ownNumbers.push_back(FoldedIdentity(own));
  }

  const std::string programCurrency = foundation::GetGlobalCurrency();
  std::vector<CBankingItem> work;
  CBankingKonto changed = account;
  changed.m_balances = foundation::CStringIntTable();
  const bool hasBalance = format.m_columns[kCsvBalance] >= 0;
  if (!learned.empty()) changed.m_csv.m_accountNumber = learned;
  for (const std::string& form : confirmed) {
    RememberConfirmedForm(changed.m_csv.m_confirmedForms, form);
  }
  LineList skipped;
  LineList unread;
  LineList balances;
  BalanceLeftOut leftOut;
  for (size_t index = static_cast<size_t>(first); index < lines.size(); ++index) {
    const std::vector<std::string>& fields = records[index];
    if (fields.empty()) continue;
    if (IsCsvBalanceLine(format, fields, columnFields)) {
      // An opening or closing balance below the transactions is no
      // transaction; the summary names it.
      balances.Add(lineNumbers[index]);
    } else {
      bool read = false;
      if (fields.size() > 2) {
        CBankingItem item;
        const CsvLineResult parsed = ParseCsvLine(format, fields, item, facts);
        if (parsed == kCsvLineAmountTooLarge) return Failure(kImportAmountTooLarge, 29160);
        if (parsed == kCsvLineTransaction) {
          item.m_bankAccountId = account.GetRecordId();
          if (item.m_currency.empty()) item.m_currency = programCurrency;
          if (auto refused = RefuseTooLong(item)) return *refused;
          work.push_back(item);
          read = true;
        }
        if (parsed == kCsvLineAmountNotRead) {
          unread.Add(lineNumbers[index]);
          read = true;
        }
      }
      // A line that holds something but gives no transaction (a footer, a
      // line in another layout) is told to the user, never dropped without
      // a word.
      if (!read && !IsEmptyRecord(fields)) skipped.Add(lineNumbers[index]);
    }
    const bool balanceLine =
        (format.m_balancePosition == 0 && index == static_cast<size_t>(first)) ||
        (format.m_balancePosition == 1 && index + 1 == lines.size());
    if (hasBalance && balanceLine) {
      int32_t cents = 0;
      std::string currency;
      CsvAmountRead why = kCsvAmountRead;
      CsvAmount amount;
      if (ParseCsvBalance(format, fields, cents, currency, facts.marks[kCsvBalance], &why,
                          &amount)) {
        SetAccountBalance(changed, currency.empty() ? programCurrency : currency, cents);
      } else if (why != kCsvAmountRead) {
        leftOut.why = !amount.unknownMark.empty()    ? kCsvBalanceUnknownMark
                      : why == kCsvAmountBeyondRange ? kCsvBalanceTooLarge
                                                     : kCsvBalanceNotOneAmount;
        leftOut.cell = TrimBlanks(fields[static_cast<size_t>(format.m_columns[kCsvBalance])]);
        leftOut.mark = amount.unknownMark;
      }
    }
  }
  if (work.empty()) return Failure(kImportNoTransactions, 29121);
  // A file without balance column may state the balance above its columns
  // ("Saldo:", "Kontostand vom 31.01.2024:"). A balance that names no
  // currency is in the one currency all the file's transactions carry (a
  // franc account's export), else in the program's.
  if (!hasBalance && accountLines.hasBalance) {
    std::string currency = accountLines.currency;
    if (currency.empty()) currency = OneCurrencyOf(work, programCurrency);
    if (format.m_fixedCurrency == 1 && !format.m_currency.empty()) currency = format.m_currency;
    SetAccountBalance(changed, currency, accountLines.balance);
  } else if (!hasBalance && accountLines.leftOut != kCsvBalanceTaken) {
    leftOut = {accountLines.leftOut, accountLines.leftOutCell, accountLines.leftOutMark};
  }

  account.m_balances = changed.m_balances;
  account.m_currencies = changed.m_currencies;
  account.m_csv.m_accountNumber = changed.m_csv.m_accountNumber;
  account.m_csv.m_confirmedForms = changed.m_csv.m_confirmedForms;
  ImportResult result =
      MakeMergedResult(MergeImportedItems(account, work, kBankKindCsv, stillHolds), account);
  result.skippedLines = skipped.count;
  result.skippedLineList = skipped.Text();
  result.balanceLines = balances.count;
  result.balanceLineList = balances.Text();
  result.unreadLines = unread.count;
  result.unreadLineList = unread.Text();
  result.balanceLeftOut = leftOut.why;
  result.leftOutBalance = leftOut.cell;
  result.leftOutMark = leftOut.mark;
  return result;
}

namespace {

constexpr unsigned kTextNoClosingBalance = 29223;
constexpr unsigned kTextSumsDisagree = 29224;
constexpr unsigned kTextStatementIncomplete = 29225;
constexpr unsigned kTextStatementField = 29226;
constexpr unsigned kTextStatementAmountTooLarge = 29227;
constexpr unsigned kTextInterimReport = 29228;
constexpr unsigned kTextStatementFileTooLarge = 29229;
constexpr unsigned kTextChooseAccount = 29981;
// Statements listed by name in the question about incomplete ones, and
// accounts listed in a refusal.
constexpr size_t kListedFindings = 5;
// The most accounts of one file offered to choose from; a file naming more
// is refused.
constexpr size_t kMaxChoosableAccounts = 100;

// A statement as the user finds it on paper: its number, then its
// reference and the date of its opening balance.
std::string StatementLabel(const Mt940StatementName& name) {
  std::string details = name.reference;
  if (!name.date.IsEmpty()) details += (details.empty() ? "" : ", ") + name.date.Format();
  std::string label = name.number.empty() ? details : name.number;
  if (!name.number.empty() && !details.empty()) label += " (" + details + ")";
  return foundation::EscapeMarkup(ProgramText(label.empty() ? "?" : label));
}

std::string FindingText(const Mt940Finding& finding) {
  const std::string label = StatementLabel(finding.statement);
  std::string text;
  if (finding.kind == Mt940Finding::kBalanceNotRead) {
    foundation::FormatTranslatedString(text, kTextStatementField, label,
                                       foundation::EscapeMarkup(ProgramText(finding.field)));
    return text;
  }
  if (finding.kind == Mt940Finding::kNoClosingBalance) {
    foundation::FormatTranslatedString(text, kTextNoClosingBalance, label);
    return text;
  }
  const std::string unit = foundation::EscapeMarkup(ProgramText(finding.currency));
  const auto amount = [&unit](int64_t cents) {
    return foundation::FormatAmountGrouped(cents, unit);
  };
  foundation::FormatTranslatedString(
      text, kTextSumsDisagree, label, amount(finding.opening), amount(finding.transactions),
      amount(finding.opening + finding.transactions), amount(finding.closing));
  return text;
}

// The balance of one currency after the newest statement read so far;
// none where that statement's closing balance could not be read (`unread`:
// the line as written).
struct NewestBalance {
  foundation::CDate date;
  int32_t balance = 0;
  std::string unread;
};

// Per currency the date of the newest statement transaction the account
// holds: a balance dated before it belongs to an older statement than the
// one the account's balance came from. False when the transactions could
// not all be read (the user was told).
bool NewestStoredDates(const CBankingKonto& account,
                       std::map<std::string, foundation::CDate>& dates) {
  CBankingItem stored;
  while (stored.ReadNext()) {
    if (stored.m_bankAccountId != account.GetRecordId() || stored.m_sourceKind != kBankKindMt940 ||
        stored.m_date.IsEmpty()) {
      continue;
    }
    foundation::CDate& newest = dates[stored.m_currency];
    if (newest.IsEmpty() || newest < stored.m_date) newest = stored.m_date;
  }
  return data::WalkWasWhole(stored);
}

// The account a statement names (:25:): bank code and number, or for one
// named without "/" (by its IBAN) the number alone.
struct StatementAccount {
  std::string bankCode;
  std::string number;

  bool Named() const { return !bankCode.empty() || !number.empty(); }
  // As the account keeps it and messages show it.
  std::string Text() const { return bankCode.empty() ? number : bankCode + "/" + number; }
};

// The account as kept in its text: "bank code/number" or an IBAN.
StatementAccount ParseStatementAccount(const std::string& text) {
  StatementAccount account;
  if (!CMt940Parser::SplitAccountId(text, account.bankCode, account.number)) account.number = text;
  return account;
}

// The account as compared (AccountKey): equal for the forms of one
// account; empty for a statement that names no account.
std::string StatementKey(const StatementAccount& account) {
  return account.Named() ? AccountKey(account.Text()) : std::string();
}

// The accounts the file's statements name, each once, in file order; each
// is compared once with those before it (a file may name thousands).
std::vector<StatementAccount> AccountsOf(const std::vector<CMt940Entry>& entries) {
  std::vector<StatementAccount> accounts;
  std::set<std::string> seen;
  const CMt940Entry* previous = nullptr;
  for (const CMt940Entry& entry : entries) {
    // The entries of one statement name its account alike.
    if (previous && previous->bankCode == entry.bankCode &&
        previous->accountNumber == entry.accountNumber) {
      continue;
    }
    previous = &entry;
    const StatementAccount account{entry.bankCode, entry.accountNumber};
    if (seen.insert(StatementKey(account)).second) accounts.push_back(account);
  }
  return accounts;
}

// The accounts as a refusal names them: the first few, as the program's
// text, escaped for markup when `markup`, and "..." when there are more.
std::string ListedAccounts(const std::vector<StatementAccount>& accounts,
                           const std::string& separator, bool markup) {
  std::string text;
  for (size_t i = 0; i < accounts.size() && i < kListedFindings; ++i) {
    if (i > 0) text += separator;
    const std::string shown = ProgramText(accounts[i].Named() ? accounts[i].Text() : "?");
    text += markup ? foundation::EscapeMarkup(shown) : shown;
  }
  if (accounts.size() > kListedFindings) text += separator + "...";
  return text;
}

// The refusal of a file of several accounts of which none can be taken as
// this one's.
ImportResult SeveralAccountsRefusal(const std::vector<StatementAccount>& accounts) {
  ImportResult refused = Failure(kImportOtherAccounts, kTextOtherAccounts);
  refused.argument = ListedAccounts(accounts, "<br>", true);
  return refused;
}

}  // namespace

ImportResult ImportMt940File(CBankingKonto& account, const std::string& path, bool keepIncomplete,
                             const std::string& chosenAccount, const ImportStillHolds& stillHolds) {
  if (path.empty()) return Failure(kImportOpenFailed, 29120);
  // A statement file is small; a huge one is refused before it is read.
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(path, sizeError);
  ImportResult tooLarge = Failure(kImportFileTooLarge, kTextStatementFileTooLarge);
  tooLarge.argument = foundation::FormatPackSize(kMaxStatementFileBytes);
  if (!sizeError && size > kMaxStatementFileBytes) return tooLarge;
  foundation::CUniStdioFile2 file;
  file.SetEncoding(foundation::kEncodingAnsi);
  if (!file.Open(path)) return Failure(kImportOpenFailed, 29120);
  if (file.GetContent().size() > kMaxStatementFileBytes) return tooLarge;

  CMt940Parser parser(StatementBytes(file));
  std::vector<CMt940Entry> entries;
  parser.Parse(entries);
  // A refused field is named with its statement.
  if (parser.AmountTooLarge() || parser.FieldTooLong()) {
    ImportResult result = parser.AmountTooLarge()
                              ? Failure(kImportAmountTooLarge, kTextStatementAmountTooLarge)
                              : Failure(kImportAccountIdTooLong, kTextAccountIdTooLong);
    foundation::FormatTranslatedString(
        result.argument, kTextStatementField, StatementLabel(parser.RefusedStatement()),
        foundation::EscapeMarkup(ProgramText(parser.RefusedField())));
    return result;
  }
  if (parser.Malformed()) return Failure(kImportNoTransactions, 29121);
  if (parser.InterimReport()) return Failure(kImportInterimReport, kTextInterimReport);

  // The account's own statements: those of the account it knows from an
  // earlier file, or of the account the user chose among the file's where
  // it knows none or the file shows too little to tell. A file of another
  // account is refused; of a file with several, only the own statements
  // are taken.
  const std::vector<StatementAccount> accounts = AccountsOf(entries);
  std::vector<Mt940Finding> findings = parser.Findings();
  const bool allNamed = std::all_of(accounts.begin(), accounts.end(),
                                    [](const StatementAccount& a) { return a.Named(); });
  // A statement that names no account beside others may be anyone's.
  if (accounts.size() > 1 && !allNamed) return SeveralAccountsRefusal(accounts);
  const StatementAccount known = ParseStatementAccount(account.m_csv.m_accountNumber);
  const std::string chosenKey = AccountKey(chosenAccount);
  const auto isChosen = [&chosenAccount, &chosenKey](const StatementAccount& named) {
    return !chosenAccount.empty() && StatementKey(named) == chosenKey;
  };
  // The file's accounts that may be the one the account knows, each
  // compared by what both show; of a file whose own the account does not
  // know, all. A file whose one statement names no account is taken as a
  // CSV file without account lines is.
  std::vector<StatementAccount> candidates;
  bool unclear = !known.Named() && accounts.size() > 1;
  for (const StatementAccount& named : accounts) {
    const AccountMatch match =
        known.Named() && named.Named() ? CompareAccounts(named.Text(), known.Text()) : kSameAccount;
    if (match == kOtherAccount) continue;
    candidates.push_back(named);
    unclear = unclear || match == kAccountUnclear;
  }
  if (known.Named() && !accounts.empty() && candidates.empty()) {
    return OtherAccountFileRefusal(ListedAccounts(accounts, ", ", false),
                                   ProgramText(known.Text()));
  }
  // One that surely is the account's is its own; of more, or one that may
  // be, the one the user chose.
  std::optional<StatementAccount> own;
  bool told = false;
  bool confirmed = false;
  // The bank or country a number-only account would learn is asked for
  // first, as the answer decides every later file.
  const bool asks =
      candidates.size() == 1 && AsksBeforeLearning(known.Text(), candidates.front().Text());
  // The one the user confirmed in this form before is not asked again.
  const bool toldBefore =
      candidates.size() == 1 && (unclear || asks) &&
      IsConfirmedForm(account.m_csv.m_confirmedForms, candidates.front().Text());
  if (candidates.size() == 1 && ((!unclear && !asks) || toldBefore)) {
    own = candidates.front();
    told = toldBefore;
  } else if (const auto chosen = std::find_if(candidates.begin(), candidates.end(), isChosen);
             chosen != candidates.end()) {
    own = *chosen;
    told = true;
    // What the user confirmed and the account cannot learn is remembered.
    confirmed = own->Named() && known.Named() &&
                (CompareAccounts(own->Text(), known.Text()) == kAccountUnclear ||
                 AsksBeforeLearning(known.Text(), own->Text()));
  } else if (!candidates.empty()) {
    if (candidates.size() > kMaxChoosableAccounts) return SeveralAccountsRefusal(candidates);
    // Of several the user tells which; of one that shows too little,
    // whether it is this one.
    ImportResult choose = candidates.size() == 1
                              ? AskWhetherOwnAccount({}, ProgramText(known.Text()))
                              : Failure(kImportChooseAccount, kTextChooseAccount);
    for (const StatementAccount& named : candidates) {
      choose.accounts.push_back(ProgramText(named.Text()));
    }
    return choose;
  }
  // A file of the account's own statements tells which account this is.
  std::string learned;
  if (own && own->Named() && LearnsAccount(known.Text(), own->Text(), told)) {
    learned = own->Text();
    confirmed = false;
  }
  if (accounts.size() > 1) {
    const std::string ownKey = StatementKey(*own);
    const auto isOwn = [&ownKey](const std::string& bankCode, const std::string& number) {
      return StatementKey(StatementAccount{bankCode, number}) == ownKey;
    };
    std::erase_if(entries, [&](const CMt940Entry& entry) {
      return !isOwn(entry.bankCode, entry.accountNumber);
    });
    std::erase_if(findings, [&](const Mt940Finding& finding) {
      return !isOwn(finding.bankCode, finding.accountNumber);
    });
  }

  const std::string programCurrency = foundation::GetGlobalCurrency();
  std::vector<CBankingItem> work;
  int undated = 0;
  std::string undatedFields;
  // Per currency the balance after the newest statement: a closing balance,
  // or the balance after the last transaction of a statement without one
  // (dated by its opening balance). Of two on the same date the later in
  // the file wins.
  std::map<std::string, NewestBalance> newest;
  const auto offer = [&newest](const std::string& currency, const foundation::CDate& date,
                               int32_t balance, const std::string& unread = {}) {
    const auto found = newest.find(currency);
    if (found == newest.end() || !(date < found->second.date)) {
      newest[currency] = {date, balance, unread};
    }
  };
  std::optional<std::pair<std::string, NewestBalance>> unclosed;
  // The latest date of the statement read: its balance is the balance
  // after its newest transaction, whatever date its opening balance has.
  foundation::CDate latest;
  const auto later = [&latest](const foundation::CDate& date) {
    return latest.IsEmpty() || latest < date ? date : latest;
  };
  const auto offerUnclosed = [&]() {
    if (unclosed) offer(unclosed->first, later(unclosed->second.date), unclosed->second.balance);
    unclosed.reset();
  };
  for (const CMt940Entry& entry : entries) {
    if (entry.kind == kMt940Transaction) {
      if (unclosed) unclosed->second.balance = entry.balance;
      // A statement line that could not be read leaves a transaction
      // without date; it is not imported, and named as written.
      if (entry.date.IsEmpty()) {
        if (undated++ < static_cast<int>(kListedSkippedLines)) {
          undatedFields += (undatedFields.empty() ? "" : " | ") + ProgramText(entry.field);
        } else if (undated == static_cast<int>(kListedSkippedLines) + 1) {
          undatedFields += " | ...";
        }
        continue;
      }
      latest = later(entry.date);
      CBankingItem item;
      item.m_bankAccountId = account.GetRecordId();
      item.m_counterpartyName = NormalizeStatementText(ProgramText(entry.counterpartyName));
      item.m_amount = entry.amount;
      item.m_businessCode = entry.businessCode;
      item.m_date = entry.date;
      item.m_date.SetDay(entry.date.GetDay());
      item.m_bookingText = ProgramText(entry.bookingText);
      item.m_purpose = NormalizeStatementText(ProgramText(entry.purpose));
      item.m_currency = ProgramText(entry.currency);
      item.m_counterpartyBank = ProgramText(entry.counterpartyBank);
      item.m_counterpartyAccount = ProgramText(entry.counterpartyAccount);
      if (item.m_currency.empty()) item.m_currency = programCurrency;
      if (auto refused = RefuseTooLong(item)) return *refused;
      work.push_back(item);
    } else if (entry.kind == kMt940Balance) {
      const std::string currency = ProgramText(entry.currency);
      const std::string key = currency.empty() ? programCurrency : currency;
      if (entry.unread) {
        // A balance line that could not be read states none: a closing
        // balance leaves its statement without one, an opening balance its
        // transactions without a running balance.
        if (entry.closingBalance) {
          unclosed.reset();
          if (!entry.intermediate) offer(key, later(entry.date), 0, ProgramText(entry.field));
        } else {
          offerUnclosed();
        }
        latest = {};
        continue;
      }
      if (entry.closingBalance) {
        unclosed.reset();
        // An intermediate closing balance (:62M:) is not the account's: its
        // statement goes on in the next file.
        if (!entry.intermediate) offer(key, later(entry.date), entry.balance);
        latest = {};
        continue;
      }
      offerUnclosed();
      latest = entry.date;
      unclosed.emplace(key, NewestBalance{entry.date, entry.balance, {}});
    }
  }
  offerUnclosed();
  if (work.empty()) return Failure(kImportNoTransactions, 29121);

  if (!findings.empty() && !keepIncomplete) {
    ImportResult result = Failure(kImportStatementIncomplete, kTextStatementIncomplete);
    for (size_t i = 0; i < findings.size() && i < kListedFindings; ++i) {
      if (i > 0) result.argument += "<br>";
      result.argument += FindingText(findings[i]);
    }
    if (findings.size() > kListedFindings) result.argument += "<br>...";
    return result;
  }

  // A file older than what the account was fed before (imported later all
  // the same) leaves the newer statement's balance; so does a currency the
  // file does not name.
  std::map<std::string, foundation::CDate> storedDates;
  if (!NewestStoredDates(account, storedDates)) return Failure(kImportBookNotRead, 0);
  std::string unreadBalance;
  for (const auto& [currency, balance] : newest) {
    const auto stored = storedDates.find(currency);
    if (stored != storedDates.end() && balance.date < stored->second) continue;
    if (balance.unread.empty()) {
      SetAccountBalance(account, currency, balance.balance);
      continue;
    }
    // The newest statement's closing balance could not be read: the
    // account shows no balance of its currency rather than an older one,
    // and the summary names the line, as of a CSV file.
    foundation::CStringIntTable kept;
    for (int i = 0; i < account.m_balances.GetCount(); ++i) {
      if (account.m_balances.GetKeyAt(i) != currency) {
        kept.SetValue(account.m_balances.GetKeyAt(i), account.m_balances.GetValueAt(i));
      }
    }
    account.m_balances = kept;
    if (unreadBalance.empty()) unreadBalance = balance.unread;
  }
  // The account learns its number for the files after this one.
  if (!learned.empty()) account.m_csv.m_accountNumber = learned;
  if (confirmed) RememberConfirmedForm(account.m_csv.m_confirmedForms, own->Text());
  ImportResult result =
      MakeMergedResult(MergeImportedItems(account, work, kBankKindMt940, stillHolds), account);
  result.skippedLines = undated;
  result.skippedLineList = undatedFields;
  if (!unreadBalance.empty()) {
    result.balanceLeftOut = kCsvBalanceNotOneAmount;
    result.leftOutBalance = unreadBalance;
  }
  return result;
}

}  // namespace banking
