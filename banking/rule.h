#pragma once
// CRegel: a recognition rule, a stored record of type 13. It says by which
// criteria a bank transaction is recognised and how a recognised
// transaction is booked onto one or two booking accounts.

#include <cstdint>
#include <string>

#include "data/var_data.h"
#include "foundation/date.h"

namespace banking {

// Booking texts of a rule's bookings.
enum RuleTextMode : int32_t {
  kTextPayer = 0,
  kTextPurpose = 1,
  kTextPayerAndPurpose = 2,
  kTextFixed = 3,
  kTextFixedAndPayer = 4,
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

  const foundation::CDate& GetLastUsedDate() const { return m_lastUsed; }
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

}  // namespace banking
