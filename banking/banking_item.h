#pragma once
// CBankingItem: one bank or payment transaction of a bank account, a stored
// record of type 102. It stays stored after it was booked; its flags and the
// booked sum tell how far it has been turned into bookings.

#include <array>
#include <cstdint>
#include <string>

#include "data/var_data.h"
#include "foundation/date.h"
#include "foundation/date_time.h"

namespace banking {

// Indexes of the flags with a meaning.
enum BankingItemFlag : int {
  kItemFlagNew = 0,
  kItemFlagTextsAsReceived = 4,
  kItemFlagBooked = 5,
  kItemFlagSepa = 8,  // the six SEPA fields are filled and stored
  kItemFlagObjectionReturn = 9,
  kItemFlagClosedAccountReturn = 10,
};

class CBankingItem : public data::CVarData {
 public:
  // Record type 102 with the values of Reset.
  CBankingItem();
  CBankingItem(const CBankingItem&) = default;
  CBankingItem& operator=(const CBankingItem&) = default;

  // Record id 0, numbers 0, texts empty, the date empty, no time, flags 0.
  void Reset() override;
  // Source kind, bank account id, date, time, amount, fee, currency, business
  // transaction code, six texts, the 16 flags as a word, rule id, reserved
  // int, booking accounts, booked sum; then, only with flag 8, the SEPA
  // fields. Without flag 8 the SEPA fields are cleared in both directions.
  void Serialize(data::CRecordArchive& ar) override;

  const foundation::CDate& GetDate() const { return m_date; }
  const std::string& GetPurpose() const { return m_purpose; }
  const std::string& GetCounterpartyName() const { return m_counterpartyName; }
  const std::string& GetCounterpartyAccount() const { return m_counterpartyAccount; }
  const std::string& GetCounterpartyBankCode() const { return m_counterpartyBank; }
  const std::string& GetCurrency() const { return m_currency; }
  void SetCurrency(const std::string& text) { m_currency = text; }
  void SetPurpose(const std::string& text) { m_purpose = text; }
  void SetCounterpartyName(const std::string& text) { m_counterpartyName = text; }
  void SetCounterpartyAccount(const std::string& text) { m_counterpartyAccount = text; }
  void SetCounterpartyBank(const std::string& text) { m_counterpartyBank = text; }
  void SetBookingText(const std::string& text) { m_bookingText = text; }

  int32_t m_sourceKind = 0;  // 0 FinTS, 1 PayPal, 2 CSV, 3 MT940, 4 Stripe
  int32_t m_bankAccountId = 0;
  foundation::CDate m_date;
  foundation::CTimeOfDay m_time;
  int32_t m_amount = 0;  // cents; negative = money leaving the account
  int32_t m_fee = 0;     // cents
  std::string m_currency;
  int32_t m_businessCode = 0;  // three-digit transaction type; 0 none
  std::string m_purpose;
  std::string m_counterpartyName;
  std::string m_counterpartyAccount;  // account number or IBAN; PayPal: e-mail
  std::string m_counterpartyBank;     // bank code or BIC
  std::string m_bookingText;
  std::string m_takeoverText;  // kept from transactions of older program generations
  std::array<int32_t, 16> m_flags{};
  int32_t m_ruleId = 0;  // rule that recognised it; 0 none
  int32_t m_reserved = 0;
  std::string m_bookingAccounts;  // comma-separated account numbers booked to
  int32_t m_bookedSum = 0;        // cents
  std::string m_sepaPurpose;
  std::string m_creditorId;
  std::string m_mandateReference;
  std::string m_endToEndReference;
  int32_t m_originalAmount = 0;
  int32_t m_compensationAmount = 0;
};

// How a message names a transaction: its date, counterparty and amount.
std::string DescribeTransaction(const CBankingItem& item);

// The cleaned form of a fetched name or purpose: runs of blanks become one,
// carriage returns go, each line is trimmed, empty lines are dropped and the
// lines are joined by CR LF (a trailing line feed of the last line stays as
// CR LF).
std::string NormalizeStatementText(const std::string& text);

}  // namespace banking
