#pragma once
// Recognition of bank transactions by the user's rules: the pattern test of
// purpose texts, the text a rule searches, and the recognition run that
// gives every open transaction of a bank account the first rule (in stored
// order) that matches it and forgets rules unused for too long.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/containers_small.h"
#include "foundation/date.h"

namespace foundation {
class CUniStammdaten;
}

namespace banking {

class CBankingItem;

// True when every "&"-separated term of `pattern` has one "|"-separated
// alternative (blanks trimmed, case ignored) that occurs in `text`; "#" in
// an alternative stands for one digit. An empty term never matches, so the
// empty pattern matches nothing.
bool MatchRulePattern(std::string_view text, std::string_view pattern);

// True when `pattern` occurs in `text`, where "#" in the pattern matches a
// digit "0".."9" or a "#". Both are expected lower-cased already.
bool MatchDigitPattern(std::string_view text, std::string_view pattern);

// The purpose a rule looks at: the SEPA purpose when the item has SEPA
// fields and that purpose is not empty, else the purpose as received.
const std::string& GetRulePurpose(const CBankingItem& item);

// `text` with every CR LF pair removed and lower-cased (the form in which
// rules search transaction texts).
std::string FoldForRuleSearch(std::string_view text);

// The forget period in months: "ForgetMonth" of section "GLOBAL" read as a
// leading decimal number; 0 when missing or empty. 0 or less is "off".
int GetForgetMonth(const foundation::CUniStammdaten& settings);

// For each rule whose booking account 1 is a known account: the rule's id
// and the account's list symbol (parallel lists).
struct RuleSymbols {
  std::vector<int32_t> ruleIds;
  std::vector<int32_t> symbols;

  // The symbol of the rule, or -1 when the rule has none.
  int32_t GetSymbol(int32_t ruleId) const;
  void RemoveAll() {
    ruleIds.clear();
    symbols.clear();
  }
};

// Runs every stored rule over the open (not booked) transactions of bank
// account `bankAccountId` and stores each transaction's first matching rule
// id (0 for none) where it changed. Rules last used before today minus
// `forgetMonths` months that matched nothing are deleted (0 = never).
// `ruleNames` (every rule's name with its id) and `ruleSymbols` are cleared
// and refilled. True when a transaction's rule changed; false without rules.
// When the rules cannot all be read nothing is recognised (the names stay
// empty); when the transactions cannot, no rule is forgotten (the user is
// told either way).
bool RunRecognitionRules(int32_t bankAccountId, int forgetMonths,
                         foundation::CIdStringList& ruleNames, RuleSymbols& ruleSymbols);

// As above with the forget period of the program settings (data.ini).
bool RunRecognitionRules(int32_t bankAccountId, foundation::CIdStringList& ruleNames,
                         RuleSymbols& ruleSymbols);

}  // namespace banking
