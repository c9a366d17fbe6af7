/*
 * Decides which stored rule recognises a bank transaction and saves that rule's id in the
 * transaction. A run first loads all rules, then tests each open transaction of the account
 * against them in stored order, and finally deletes outdated rules that matched nothing. The list
 * of rules to forget is filled in the first phase, thinned in the second and used in the third, so
 * the phases cannot be swapped. Text comparisons work on lower-cased text, and the searched text
 * also loses its CR LF pairs.
 */
#include "banking/rule_engine.h"

#include <algorithm>
#include <cstdlib>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/rule.h"
#include "data/account_cache.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "platform/unicase.h"

namespace banking {
namespace {

// Splits at every `separator`, keeping empty parts ("" is one empty part).
std::vector<std::string_view> SplitKeepingEmpty(std::string_view text, char separator) {
  // The parts are views into `text`, which must outlive them. "a||b" gives "a", "" and "b".
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The wildcard works one way only: "#" in the pattern accepts a digit, but "#" in the text does
// not match a digit in the pattern.
bool CharMatches(char textChar, char patternChar) {
  return textChar == patternChar || (patternChar == '#' && IsDigit(textChar));
}

// True when the folded `haystack` contains the folded `needle` (an empty
// needle is contained in everything).
bool ContainsFolded(std::string_view haystack, std::string_view needle) {
  return FoldForRuleSearch(haystack).find(platform::ToLowerUtf8(needle)) != std::string::npos;
}

// Widened before the negation, because the smallest int32_t has no positive counterpart in 32
// bits.
int64_t Magnitude(int32_t amount) { return amount < 0 ? -int64_t{amount} : int64_t{amount}; }

}  // namespace

bool MatchDigitPattern(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return false;
  // After a partial match the search restarts one character further on, so overlapping starts are
  // found. For "1123" and pattern "12#", the start at index 0 fails on the second "1", and the
  // start at index 1 matches "123".
  for (size_t i = 0; i < text.size(); ++i) {
    if (!CharMatches(text[i], pattern[0])) continue;
    size_t j = 1;
    while (j < pattern.size() && i + j < text.size() && CharMatches(text[i + j], pattern[j])) ++j;
    if (j == pattern.size()) return true;
  }
  return false;
}

// "|" binds tighter than "&": "miete & bonn|ulm" needs "miete" and one of the two towns. Line
// breaks in `text` are not removed here; MatchesTransaction passes a purpose that is already
// folded.
bool MatchRulePattern(std::string_view text, std::string_view pattern) {
  const std::string folded = platform::ToLowerUtf8(text);
  for (std::string_view term : SplitKeepingEmpty(pattern, '&')) {
    bool termMatched = false;
    for (std::string_view alternative : SplitKeepingEmpty(term, '|')) {
      const std::string wanted = platform::ToLowerUtf8(TrimBlanks(alternative));
      // An empty string would be found in every text. Skipping it makes "miete|" equal to "miete",
      // while "miete&" matches nothing because its second term has no alternative left.
      if (wanted.empty()) continue;
      if (folded.find(wanted) != std::string::npos ||
          (wanted.find('#') != std::string::npos && MatchDigitPattern(folded, wanted))) {
        termMatched = true;
        break;
      }
    }
    if (!termMatched) return false;
  }
  return true;
}

// The reference points into `item` and holds only as long as the item lives and that field is
// unchanged.
const std::string& GetRulePurpose(const CBankingItem& item) {
  if (item.m_flags[kItemFlagSepa] != 0 && !item.m_sepaPurpose.empty()) return item.m_sepaPurpose;
  return item.m_purpose;
}

std::string FoldForRuleSearch(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Dropping the pair without a blank rejoins words cut at a line end: "Mie", CR LF, "te"
    // becomes "miete". A lone CR or LF stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    joined.push_back(text[i]);
  }
  return platform::ToLowerUtf8(joined);
}

int GetForgetMonth(const foundation::CUniStammdaten& settings) {
  return foundation::ParseLeadingInt(settings.GetGlobal("ForgetMonth", ""));
}

int32_t RuleSymbols::GetSymbol(int32_t ruleId) const {
  // Bounded by the shorter list, so lists of unequal length are not read past their end.
  for (size_t i = 0; i < ruleIds.size() && i < symbols.size(); ++i) {
    if (ruleIds[i] == ruleId) return symbols[i];
  }
  return -1;
}

// Every criterion that is on must hold, and one that is off is ignored. A rule with no criterion
// on and no sign filter therefore matches every transaction.
bool CRegel::MatchesTransaction(const CBankingItem& item) const {
  if (m_bankAccountOn != 0 && item.m_bankAccountId != m_bankAccountId) return false;
  // An amount of 0 passes both sign filters.
  if (m_signFilter == kSignIncomes && item.m_amount < 0) return false;
  if (m_signFilter == kSignExpenses && item.m_amount > 0) return false;
  if (m_amountOn != 0) {
    // The sign is left to the filter above: a rule amount of 5000 also matches -5000.
    if (Magnitude(item.m_amount) != Magnitude(m_amount)) return false;
    if (!IsSameCurrency(item.m_currency, m_currency)) return false;
  }
  if (m_payerOn != 0) {
    // The three fields are joined without a separator, so a single payer text can hit the name,
    // the account or the bank.
    const std::string payer =
        item.m_counterpartyName + item.m_counterpartyAccount + item.m_counterpartyBank;
    if (!ContainsFolded(payer, m_payerText)) return false;
  }
  if (m_purposeOn != 0 || m_exclusionOn != 0) {
    const std::string purpose = FoldForRuleSearch(GetRulePurpose(item));
    if (m_purposeOn != 0) {
      // Empty patterns are treated in opposite ways: an empty purpose pattern rejects the
      // transaction, an empty exclusion excludes nothing.
      if (m_purposePattern.empty() || !MatchRulePattern(purpose, m_purposePattern)) return false;
    }
    if (m_exclusionOn != 0 && !m_exclusionPattern.empty() &&
        MatchRulePattern(purpose, m_exclusionPattern)) {
      return false;
    }
  }
  if (m_creditorOn != 0 && !ContainsFolded(item.m_creditorId, m_creditorText)) return false;
  if (m_mandateOn != 0 && !ContainsFolded(item.m_mandateReference, m_mandateText)) return false;
  return true;
}

bool RunRecognitionRules(int32_t bankAccountId, int forgetMonths,
                         foundation::CIdStringList& ruleNames, RuleSymbols& ruleSymbols) {
  // Stays empty when forgetting is off, and no rule is then put on the forget list.
  foundation::CDate cutOff;
  if (forgetMonths > 0) {
    cutOff.SetToday();
    cutOff.SubtractMonths(forgetMonths);
  }
  ruleNames.RemoveAll();
  ruleSymbols.RemoveAll();

  std::vector<CRegel> rules;
  std::vector<int32_t> forget;
  data::CAccountCache& accounts = data::GetAccountCache();
  CRegel rule;
  while (rule.ReadNext()) {
    const foundation::CDate lastUsed = rule.GetLastUsedDate();
    // Only candidates are gathered here; a match below takes them off again. A rule without a
    // last-use date is kept, and so is one last used exactly on the cut-off day.
    if (forgetMonths >= 1 && !lastUsed.IsEmpty() && !cutOff.IsEmpty() && lastUsed < cutOff &&
        std::find(forget.begin(), forget.end(), rule.GetRecordId()) == forget.end()) {
      forget.push_back(rule.GetRecordId());
    }
    ruleNames.Add(static_cast<uint32_t>(rule.GetRecordId()), rule.m_name);
    rules.push_back(rule);
    if (rule.m_bookingAccount1 > 0) {
      const int index = accounts.FindByNumber(rule.m_bookingAccount1);
      if (index >= 0) {
        ruleSymbols.ruleIds.push_back(rule.GetRecordId());
        ruleSymbols.symbols.push_back(accounts.GetAt(index).symbol);
      }
    }
  }
  // Without every rule a transaction would be given the wrong one.
  if (!data::WalkWasWhole(rule)) {
    ruleNames.RemoveAll();
    ruleSymbols.RemoveAll();
    return false;
  }
  // Without rules the transactions are not walked, so they keep the rule ids they have stored.
  if (rules.empty()) return false;

  bool changed = false;
  data::CVarBase& store = data::GetBookStore();
  data::StoreWriteFailures failures(store);
  // The rule a transaction matches now; a transaction another program saved
  // meanwhile is recognised anew in its newer version.
  auto recognise = [&](CBankingItem& item) {
    // Tested inside the callback, so that it also applies to a newer version that has been booked
    // meanwhile.
    if (item.m_bankAccountId != bankAccountId || item.m_flags[kItemFlagBooked] != 0) return false;
    int32_t recognised = 0;
    for (const CRegel& candidate : rules) {
      if (!candidate.MatchesTransaction(item)) continue;
      recognised = candidate.GetRecordId();
      // This must come before the comparison below: a rule also counts as needed when the
      // transaction already carries its id and nothing is written.
      forget.erase(std::remove(forget.begin(), forget.end(), recognised), forget.end());
      break;
    }
    if (recognised == item.m_ruleId) return false;
    item.m_ruleId = recognised;
    return true;
  };
  CBankingItem item;
  while (item.ReadNext()) {
    // The change is made on a copy, so the record that drives the walk stays as it was read.
    CBankingItem target = item;
    const data::ChangeOutcome outcome = data::ChangeRecord(target, recognise);
    if (outcome == data::ChangeOutcome::kWritten) changed = true;
    failures.Check(outcome != data::ChangeOutcome::kFailed);
  }
  // A rule may match one of the transactions that went unread: none is
  // forgotten then. Each transaction that was read got its right rule.
  if (!data::WalkWasWhole(item)) return changed;

  // A rule another program used meanwhile is kept.
  auto remove = [&cutOff](CRegel& old) {
    // The date is tested again on the version about to be changed, since the list rests on what
    // the first walk read.
    const foundation::CDate lastUsed = old.GetLastUsedDate();
    if (lastUsed.IsEmpty() || !(lastUsed < cutOff)) return false;
    old.SetInUse(false);
    return true;
  };
  for (int32_t id : forget) {
    CRegel old;
    // A rule that can no longer be loaded is passed over and not counted as a failed write.
    if (!store.LoadRecord(old, id) || old.GetRecordId() == 0) continue;
    failures.Check(data::ChangeRecord(old, remove) != data::ChangeOutcome::kFailed);
  }
  // Reports changed transactions only; forgetting a rule does not make it true.
  return changed;
}

bool RunRecognitionRules(int32_t bankAccountId, foundation::CIdStringList& ruleNames,
                         RuleSymbols& ruleSymbols) {
  const foundation::CStammdaten settings;
  return RunRecognitionRules(bankAccountId, GetForgetMonth(settings), ruleNames, ruleSymbols);
}

}  // namespace banking
