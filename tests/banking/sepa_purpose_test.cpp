// Reading the SEPA fields out of transaction purposes.
#include "banking/sepa_purpose.h"

#include <gtest/gtest.h>

#include <string>

namespace banking {
namespace {

// Gives an item its purpose and its amount in cents, then parses it in place. The amount must be
// set before the parse, because return debits and fees are worked out from it; the default of
// -1000 is a debit of 10,00.
CBankingItem Parsed(const std::string& purpose, int32_t amount = -1000) {
  CBankingItem item;
  item.m_purpose = purpose;
  item.m_amount = amount;
  ParseSepaPurpose(item);
  return item;
}

// One purpose with its signed amount in cents, and everything the parse must leave in the item.
// Empty texts and zeros are expectations too: the field must stay unset.
struct SepaCase {
  const char* purpose;
  int32_t amount;
  bool sepa;
  // Line breaks inside the text are kept, a second SVWZ+ replaces the first, and a PURP+ value is
  // added on a line of its own.
  const char* sepaPurpose;
  // DEBT+ counts only when there is no CRED+; even an empty CRED+ keeps D1 out.
  const char* creditor;
  // MREF+ wins over KREF+ whichever of them comes first.
  const char* mandate;
  // Blanks and line breaks are taken out of the value: "AB CD\nEF" gives "ABCDEF".
  const char* endToEnd;
  // Unsigned cents without the fee. With -10500 and COAM+5,00 it is 10500 - 500 = 10000, even
  // where OAMT+ says 90,00.
  int32_t original;
  // The fee in cents. Without a fee keyword it is what the debit exceeds OAMT+ by: 10300 - 10000 =
  // 300.
  int32_t compensation;
  // The word Widerspruch is not enough: the case with OAMT+0,00 and CAMT+ sets this, the one with
  // only COAM+ does not.
  bool objection;
  bool closedAccount;
};

// Whether a keyword after a blank starts a field depends on the line breaks. In "SVWZ+Miete Januar
// EREF+123", a single line, it does; in "SVWZ+Miete EREF+1\nJanuar" it stays text. A keyword cut
// by a break, "S\nVWZ+", is still found. For fees named in the text, -1250 with 2,50 splits into
// 1000 and 250, while 12,50 would leave nothing of the debit and a credit is not split, so both
// give zeros.
TEST(SepaPurpose, TableOfPurposes) {
  const SepaCase cases[] = {
      {"EREF+123\nMREF+M1", -1000, false, "", "", "", "", 0, 0, false, false},
      {"SVWZ+Miete Mai", -1000, true, "Miete Mai", "", "", "", 0, 0, false, false},
      {"Text vorher\nSVWZ+Rechnung 4711\nweiter\nEREF+AB CD\nEF", 500, true,
       "Rechnung 4711\nweiter", "", "", "ABCDEF", 0, 0, false, false},
      {"KREF+K9\nSVWZ+x", -1000, true, "x", "", "K9", "", 0, 0, false, false},
      {"MREF+M1\nKREF+K9\nSVWZ+x", -1000, true, "x", "", "M1", "", 0, 0, false, false},
      {"KREF+K9\nSVWZ+x\nMREF+M1", -1000, true, "x", "", "M1", "", 0, 0, false, false},
      {"SVWZ+erste\nSVWZ+zweite", -1000, true, "zweite", "", "", "", 0, 0, false, false},
      {"DEBT+D1\nSVWZ+x", -1000, true, "x", "D1", "", "", 0, 0, false, false},
      {"CRED+\nDEBT+D1\nSVWZ+x", -1000, true, "x", "", "", "", 0, 0, false, false},
      {"CRED+DE98ZZZ09999999999\nSVWZ+x\nPURP+RINP", -1000, true, "x\nRINP", "DE98ZZZ09999999999",
       "", "", 0, 0, false, false},
      {"SVWZ+x\nABWA+Jemand\nmehr", -1000, true, "x", "", "", "", 0, 0, false, false},
      // Regression: keywords and values cut at the 27-character subfield
      // border were not found or got a blank inside; ABWE+ ended nothing.
      {"EREF+E1 MREF+M1 S\nVWZ+Miete Mai", -1000, true, "Miete Mai", "", "", "E1MREF+M1", 0, 0,
       false, false},
      {"CRED+ A\nB12ZZZ345\nSVWZ+x", -1000, true, "x", "AB12ZZZ345", "", "", 0, 0, false, false},
      {"SVWZ+Beitrag\nABWE+Verein e.V.", -1000, true, "Beitrag", "", "", "", 0, 0, false, false},
      {"SVWZ+Rechnung 1 E\nREF+R-1", 500, true, "Rechnung 1", "", "", "R-1", 0, 0, false, false},
      // One line with the fields joined by blanks, as CSV files give them;
      // a word like a keyword inside free text stays text.
      {"EREF+123 SVWZ+Miete Januar", -1000, true, "Miete Januar", "", "", "123", 0, 0, false,
       false},
      {"EREF+E-1 MREF+M-1 CRED+DE98ZZZ09999999999 SVWZ+Beitrag 2024 ABWA+Max", -1000, true,
       "Beitrag 2024", "DE98ZZZ09999999999", "M-1", "E-1", 0, 0, false, false},
      {"SVWZ+Miete Januar EREF+123", -1000, true, "Miete Januar", "", "", "123", 0, 0, false,
       false},
      {"SVWZ+Rechnung XEREF+1 svwz+2", -1000, true, "Rechnung XEREF+1 svwz+2", "", "", "", 0, 0,
       false, false},
      {"Miete EREF+1 SVWZ+Januar", -1000, false, "", "", "", "", 0, 0, false, false},
      {"SVWZ+Miete EREF+1\nJanuar", -1000, true, "Miete EREF+1\nJanuar", "", "", "", 0, 0, false,
       false},
      // Return debits with amount keywords.
      {"SVWZ+Ruecklast\nOAMT+90,00\nCOAM+5,00", -10500, true, "Ruecklast", "", "", "", 10000, 500,
       false, false},
      {"SVWZ+Ruecklast\nOAMT+100,00\nCOAM+5,00", -10500, true, "Ruecklast", "", "", "", 10000, 500,
       false, false},
      {"SVWZ+Widerspruch\nOAMT+0,00\nCAMT+3,00", -10300, true, "Widerspruch", "", "", "", 10000,
       300, true, false},
      {"SVWZ+Konto erloschen\nOAMT+100,00", -10300, true, "Konto erloschen", "", "", "", 10000, 300,
       false, true},
      {"SVWZ+Widerspruch\nCOAM+3,00", -10300, true, "Widerspruch", "", "", "", 10000, 300, false,
       false},
      // Fees named in the text of a debit.
      {"SVWZ+RUECKLASTSCHRIFT FREMDENTGELTE 2,50 EUR", -1250, true,
       "RUECKLASTSCHRIFT FREMDENTGELTE 2,50 EUR", "", "", "", 1000, 250, false, false},
      {"SVWZ+Fremdentgelte 12,50 EUR", -1250, true, "Fremdentgelte 12,50 EUR", "", "", "", 0, 0,
       false, false},
      {"SVWZ+Fremdentgelte 2,50 EUR", 1250, true, "Fremdentgelte 2,50 EUR", "", "", "", 0, 0, false,
       false},
  };
  for (const SepaCase& c : cases) {
    SCOPED_TRACE(c.purpose);
    const CBankingItem item = Parsed(c.purpose, c.amount);
    EXPECT_EQ(item.m_flags[kItemFlagSepa] != 0, c.sepa);
    EXPECT_EQ(item.m_sepaPurpose, c.sepaPurpose);
    EXPECT_EQ(item.m_creditorId, c.creditor);
    EXPECT_EQ(item.m_mandateReference, c.mandate);
    EXPECT_EQ(item.m_endToEndReference, c.endToEnd);
    EXPECT_EQ(item.m_originalAmount, c.original);
    EXPECT_EQ(item.m_compensationAmount, c.compensation);
    EXPECT_EQ(item.m_flags[kItemFlagObjectionReturn] != 0, c.objection);
    EXPECT_EQ(item.m_flags[kItemFlagClosedAccountReturn] != 0, c.closedAccount);
    // The parse only reads the purpose; the bank's text must come out unchanged.
    EXPECT_EQ(item.m_purpose, c.purpose);
  }
}

TEST(SepaPurpose, IbanAndBicOnlyFillEmptyFields) {
  CBankingItem item = Parsed("SVWZ+x\nIBAN+DE02120300000000202051\nBIC+BYLADEM1001");
  EXPECT_EQ(item.m_counterpartyAccount, "DE02120300000000202051");
  EXPECT_EQ(item.m_counterpartyBank, "BYLADEM1001");

  // The purpose still holds IBAN+ and BIC+, so the second parse finds both again and must leave
  // the values set here alone.
  item.m_counterpartyAccount = "123";
  item.m_counterpartyBank = "50010517";
  ParseSepaPurpose(item);
  EXPECT_EQ(item.m_counterpartyAccount, "123");
  EXPECT_EQ(item.m_counterpartyBank, "50010517");
}

// The first parse sets the objection flag and the amounts 10000 and 300, as in the table. The
// second text has no keyword at all, so the zeros show that the parse clears old results itself
// and does not just write what it finds.
TEST(SepaPurpose, ReparsingClearsEarlierFields) {
  CBankingItem item = Parsed("SVWZ+Widerspruch\nOAMT+0,00\nCAMT+3,00", -10300);
  item.m_purpose = "kein SEPA-Text";
  ParseSepaPurpose(item);
  EXPECT_EQ(item.m_flags[kItemFlagSepa], 0);
  EXPECT_EQ(item.m_flags[kItemFlagObjectionReturn], 0);
  EXPECT_EQ(item.m_originalAmount, 0);
  EXPECT_EQ(item.m_compensationAmount, 0);
  EXPECT_EQ(item.m_sepaPurpose, "");
}

// A purpose needs parsing only if SVWZ+ stands where the parse would take it as a field: not after
// free text, as in "Miete SVWZ+Januar", and not in small letters.
TEST(SepaPurpose, NeedsParsingOnlyUntilParsedOnce) {
  // Fault guarded: a purpose holding "SVWZ+" that the parse gives no SEPA
  // purpose for ("EREF+123 SVWZ+Miete Januar" was read at line starts
  // only) still needed parsing after it, so the bank page rewrote the
  // transaction at every fill of its list.
  const struct {
    const char* purpose;
    bool needs;  // before the first parse
  } cases[] = {
      {"SVWZ+Miete", true},
      {"EREF+123 SVWZ+Miete Januar", true},
      {"EREF+1\nSVWZ+", true},  // flag 8 with an empty SEPA purpose
      {"Miete SVWZ+Januar", false},
      {"EREF+1\nsvwz+klein", false},
      {"ohne", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.purpose);
    CBankingItem item;
    item.m_purpose = c.purpose;
    EXPECT_EQ(NeedsSepaParsing(item), c.needs);
    ParseSepaPurpose(item);
    // Must hold for every case, also where SVWZ+ has no value: an empty SEPA purpose alone does
    // not mean that the item is still unparsed.
    EXPECT_FALSE(NeedsSepaParsing(item));
  }
}

// Zero stands for no usable amount: word missing, no number, no EUR after it, or a value too large
// for int32_t cents. Further decimals are cut, not rounded, so 1,999 gives 199.
TEST(SepaPurpose, AmountBeforeEur) {
  const struct {
    const char* text;
    int32_t cents;
  } cases[] = {
      {"Fremdentgelte 3,50 EUR", 350},  {"FREMDENTGELTE: 12 eur", 1200},
      {"fremdentgelte 1,999 EUR", 199}, {"fremdentgelte EUR", 0},
      {"fremdentgelte 5", 0},           {"fremdentgelte 5 USD", 0},
      {"andere 3,50 EUR", 0},           {"fremdentgelte 99999999999 EUR", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAmountBeforeEur("fremdentgelte", c.text), c.cents) << c.text;
  }
}

// The words are given in small letters and the text in capitals. The match is on the second word,
// so the search must go past the first; the last argument is the number of words and has to follow
// the array.
TEST(SepaPurpose, ContainsAnyWordIgnoresCase) {
  const std::string_view words[] = {"konto erloschen", "iban fehlerhaft"};
  EXPECT_TRUE(ContainsAnyWord("Rueckgabe: IBAN FEHLERHAFT", words, 2));
  EXPECT_FALSE(ContainsAnyWord("Rueckgabe", words, 2));
}

}  // namespace
}  // namespace banking
