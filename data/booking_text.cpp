/*
 * Turns booking texts into display text and bank references, and typed account entries into
 * account numbers. Both account parsers split the entry into words, read a number with
 * AccountNumberOfWord and look it up in the shared account cache; on success they write the number
 * and name back into the caller's text. ParseAccountEntryText only looks accounts up, while
 * ParseOrCreateAccountFromText can also store a new one and mark the book as changed.
 */
#include "data/booking_text.h"
#include "data/store_write_check.h"

#include <string_view>
#include <vector>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_dialogs.h"
#include "data/booking_list_entry.h"
#include "data/eu_country.h"
#include "data/record_store.h"
#include "foundation/amounts.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"
#include "foundation/typed_number.h"
#include "foundation/user_interface.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace data {
namespace {

constexpr unsigned kMsgAccountNotFound = 153;
constexpr unsigned kMbOkCancelQuestion =
    foundation::kMbOkCancel | foundation::kMbIconQuestion;  // MB_OKCANCEL | MB_ICONQUESTION
constexpr int kButtonOk = 1;

// `from` must not be empty, or the search would match at every position without end. It resumes
// behind the inserted text, so a replacement that contains the pattern is not replaced again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

std::string Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

// The words of `text` split at blanks, without empty words.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  const foundation::CTokenList tokens(text, " ");
  for (const std::string& word : tokens.Tokens()) {
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// Takes words[from] up to, but not including, words[to]; from == to gives an empty string.
std::string Join(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string joined;
  for (size_t i = from; i < to; ++i) {
    if (!joined.empty()) joined += ' ';
    joined += words[i];
  }
  return joined;
}

std::string AccountText(int32_t number, const std::string& name) {
  return FormatAccountNumber(number) + " " + name;
}

}  // namespace

std::string GetDisplayText(const CBuchung& booking) { return GetDisplayText(booking.m_text); }

std::string DescribeBooking(const CBuchung& booking) {
  return booking.m_date.Format() + " " + GetDisplayText(booking) + " " +
         foundation::FormatAmount(booking.m_amount);
}

std::string GetDisplayText(const std::string& bookingText) {
  std::string text = bookingText;
  // A line break stored as CR LF (payer and purpose of a bank transaction)
  // is one blank, as a plain LF is.
  ReplaceAll(text, "\r\n", "\n");
  // Must run after the CR LF pass: "a\r\nb" would otherwise become "a\n\nb" and show two blanks.
  ReplaceAll(text, "\r", "\n");
  ReplaceAll(text, "\n", " ");
  ReplaceAll(text, "ID:", "");
  ReplaceAll(text, "ID=", "");
  return text;
}

std::string ExtractIdFromBookingText(const std::string& text) {
  std::string result;
  const foundation::CTokenList lines(text, "\n");
  for (const std::string& rawLine : lines.Tokens()) {
    const std::string line = Trim(rawLine);
    // A shorter line cannot hold the prefix, and substr(3) on a string_view of it would throw.
    if (line.size() < 3) continue;
    const std::string head = line.substr(0, 3);
    if (!platform::EqualsNoCase(head, "ID=") && !platform::EqualsNoCase(head, "ID:")) continue;
    std::string reference = Trim(std::string_view(line).substr(3));
    ReplaceAll(reference, " ", "");
    reference = platform::ToUpperUtf8(reference);
    // Overwrites an earlier hit, so the last matching line wins. "id: de 12 x" gives "DE12X". The
    // cut counts characters, not bytes, so a UTF-8 sequence is not split.
    result = reference.substr(0, platform::OffsetOfCodePoint(reference, 15));
  }
  return result;
}

bool MarkByAccountKind(CBuchung& booking, bool mark) {
  int32_t marking = kMarkingNone;
  if (mark) {
    switch (GetBookingAccountKind(booking.m_bookingAccount, booking.m_amount)) {
      case kKindFinance:
        marking = kMarkingYellow;
        break;
      case kKindIncome:
        marking = kMarkingGreen;
        break;
      default:
        marking = kMarkingRed;
        break;
    }
  }
  // An unchanged marking returns false, which lets the caller skip storing the booking.
  if (marking == booking.m_marking) return false;
  booking.m_marking = marking;
  return true;
}

int32_t AccountNumberOfWord(std::string_view word) {
  // The upper bound INT32_MAX keeps the cast below from overflowing.
  const foundation::TypedNumber read = foundation::ReadTypedNumber(word, 0, "", 1, INT32_MAX);
  return read.IsNumber() ? static_cast<int32_t>(read.value) : 0;
}

bool ParseAccountEntryText(std::string& text, int32_t& number, int32_t& vatRate,
                           std::string& standardText, int32_t euCountryId) {
  number = 0;
  vatRate = 0;
  standardText.clear();
  const std::vector<std::string> words = SplitWords(text);
  int32_t typed = words.empty() ? 0 : AccountNumberOfWord(words.front());
  // The first word has priority: "8400 Miete 2024" reads 8400, and "Miete 8400" reaches the last
  // word because "Miete" is no number.
  if (typed == 0 && words.size() >= 2) typed = AccountNumberOfWord(words.back());
  if (typed <= 0) return false;
  // Set before the lookup, so a caller that gets false can tell an unknown account (number above
  // 0) from an entry without a number (0).
  number = typed;
  CAccountCache& cache = GetAccountCache();
  const int index = cache.FindByNumber(typed);
  if (index < 0) return false;
  const CAccountCacheEntry& account = cache.GetAt(index);
  text = AccountText(typed, account.name);
  standardText = account.standardText;
  vatRate = account.vatRate;
  if (account.euCountryVat) {
    EuLandArray& countries = GetEuLandArray();
    // The country list is loaded on the first account that needs it.
    if (countries.IsEmpty()) countries.Load();
    const EuItem& country = countries.GetById(euCountryId);
    vatRate = account.euRateChoice == 1 ? country.reducedRate : country.normalRate;
  }
  return true;
}

bool ParseOrCreateAccountFromText(std::string& text, int32_t& number, int32_t kind,
                                  void* /*parent*/) {
  number = 0;
  // An empty entry counts as valid and means no account, with `number` left at 0.
  if (text.empty()) return true;
  const std::vector<std::string> words = SplitWords(text);
  int32_t typed = words.empty() ? 0 : AccountNumberOfWord(words.front());
  std::string name;
  if (words.size() <= 1) {
    if (typed == 0) name = text;
  } else if (typed != 0) {
    // "8400 Erlöse Inland" gives number 8400 and name "Erlöse Inland", which fills the dialog if
    // the account is missing.
    name = Join(words, 1, words.size());
  } else {
    typed = AccountNumberOfWord(words.back());
    name = Join(words, 0, words.size() - 1);
  }

  CAccountCache& cache = GetAccountCache();
  if (typed > 0) {
    const int index = cache.FindByNumber(typed);
    if (index >= 0) {
      text = AccountText(typed, cache.GetAt(index).name);
      number = typed;
      return true;
    }
  }

  std::string question;
  foundation::LoadTranslatedString(question, kMsgAccountNotFound);
  if (foundation::UserInterface().ShowMessage(question, kMbOkCancelQuestion) != kButtonOk) {
    return false;
  }
  CKonto account;
  account.m_number = typed > 0 ? typed : 0;
  account.m_name = name;
  account.m_kind = kind;
  if (!account.EditWithDialog()) return false;
  // The cache and the book's changed state are touched only after the record is stored, so a
  // failed write leaves both as they were.
  if (!CheckStoreWrite(GetBookStore().InsertRecord(account))) return false;
  cache.AddAccount(account);
  SetBookChanged();
  // Text and number come from the record, not from the typed words, because the dialog may have
  // changed them.
  text = AccountText(account.m_number, account.m_name);
  number = account.m_number;
  return true;
}

}  // namespace data
