#pragma once
// CKonto: one account of a book's chart of accounts, a stored record of
// type 10: the cash account and bank accounts (finance accounts) and the
// income and expense accounts that bookings are made against.

#include <cstdint>
#include <functional>
#include <string>

#include "data/var_data.h"
#include "foundation/date.h"

namespace data {

// Account kinds (texts 4112..4114; private income/expense 4115, 4116).
enum AccountKind : int32_t {
  kKindFinance = 0,
  kKindIncome = 1,
  kKindExpense = 2,
};

class CKonto : public CVarData {
 public:
  // Record type 10 with the values of Reset.
  CKonto();
  // An account of a default chart: the name and standard text are the
  // translated string-table texts `nameId` and `standardTextId` (0 = none);
  // every other field as after Reset.
  CKonto(int32_t number, int32_t kind, int32_t vatRate, unsigned nameId, int32_t symbol,
         bool datevAutomatic, unsigned standardTextId, bool isPrivate, bool taxFreeEu,
         bool euCountryVat);
  CKonto(const CKonto&) = default;
  CKonto& operator=(const CKonto&) = default;

  // Symbol -1, empty texts, zero numbers and flags, the date today.
  void Reset() override;
  // Symbol, name, number, kind, VAT rate, opening balance, a flag byte (bit 7
  // announces a versioned tail), standard text, replacement number, date,
  // then the tail (version 6). Older images load the tail's defaults.
  void Serialize(CRecordArchive& ar) override;

  // Runs the account dialog (data/book_dialogs.h) with this account's
  // values and takes them back on OK; EU-country VAT stays only for income
  // accounts. Marks the book changed. False on Cancel, with nothing changed.
  // The caller stores the account; for an existing account it saves the
  // change with bookings::SaveEditedAccount, which also carries a new
  // number into the bookings when `moveBookings` (may be null) comes back
  // true, and into setting 4 for the book's cash account. With `store`,
  // OK saves through it (this account with the values typed, and whether
  // the bookings move), and the dialog stays open with the entry while it
  // returns false.
  bool EditWithDialog(
      bool* moveBookings = nullptr,
      const std::function<bool(const CKonto& edited, bool moveBookings)>& store = {});
  // The export-options dialog; on OK takes the options back (the
  // replacement number only while replacing is chosen, else 0) and marks the
  // book changed. False on Cancel.
  bool EditExportOptions();

  const std::string& GetName() const { return m_name; }
  const std::string& GetStandardText() const { return m_standardText; }
  const std::string& GetGroupName() const { return m_groupName; }
  const foundation::CDate& GetDate() const { return m_date; }

  int32_t m_symbol = -1;  // symbol picture; -1 = none
  std::string m_name;
  int32_t m_number = 0;
  int32_t m_kind = kKindFinance;
  int32_t m_vatRate = 0;         // hundredths of a percent
  int32_t m_openingBalance = 0;  // cents
  int32_t m_reservedFlag = 0;
  int32_t m_mergeBookings = 0;   // export: one collective booking
  int32_t m_datevAutomatic = 0;  // DATEV automatic account
  int32_t m_replaceNumber = 0;   // export: use the replacement number
  int32_t m_kindFixed = 0;       // the dialog keeps the kind
  int32_t m_taxFreeEu = 0;       // takes tax-free EU turnover
  int32_t m_private = 0;         // private income or expense
  std::string m_standardText;    // default booking text
  int32_t m_replacementNumber = 0;
  foundation::CDate m_date;    // day the account was created
  int32_t m_euCountryVat = 0;  // income: VAT rate from the booking's EU country
  int32_t m_reservedFlag2 = 0;
  int32_t m_euRateChoice = 0;  // 0 normal rate (4496), 1 reduced rate (4497)
  int32_t m_reserved = 0;
  std::string m_groupName;  // accounts of one group are summed together
};

}  // namespace data
