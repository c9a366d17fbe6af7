#pragma once
// CRegel: a recognition rule, a stored record of type 13. It says by which
// criteria a bank transaction is recognised and how a recognised
// transaction is booked onto one or two booking accounts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/var_data.h"
#include "foundation/date.h"

namespace data {
class BookingAccountHolds;
class CBuchung;
}  // namespace data

namespace banking {

class CBankingItem;
class CBankingKonto;
class CRegel;

// Stores an edited rule; false when the book refused it (the user was told).
using RuleStoreFunction = std::function<bool(CRegel& rule)>;

// Booking texts of a rule's bookings.
enum RuleTextMode : int32_t {
  kTextPayer = 0,
  kTextPurpose = 1,
  kTextPayerAndPurpose = 2,
  kTextFixed = 3,
  kTextFixedAndPayer = 4,
};

// How a recognised transaction is split into bookings.
enum RuleBookingMethod : int32_t {
  kMethodAmount = 0,        // the amount onto account 1
  kMethodAmountAndFee = 1,  // the amount onto account 1, the fee onto account 2
  kMethodFixedAndRest = 2,  // the fixed amount onto account 1, the rest onto account 2
};

// Which transactions the rule looks at by the sign of their amount.
enum RuleSignFilter : int32_t {
  kSignBoth = 0,
  kSignIncomes = 1,
  kSignExpenses = 2,
};

class CRegel : public data::CVarData {
 public:
  // Record type 13 with the values of Reset.
  CRegel();
  CRegel(const CRegel&) = default;
  CRegel& operator=(const CRegel&) = default;

  // Every criterion off, texts empty, numbers 0, the currency the program's
  // currency, no EU country (-1), last used today.
  void Reset() override;
  // Name, bank account id, purpose pattern, payer text, exclusion pattern,
  // amount, currency, a flag byte, five ints, two fixed texts, four ints,
  // the extension block and the last-use date (always written; a load
  // without them gives their defaults, and an empty last-use date).
  void Serialize(data::CRecordArchive& ar) override;

  // --- Rule engine (rule_engine.cpp) --------------------------------------
  // True when every criterion that is switched on accepts `item`: bank
  // account, sign filter, amount with currency, payer, purpose and exclusion
  // patterns, creditor id and mandate reference, tested in that order.
  bool MatchesTransaction(const CBankingItem& item) const;

  // --- Bookings of a recognised transaction (rule_booking.cpp) ------------
  // Resets `booking` and fills it as the rule's main booking of `item`
  // (account 1, fixed text 1, text mode 1, VAT rate 1, amount by the
  // booking method). Always true.
  bool BuildMainBooking(const CBankingItem& item, data::CBuchung& booking) const;
  // Resets `booking` and fills it as the second booking (account 2, fixed
  // text 2, text mode 2, VAT rate 2, fee or rest by the booking method).
  // True when its amount is not 0.
  bool BuildSecondBooking(const CBankingItem& item, data::CBuchung& booking) const;
  // The bookings the rule makes of `item`, without those of amount 0: the
  // main booking and, for booking methods above 0, the second booking. For
  // a transaction partly booked by hand (booked sum not 0) only the open
  // rest (amount, plus the fee for methods above 0, less the booked sum) is
  // booked, in one booking on account 1; none when nothing is open.
  std::vector<data::CBuchung> BuildBookings(const CBankingItem& item) const;
  // Stores BuildBookings on the bank account's booking account, each once
  // `accounts` admitted the accounts it is put on. False when a booking
  // could not be stored or was refused; then the ones stored before it are
  // deleted again, so the transaction has no rule booking at all. `stored`
  // (when given) receives the stored bookings: on failure those that could
  // not be deleted again.
  bool BookTransaction(const CBankingKonto& bankAccount, const CBankingItem& item,
                       data::BookingAccountHolds& accounts,
                       std::vector<data::CBuchung>* stored = nullptr) const;

  // Runs the rule dialog (installed by the user interface, see
  // SetRuleDialogFunction) on a copy of the fields and takes them back on
  // OK; then sets the edited flag and marks the book changed. Stores the
  // rule only through `store`, which OK calls with the edited rule (edited
  // flag set): when it refuses the rule (the user was told), the dialog
  // stays open with what was typed. False on Cancel and when no dialog is
  // installed.
  bool EditWithDialog(void* parent, const RuleStoreFunction& store = {});

  foundation::CDate GetLastUsedDate() const { return m_lastUsed; }
  void SetLastUsedDate(const foundation::CDate& date) { m_lastUsed = date; }
  std::string GetName() const { return m_name; }
  std::string GetPurposePattern() const { return m_purposePattern; }
  std::string GetPayerText() const { return m_payerText; }
  std::string GetExclusionPattern() const { return m_exclusionPattern; }
  std::string GetCreditorText() const { return m_creditorText; }
  std::string GetMandateText() const { return m_mandateText; }
  std::string GetFixedText1() const { return m_fixedText1; }
  std::string GetFixedText2() const { return m_fixedText2; }
  std::string GetCurrency() const { return m_currency; }
  std::string GetSpareText() const { return m_spareText; }
  void SetName(const std::string& text) { m_name = text; }
  void SetPurposePattern(const std::string& text) { m_purposePattern = text; }
  void SetPayerText(const std::string& text) { m_payerText = text; }
  void SetExclusionPattern(const std::string& text) { m_exclusionPattern = text; }
  void SetCreditorText(const std::string& text) { m_creditorText = text; }
  void SetMandateText(const std::string& text) { m_mandateText = text; }
  void SetFixedText1(const std::string& text) { m_fixedText1 = text; }
  void SetFixedText2(const std::string& text) { m_fixedText2 = text; }

  std::string m_name;
  int32_t m_bankAccountOn = 0;
  int32_t m_bankAccountId = 0;
  int32_t m_purposeOn = 0;
  std::string m_purposePattern;
  int32_t m_exclusionOn = 0;
  std::string m_exclusionPattern;
  int32_t m_payerOn = 0;
  std::string m_payerText;
  int32_t m_amountOn = 0;
  int32_t m_amount = 0;  // cents, compared by absolute value
  std::string m_currency;
  int32_t m_signFilter = 0;  // 0 both, 1 incomes only, 2 expenses only
  int32_t m_edited = 0;
  int32_t m_bookingMethod = 0;  // 0 amount, 1 amount and fees, 2 fixed part and rest
  int32_t m_fixedAmount = 0;    // cents
  int32_t m_bookingAccount1 = 0;
  int32_t m_bookingAccount2 = 0;
  int32_t m_textMode1 = kTextPayer;
  int32_t m_textMode2 = kTextPayer;
  std::string m_fixedText1;
  std::string m_fixedText2;
  int32_t m_vatRate1 = 0;  // hundredths of a percent
  int32_t m_vatRate2 = 0;
  int32_t m_creditorOn = 0;
  std::string m_creditorText;
  int32_t m_mandateOn = 0;
  std::string m_mandateText;
  int32_t m_spareOn = 0;
  std::string m_spareText;
  int32_t m_euCountry = -1;
  foundation::CDate m_lastUsed;
};

// The rule dialog: edits `rule` in place, true on OK. OK hands the rule to
// `store` (when given) and ends the dialog only when it was stored.
using RuleDialogFunction =
    std::function<bool(CRegel& rule, void* parent, const RuleStoreFunction& store)>;
void SetRuleDialogFunction(RuleDialogFunction function);

// Inserts or updates `rule` (a RuleStoreFunction of the rule dialogs). The
// accounts it books to that its stored version does not name are held
// until it is written: another program's delete or renumbering of one
// waits, and then finds the rule on it; one deleted or renumbered since the
// user chose it (the chart no longer shows it) is named and nothing is
// stored.
bool StoreRuleOnItsAccounts(CRegel& rule);

}  // namespace banking
