#include "data/new_book.h"

#include <sys/stat.h>

#include <vector>

#include "data/account.h"
#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/default_charts.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_blob.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/date.h"
#include "foundation/regional_defaults.h"
#include "foundation/trusted_time.h"
#include "platform/paths.h"

namespace data {
namespace {

// Longer logos are not stored (the settings page keeps the same limit).
constexpr size_t kMaxStoredLogo = 60000;

// An account read from a book that is not open.
class CKontoExtern : public CKonto {
 public:
  CVarBase& GetStore() const override { return GetSecondStore(); }
};

// The accounts of the book `source` as blobs; its cash account number (1000
// when it has none) in `cashAccount`. False when it has no account.
bool ReadSourceAccounts(const std::string& source, RecordBlobArray& blobs, int32_t& cashAccount) {
  if (!platform::FileExists(platform::ToSlashes(source))) return false;
  GetSecondStore().SetFileName(source);
  CKontoExtern account;
  while (account.ReadNext()) AppendRecordBlob(blobs, account);
  cashAccount = 1000;
  COptionItemExtern option;
  while (option.ReadNext()) {
    if (option.GetKey() == kOptCashAccount) cashAccount = ParseLeadingInt(option.GetValue());
  }
  if (cashAccount == 0) cashAccount = 1000;
  return !blobs.empty();
}

bool IsExistingNonEmptyFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_size > 0);
}

}  // namespace

bool CreateNewBookFile(const std::string& path, int chartType, int usesVat,
                       const std::string& sourcePath, int32_t standardVatRate,
                       int32_t reducedVatRate) {
  foundation::CRegionalSettings regional;
  regional.ReadFromLocale();
  if (chartType < 0) chartType = ChartTypeForCountry(regional.countryIndex, regional.languageIndex);
  if (standardVatRate < 0) standardVatRate = regional.standardVatRate;
  if (reducedVatRate < 0) reducedVatRate = regional.reducedVatRate;

  const std::string target = platform::ToSlashes(path);
  if (target.empty() || IsExistingNonEmptyFile(target)) return false;

  RecordBlobArray blobs;
  int32_t cashAccount = 0;
  if (chartType != kChartFromBook || sourcePath.empty() ||
      !ReadSourceAccounts(sourcePath, blobs, cashAccount)) {
    blobs.clear();
    const int type = chartType == kChartFromBook ? kChartEmpty : chartType;
    for (CKonto& account : BuildDefaultChart(type, standardVatRate)) {
      AppendRecordBlob(blobs, account);
    }
    cashAccount = GetChartCashAccount(type);
  }

  CVarBase creator;
  creator.SetFileName(target);
  if (!creator.CreateBook()) return false;
  // A new book speaks the locale's currency and decimal separator.
  GetOptionCache().SetRegionalDefaults(regional.currencyCode, regional.decimalSeparator);
  if (!LoadBook(target)) return false;

  {
    // The chart and the first settings reach the disk with one sync.
    CVarBase& store = GetBookStore();
    StoreOperation operation(store);
    for (size_t i = 0; i < blobs.size(); ++i) {
      CKonto account;
      if (!LoadRecordBlobAt(blobs, static_cast<int>(i), account)) continue;
      if (!CheckStoreWrite(store.InsertRecord(account), store)) return false;
    }
    // The home country's rates, as entered, are the book's rates of that
    // country in the EU list: the reduced rate has its place there.
    const int home = EuCountryOfRegion(regional.countryIndex);
    if (usesVat && home >= 0 &&
        (standardVatRate != BuiltInNormalRate(home) || reducedVatRate != BuiltInReducedRate(home))) {
      EuLand country;
      country.m_countryIndex = home;
      country.m_normalRate = standardVatRate;
      country.m_reducedRate = reducedVatRate;
      if (!CheckStoreWrite(store.InsertRecord(country), store)) return false;
    }
    COptionCache& options = GetOptionCache();
    options.SetInt(kOptCashAccount, cashAccount);
    options.SetInt(kOptUsesVat, usesVat);
    options.SetString(kOptCurrency, regional.currencyCode);
    // Stored so that the book keeps its separator on a computer set up
    // for another region.
    options.SetString(kOptDecimalSeparator, regional.decimalSeparator);
    options.GetCreationDate();
  }

  // Filling the new book is not a change of a book in use: nothing to back up.
  SetBookChanged(false);
  LoadBook(target);
  AddRecentBookFile(target);
  return true;
}

std::string ChooseChartSourceBook() {
  const std::string path = OpenBookFileWithDialog();
  if (path.empty() || !AskBookPassword(path)) return {};
  return path;
}

bool CreateBookWithDialog(std::string& path) {
  NewBookChoice choice;
  if (!BookFileDialogs().RunNewBookDialog(choice)) return false;
  if (!CreateNewBookFile(choice.path, choice.chartType, choice.usesVat, choice.sourcePath,
                         choice.standardVatRate, choice.reducedVatRate)) {
    return false;
  }
  COptionCache& options = GetOptionCache();
  if (choice.lockMode > 0) options.SetInt(kOptLockMode, choice.lockMode);
  if (choice.dailyCashLock) {
    // The first locked day comes from the time service where it answers.
    foundation::CDateTime now;
    foundation::GetTrustedNow(now);
    options.SetUInt(kOptCashLockStart, static_cast<uint32_t>(now.GetDate().GetYmdValue()));
  }
  if (!choice.logo.empty() && choice.logo.size() < kMaxStoredLogo) {
    options.SetString(kOptLogo, choice.logo);
  }
  path = platform::ToSlashes(choice.path);
  return true;
}

}  // namespace data
