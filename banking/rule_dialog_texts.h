#pragma once
// What the rule dialogs show and decide without any window: the rows of the
// rule list, the forget label, the three summaries of the rule dialog and
// the checks of its OK button. The dialogs in banking/ui only copy these
// into their controls.

#include <cstdint>
#include <string>
#include <vector>

namespace banking {

class CRegel;

// The three cells of the rule's row in the rule list (name, booking
// accounts as "number name"[, "number name"], last use) and its image (the
// symbol of booking account 1, -1 when unknown).
struct RuleListRow {
  std::vector<std::string> cells;
  int image = -1;
};
RuleListRow BuildRuleListRow(const CRegel& rule);

// "'Vergessen' nach %d Monaten" for months above 0 ("nach 1 Monat" for one),
// else "'Vergessen' deaktiviert".
std::string BuildForgetLabel(int months);
// The months the forget dialog proposes: the current ones, or 13 when
// forgetting is off.
int ProposedForgetMonths(int months);
// The most months the forget dialog takes: a rule unused for a hundred years
// is never used again either way.
inline constexpr int kMostForgetMonths = 1200;

// The bank-account summary of the rule dialog; `accountName` is the name of
// the rule's bank account ("" when unknown).
std::string BuildRuleBankSummary(const CRegel& rule, const std::string& accountName);
// One line per criterion that is on ("<h1>* ...<br>* ..."), or the red
// request to choose criteria.
std::string BuildRuleCriteriaSummary(const CRegel& rule);
// The booking accounts as green links, or the red request to choose them.
std::string BuildRuleBookingSummary(const CRegel& rule);

// What the OK button of the rule dialog decides.
enum class RuleCheck {
  kAccepted,
  kNoName,        // message 236, focus to the name
  kNoCriterion,   // message 237
  kNoPayerText,   // message 238
  kAskNoAccount,  // message 246 (OK/Cancel): booking accounts missing
};
RuleCheck CheckRuleForOk(const CRegel& rule);
// The message text id of a check result (0 for kAccepted).
unsigned RuleCheckMessage(RuleCheck check);
// The message that refuses `rule` for a VAT rate no VAT rate can be (one an
// earlier version stored, or one it took over from an account or EU
// country): text 33166 naming the rate and the account it books on; ""
// when each rate it books with is 0 to 100 %.
std::string RuleVatRateRefusal(const CRegel& rule);

}  // namespace banking
