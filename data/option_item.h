#pragma once
// Per-book settings: one record of type 12 per setting, an integer key with
// a text value. COptionItemExtern reads the settings of a book that is not
// open, through the second store.

#include <cstdint>
#include <string>

#include "data/var_data.h"

namespace data {

// The keys of the per-book settings.
enum OptionKey : int32_t {
  kOptPassword = 1,      // salted hash (book_password.h); "" = none
  kOptPrintMargins = 2,  // "left,top,right,bottom" in mm
  kOptCurrency = 3,
  kOptCashAccount = 4,
  kOptUsesVat = 5,
  kOptExtraBookingColumn = 6,
  kOptDocumentNumbering = 7,  // 0 continuous, 1 per year, 2 per month
  kOptReportAccounts0 = 8,    // 8, 9, 10
  kOptTotalsAccounts0 = 11,   // 11, 12, 13
  kOptDatevNumberLength = 14,
  kOptDatevConsultant = 15,
  kOptDatevClient = 16,
  kOptTakePayer = 17,
  kOptTakePurpose = 18,
  kOptDatevFolder = 19,
  kOptMailRecipient = 20,
  kOptTextExportFolder = 21,
  kOptDecimalSeparator = 22,
  kOptPrintMinFontSize = 23,
  kOptPrintLineColour = 24,
  kOptLastBankAccount = 25,
  kOptLockMode = 26,
  kOptLockedUntil = 27,  // packed date
  kOptPnlPrivate = 28,
  kOptPnlVat = 29,
  kOptPnlAccounts = 30,
  kOptPreviousYear = 31,
  kOptPrintDocumentNumber = 32,
  kOptPrintFontSize = 33,
  kOptAutoDocumentNumber = 34,
  kOptPnlHeading0 = 35,  // 35..40
  kOptUseAccountGroups = 41,
  kOptCreationDate = 42,  // yyyymmdd
  kOptPrintHeaderLine = 44,
  kOptStartPageView = 45,
  kOptCashLockStart = 46,    // yyyymmdd
  kOptCashLockedUntil = 47,  // yyyymmdd
  kOptLogo = 49,
  kOptDatevLock = 50,
};

class COptionItem : public CVarData {
 public:
  // Record type 12, key 0, empty value.
  COptionItem();
  COptionItem(int32_t key, std::string value);
  COptionItem(const COptionItem&) = default;
  COptionItem& operator=(const COptionItem&) = default;

  void Reset() override;
  // The key (32-bit integer), then the value as a text.
  void Serialize(CRecordArchive& ar) override;

  int32_t GetKey() const { return m_key; }
  void SetKey(int32_t key) { m_key = key; }
  std::string GetValue() const { return m_value; }
  void SetValue(const std::string& value) { m_value = value; }

 private:
  int32_t m_key = 0;
  std::string m_value;
};

// The same record read through the second store.
class COptionItemExtern : public COptionItem {
 public:
  CVarBase& GetStore() const override;
};

}  // namespace data
