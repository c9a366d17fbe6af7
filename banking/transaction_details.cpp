/*
 * Builds the card as one string, appended from top to bottom, so the order of the statements is
 * the order on screen and paper. The small helpers put tabs, labels and line ends around a value,
 * and RenderTransactionDetails decides which lines a transaction gets. Nothing is kept between
 * calls. Texts of the transaction are escaped before they reach a helper, because the helpers
 * paste their values into the markup unchanged.
 */
#include "banking/transaction_details.h"

#include <cstdio>
#include <vector>

#include "banking/banking_item.h"
#include "banking/sepa_purpose.h"
#include "banking/setup_checks.h"
#include "foundation/amounts.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"

namespace banking {
namespace {

constexpr unsigned kTextBookingAccount = 190;
constexpr unsigned kTextDetails = 200;
constexpr unsigned kTextCounterparty = 201;
constexpr unsigned kTextDate = 202;
constexpr unsigned kTextAmount = 203;
constexpr unsigned kTextPurpose = 204;
constexpr unsigned kTextAccount = 205;
constexpr unsigned kTextBankCode = 206;
constexpr unsigned kTextFees = 207;
constexpr unsigned kTextName = 208;
constexpr unsigned kTextMail = 209;
constexpr unsigned kTextBookingText = 211;
constexpr unsigned kTextAccounts = 216;
constexpr unsigned kTextBank = 298;
constexpr unsigned kTextCreditorId = 442;
constexpr unsigned kTextMandate = 443;
constexpr unsigned kTextEndToEnd = 444;
constexpr unsigned kTextFee = 445;
constexpr int32_t kSourcePaypal = 1;

std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

std::string Tab(int position) { return "<tab" + std::to_string(position) + ">"; }

// "<tab50>label<tab165>value" as the card's lines start.
std::string Pair(const std::string& label, const std::string& value) {
  return Tab(kDetailsLabelPosition) + label + Tab(kDetailsValuePosition) + value;
}

std::string Heading(int picture, unsigned textId) {
  return "<bmp" + std::to_string(picture) + ">" + Tab(kDetailsLabelPosition) + "<blue>" +
         Text(textId) + "</blue><br><newline5>";
}

// The value goes in as it stands, so that callers can pass tags of their own, such as those from
// Colored; outside text has to be escaped beforehand.
std::string Line(unsigned labelId, const std::string& value) {
  return Pair(Text(labelId), value) + "<br>";
}

std::string LineWithGap(unsigned labelId, const std::string& value) {
  return Line(labelId, value) + "<newline1>";
}

// Returns at least one piece, even for an empty text, which lets the caller use front() unchecked.
// "A\r\nB" gives "A" and "B"; "A\n" gives "A" and an empty piece.
std::vector<std::string> SplitAtLineFeeds(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    pieces.push_back(piece);
    if (end == std::string::npos) return pieces;
    // After a final line feed this equals the text's length, which find and substr both accept;
    // the next round adds the empty last piece and returns.
    start = end + 1;
  }
}

// With both set, the bold tags stand inside the red ones: "<red><b>x</b></red>".
std::string Colored(const std::string& text, bool red, bool bold) {
  std::string shown = bold ? "<b>" + text + "</b>" : text;
  return red ? "<red>" + shown + "</red>" : shown;
}

}  // namespace

std::string RenderTransactionDetails(const CBankingItem& item) {
  // Every text of the transaction came from the bank, PayPal, Stripe or a
  // file: escaped, it shows as it reads instead of acting as markup.
  const auto outside = [](const std::string& text) { return foundation::EscapeMarkup(text); };
  // Decided once, as it governs the purpose, the compensation line, the references, the creditor
  // id and the bank's label alike.
  const bool sepa = HasSepaPurpose(item);
  const std::string currency = outside(item.m_currency);
  std::string card = Heading(kDetailsPictureTransaction, kTextDetails);
  card += Pair(Text(kTextDate), "<b>" + item.m_date.Format() + "</b>") + "<br><newline1>";

  // Escaping comes before splitting, so each piece can be joined to tags without another pass.
  const std::vector<std::string> purpose =
      SplitAtLineFeeds(outside(sepa ? item.m_sepaPurpose : item.m_purpose));
  card += Line(kTextPurpose, purpose.front());
  for (size_t i = 1; i < purpose.size(); ++i) {
    card += Tab(kDetailsValuePosition) + purpose[i] + "<br>";
  }

  card += "<newline1>";
  card += Line(kTextAmount,
               Colored(foundation::FormatAmount(item.m_amount, currency), item.m_amount < 0, true));
  // A PayPal transaction shows its fee even when it is 0. The compensation line below is an
  // alternative to the fee line: the two never appear together.
  if (item.m_fee != 0 || item.m_sourceKind == kSourcePaypal) {
    card += "<newline1>";
    card += Line(kTextFees,
                 Colored(foundation::FormatAmount(item.m_fee, currency), item.m_fee < 0, false));
  } else if (sepa && item.m_compensationAmount != 0) {
    // Both parts are shown without sign: -1000 and -300 are formatted as 1000 and 300. Widening
    // before the negation keeps the lowest 32-bit value from overflowing.
    const int64_t original = item.m_originalAmount < 0 ? -int64_t{item.m_originalAmount}
                                                       : int64_t{item.m_originalAmount};
    const int64_t compensation = item.m_compensationAmount < 0 ? -int64_t{item.m_compensationAmount}
                                                               : int64_t{item.m_compensationAmount};
    card += "<newline1>" + Tab(kDetailsValuePosition) + foundation::FormatAmount(original) + " + " +
            foundation::FormatAmount(compensation, currency) + " " + Text(kTextFee) + "<br>";
  }

  // A code is shown even when the booking text is empty. Code 5 becomes " (0005)"; ten digits with
  // blank, brackets and terminator take 14 of the 16 bytes.
  if (item.m_businessCode >= 1) {
    char code[16];
    std::snprintf(code, sizeof code, " (%04d)", item.m_businessCode);
    card += Line(kTextBookingText, outside(item.m_bookingText) + code);
  } else if (!item.m_bookingText.empty()) {
    card += Line(kTextBookingText, outside(item.m_bookingText));
  }

  // The outer test keeps the leading gap from appearing when neither reference is there.
  if (sepa && (!item.m_mandateReference.empty() || !item.m_endToEndReference.empty())) {
    card += "<newline1>";
    if (!item.m_mandateReference.empty())
      card += LineWithGap(kTextMandate, outside(item.m_mandateReference));
    if (!item.m_endToEndReference.empty()) {
      card += LineWithGap(kTextEndToEnd, outside(item.m_endToEndReference));
    }
  }

  card += "<newline15>" + Heading(kDetailsPictureCounterparty, kTextCounterparty);
  if (sepa && !item.m_creditorId.empty()) {
    card += LineWithGap(kTextCreditorId, outside(item.m_creditorId));
  }
  card += LineWithGap(kTextName, outside(item.m_counterpartyName));
  // For PayPal the account field is shown under the mail label, even when empty, and the bank is
  // left out.
  if (item.m_sourceKind == kSourcePaypal) {
    card += Line(kTextMail, outside(item.m_counterpartyAccount));
  } else {
    if (!item.m_counterpartyAccount.empty()) {
      card += Line(kTextAccount, outside(item.m_counterpartyAccount));
      // The gap separates account and bank, so it is added only when both are shown.
      if (!item.m_counterpartyBank.empty()) card += "<newline1>";
    }
    if (!item.m_counterpartyBank.empty()) {
      // Only a bank code stands under "Bankleitzahl"; a BIC under "Bank".
      card += sepa || !IsBankCode(item.m_counterpartyBank)
                  ? Pair(Text(kTextBank) + ":", outside(item.m_counterpartyBank)) + "<br>"
                  : Line(kTextBankCode, outside(item.m_counterpartyBank));
    }
  }

  // The booked flag alone is not enough: without account texts the heading would stand over an
  // empty line.
  if (item.m_flags[kItemFlagBooked] != 0 && !item.m_bookingAccounts.empty()) {
    card += "<newline15>" + Heading(kDetailsPictureTransaction, kTextBookingAccount);
    card += Line(kTextAccounts, "<green>" + outside(item.m_bookingAccounts));
  }
  return card;
}

}  // namespace banking
