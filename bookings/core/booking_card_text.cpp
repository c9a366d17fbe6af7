/*
 * Turns one booking into the marked-up strings that the booking card shows and prints.
 * BuildBookingCardTexts fills the single texts first and then joins them into printText, so a text
 * changed afterwards does not reach the printed block. Amounts take their sign from the kind: an
 * income keeps the stored sign, anything else is negated. Account names come from the account
 * cache, labels from the translated texts.
 */
#include "bookings/core/booking_card_text.h"

#include "data/account_cache.h"
#include "data/booking_list_entry.h"
#include "data/eu_country.h"
#include "foundation/amounts.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"

namespace bookings {
namespace {

constexpr unsigned kTextIncome = 4113;
constexpr unsigned kTextExpense = 4114;
constexpr unsigned kTextVatShort = 375;
constexpr unsigned kTextInputVatShort = 376;
constexpr unsigned kTextNet = 374;
constexpr unsigned kTextBookingAccount = 190;
constexpr unsigned kTextVatId = 477;
constexpr unsigned kTextEuCountry = 439;

std::string Heading(int32_t number) {
  const data::CAccountCacheEntry entry = data::GetAccountCache().GetByNumber(number);
  return "<h1>" + data::FormatAccountNumber(number) + " " + entry.name + "</h1>";
}

// The carriage return is in the set because the caller splits at "\n" only, which leaves a "\r" at
// the end of each CRLF line. A blank line gives an empty string.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Gray(const std::string& text) { return "<gray>" + text + "</gray>"; }

}  // namespace

// Sorts the lines into shown text and VAT id in one pass. "Rent\r\nid: de 12" gives the line
// "Rent" and the id "DE12". With several id lines the last one counts, even if it is empty.
std::string BuildCardBodyText(const std::string& text, bool euCountryVat, int32_t kind,
                              int32_t euCountry) {
  std::string lines;
  std::string id;
  size_t start = 0;
  // With "<=" an empty text still makes one pass; the loop ends because the last line sets start
  // to size + 1.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Compared before any trimming, so an indented "ID=" stays an ordinary text line.
    const std::string head = platform::ToUpperUtf8(line.substr(0, 3));
    if (head == "ID=" || head == "ID:") {
      std::string value;
      for (char c : line.substr(3)) {
        if (c != ' ' && c != '\t' && c != '\r') value += c;
      }
      id = platform::ToUpperUtf8(value).substr(0, 15);
    } else {
      const std::string kept = Trim(line);
      if (!kept.empty()) {
        if (!lines.empty()) lines += "<br>";
        lines += kept;
      }
    }
    start = end + 1;
  }
  if (!id.empty()) {
    return lines + "<br><br>" + foundation::ConstructTranslatedString(kTextVatId) + ":    <b>" +
           id + "</b>";
  }
  // Reached only without a VAT id, so the id takes precedence over the country.
  if (euCountryVat && kind == 1) {
    return lines + "<br><br>" + foundation::ConstructTranslatedString(kTextEuCountry) + ":    <b>" +
           data::FormatEuCountryName(euCountry) + "</b>";
  }
  return lines;
}

BookingCardTexts BuildBookingCardTexts(const data::CBuchungInfo& info) {
  BookingCardTexts texts;
  const bool income = info.kind == 1;
  texts.longDate = info.date.FormatLong();
  texts.financeHeading = Heading(info.financeAccount);
  texts.typeText = foundation::ConstructTranslatedString(income ? kTextIncome : kTextExpense);

  // Widened to 64 bits before the minus, so that negating a 32-bit amount cannot overflow. An
  // expense of 4560 becomes -4560 and is shown in red; an expense stored as negative comes out
  // positive and is not.
  const int64_t gross = income ? int64_t{info.gross} : -int64_t{info.gross};
  const bool red = gross < 0;
  texts.gross = std::string("<h1>") + (red ? "<red>" : "") +
                foundation::FormatAmountGroupedWithCurrency(gross) + (red ? "</red>" : "") +
                "</h1>";

  // The tax of an expense is input tax.
  texts.rateLabel = foundation::ConstructTranslatedString(info.kind == 2 ? kTextInputVatShort
                                                                         : kTextVatShort) +
                    " " +
                    foundation::FormatAmountCompact(info.vatRate, "%");

  // Where no VAT is owed the net is the gross, as on the lists.
  const int32_t shownVat = data::CountedVat(info);
  const int32_t shownNet = data::CountedNet(info);
  if (shownVat == 0) {
    texts.vat = Gray("-");
  } else {
    const int64_t vat = income ? int64_t{shownVat} : -int64_t{shownVat};
    // A VAT other than 0 beside a net equal to the gross is not contained in the gross; the "+/- "
    // marks it as such.
    texts.vat = shownNet == info.gross ? "+/- " + foundation::FormatAmountWithPoint(vat)
                                       : foundation::FormatAmountGroupedWithCurrency(vat);
  }
  if (shownNet == 0) {
    texts.net = Gray("-");
  } else {
    texts.net = foundation::FormatAmountGroupedWithCurrency(income ? int64_t{shownNet}
                                                                   : -int64_t{shownNet});
  }
  texts.bookingHeading = Heading(info.bookingAccount);
  texts.body = BuildCardBodyText(info.text, info.euCountryVat != 0, info.kind, info.euCountry);

  const std::string parts[] = {Gray(texts.longDate),
                               texts.financeHeading,
                               "",
                               Gray(texts.typeText),
                               texts.gross,
                               "",
                               Gray(texts.rateLabel),
                               texts.vat,
                               "",
                               Gray(foundation::ConstructTranslatedString(kTextNet)),
                               texts.net,
                               "",
                               Gray(foundation::ConstructTranslatedString(kTextBookingAccount)),
                               texts.bookingHeading,
                               "",
                               texts.body};
  // A break goes before each part but the first, so an empty part leaves a blank line: "a", "",
  // "b" becomes "a<br><br>b". Comparing addresses finds the first part, which is why the loop
  // variable must stay a reference.
  for (const std::string& part : parts) {
    if (!texts.printText.empty() || &part != &parts[0]) texts.printText += "<br>";
    texts.printText += part;
  }
  return texts;
}

}  // namespace bookings
