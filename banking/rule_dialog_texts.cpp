/*
 * Turns a rule into the texts and verdicts the rule dialogs show. It keeps no state: translated
 * texts are looked up by id, and account names and symbols come from the shared account cache. The
 * summaries are returned as markup with links. CheckRuleForOk yields a result that
 * RuleCheckMessage turns into a text id. RuleVatRateRefusal is a separate test with a finished
 * message, which CheckRuleForOk does not call, so a caller that wants both must ask both.
 */
#include "banking/rule_dialog_texts.h"

#include "banking/rule.h"
#include "data/account_cache.h"
#include "data/vat_rate.h"
#include "foundation/amounts.h"
#include "foundation/markup_escape.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"

namespace banking {
namespace {

constexpr unsigned kTextChooseAccounts = 232;
constexpr unsigned kTextNoName = 236;
constexpr unsigned kTextNoCriterion = 237;
constexpr unsigned kTextNoPayer = 238;
constexpr unsigned kTextNoAccount = 246;
constexpr unsigned kTextAllAccounts = 420;
constexpr unsigned kTextOnlyAccount = 421;
constexpr unsigned kTextUnknownAccount = 422;
constexpr unsigned kTextAmountIs = 446;
constexpr unsigned kTextChooseCriteria = 447;
constexpr unsigned kTextPayerIs = 448;
constexpr unsigned kTextPurposeIs = 449;
constexpr unsigned kTextCreditor = 450;
constexpr unsigned kTextMandate = 451;
constexpr unsigned kTextExclusion = 452;
constexpr unsigned kTextForgetOff = 509;
constexpr unsigned kTextForgetAfter = 510;
constexpr unsigned kTextForgetAfterOneMonth = 514;
// A number of months, not a text id like the constants above it.
constexpr int kForgetProposal = 13;

std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

// The text behind `id` must take one string, because the value is passed as a C string. Texts that
// take a number, such as the forget label, are formatted directly.
std::string Formatted(unsigned id, const std::string& value) {
  std::string text;
  foundation::FormatTranslatedString(text, id, value.c_str());
  return text;
}

// "number name" of an account; the name is empty for an unknown account.
std::string NumberAndName(int32_t number) {
  const data::CAccountCacheEntry entry = data::GetAccountCache().GetByNumber(number);
  return data::FormatAccountNumber(number) + " " + entry.name;
}

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// replaced again. `from` must not be empty: an empty one is found at every position and the loop
// would never end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

RuleListRow BuildRuleListRow(const CRegel& rule) {
  RuleListRow row;
  std::string accounts = NumberAndName(rule.m_bookingAccount1);
  if (rule.m_bookingAccount2 > 0) accounts += ", " + NumberAndName(rule.m_bookingAccount2);
  row.cells = {rule.m_name, accounts, rule.m_lastUsed.Format()};
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(rule.m_bookingAccount1);
  // The index is negative for an unknown account and must not reach GetAt; the image then keeps
  // its -1.
  if (rule.m_bookingAccount1 > 0 && index >= 0) row.image = cache.GetAt(index).symbol;
  return row;
}

std::string BuildForgetLabel(int months) {
  if (months <= 0) return Text(kTextForgetOff);
  std::string text;
  foundation::FormatTranslatedString(
      text, months == 1 ? kTextForgetAfterOneMonth : kTextForgetAfter, months);
  return text;
}

int ProposedForgetMonths(int months) { return months >= 1 ? months : kForgetProposal; }

std::string BuildRuleBankSummary(const CRegel& rule, const std::string& accountName) {
  if (rule.m_bankAccountOn == 0) return "<h1>" + Text(kTextAllAccounts);
  const std::string name = accountName.empty() ? Text(kTextUnknownAccount) : accountName;
  std::string text = Text(kTextOnlyAccount);
  // The name appears only where the translated text carries this placeholder, so translations must
  // keep it unchanged.
  ReplaceAll(text, "[BANKKONTO]", "<link>" + name + "</link>");
  return "<h1>" + text;
}

// The lines shown are not quite the criteria CheckRuleForOk counts. An exclusion gets a line here
// but does not count there, while the bank account counts there but is shown only by
// BuildRuleBankSummary.
std::string BuildRuleCriteriaSummary(const CRegel& rule) {
  std::vector<std::string> lines;
  if (rule.m_amountOn != 0) {
    lines.push_back(
        Formatted(kTextAmountIs, foundation::FormatAmount(rule.m_amount, rule.m_currency)));
  }
  if (rule.m_payerOn != 0)
    lines.push_back(Formatted(kTextPayerIs, foundation::AbbreviateText(rule.m_payerText)));
  if (rule.m_purposeOn != 0)
    lines.push_back(Formatted(kTextPurposeIs, foundation::AbbreviateText(rule.m_purposePattern)));
  if (rule.m_creditorOn != 0)
    lines.push_back(Formatted(kTextCreditor, foundation::AbbreviateText(rule.m_creditorText)));
  if (rule.m_mandateOn != 0)
    lines.push_back(Formatted(kTextMandate, foundation::AbbreviateText(rule.m_mandateText)));
  if (rule.m_exclusionOn != 0)
    lines.push_back(Formatted(kTextExclusion, foundation::AbbreviateText(rule.m_exclusionPattern)));
  if (lines.empty()) return "<h1><link><red>" + Text(kTextChooseCriteria) + "</red></link>";
  std::string joined;
  for (const std::string& line : lines) {
    // The separator brings the bullet of the second and later lines; the first line gets its
    // bullet in the return below.
    if (!joined.empty()) joined += "<br>* ";
    joined += line;
  }
  return "<h1>* " + joined;
}

std::string BuildRuleBookingSummary(const CRegel& rule) {
  if (rule.m_bookingAccount1 == 0) return Text(kTextChooseAccounts);
  std::string text = "<h1><link><green>" + NumberAndName(rule.m_bookingAccount1) + "</link>";
  if (rule.m_bookingAccount2 > 0) {
    text += " , <link><green>" + NumberAndName(rule.m_bookingAccount2) + "</link>";
  }
  return text;
}

// The order of the tests decides which message the user sees when several things are missing. The
// question about the accounts comes last, so it is asked only of a rule that passes the tests
// before it.
RuleCheck CheckRuleForOk(const CRegel& rule) {
  if (rule.m_name.empty()) return RuleCheck::kNoName;
  const bool anyCriterion = rule.m_amountOn != 0 || rule.m_bankAccountOn != 0 ||
                            rule.m_purposeOn != 0 || rule.m_payerOn != 0 ||
                            rule.m_creditorOn != 0 || rule.m_mandateOn != 0;
  if (!anyCriterion) return RuleCheck::kNoCriterion;
  // A purpose criterion that is on but empty can never match in CRegel::MatchesTransaction, so it
  // is reported like a missing criterion.
  if (rule.m_purposeOn != 0 && rule.m_purposePattern.empty()) return RuleCheck::kNoCriterion;
  // An empty payer text is contained in every payer, so the criterion would restrict nothing.
  if (rule.m_payerOn != 0 && rule.m_payerText.empty()) return RuleCheck::kNoPayerText;
  // Account 2 is required only for booking methods above kMethodAmount.
  if (rule.m_bookingAccount1 == 0 ||
      (rule.m_bookingMethod > kMethodAmount && rule.m_bookingAccount2 == 0)) {
    return RuleCheck::kAskNoAccount;
  }
  return RuleCheck::kAccepted;
}

std::string RuleVatRateRefusal(const CRegel& rule) {
  constexpr unsigned kTextRuleVatRate = 33166;
  const bool second = rule.m_bookingMethod > kMethodAmount;
  // The first pass tests rate 1 with account 1, the second rate 2 with account 2. Rate 2 is
  // skipped when the method makes no second booking, so an unused value cannot block the rule.
  // Only the first bad rate is reported.
  for (const bool fee : {false, true}) {
    const int32_t rate = fee ? rule.m_vatRate2 : rule.m_vatRate1;
    if ((fee && !second) || data::IsVatRate(rate)) continue;
    const int32_t account = fee ? rule.m_bookingAccount2 : rule.m_bookingAccount1;
    std::string text;
    foundation::FormatTranslatedString(text, kTextRuleVatRate, data::VatRateText(rate),
                                       foundation::EscapeMarkup(data::FormatAccountNumber(account)),
                                       data::VatRateText(data::kMinVatRate),
                                       data::VatRateText(data::kMaxVatRate));
    return text;
  }
  return {};
}

unsigned RuleCheckMessage(RuleCheck check) {
  switch (check) {
    case RuleCheck::kNoName:
      return kTextNoName;
    case RuleCheck::kNoCriterion:
      return kTextNoCriterion;
    case RuleCheck::kNoPayerText:
      return kTextNoPayer;
    case RuleCheck::kAskNoAccount:
      return kTextNoAccount;
    case RuleCheck::kAccepted:
      break;
  }
  return 0;
}

}  // namespace banking
