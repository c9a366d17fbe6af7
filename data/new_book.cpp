#include "data/new_book.h"

#include <sys/stat.h>

#include <optional>
#include <utility>
#include <vector>

#include "data/account.h"
#include "data/block_layout.h"
#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/book_file_state.h"
#include "data/default_charts.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_blob.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/date.h"
#include "foundation/message_box_flags.h"
#include "foundation/regional_defaults.h"
#include "foundation/text_lookup.h"
#include "foundation/trusted_time.h"
#include "foundation/user_interface.h"
#include "platform/codepage.h"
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
// when it has none) in `cashAccount`. False when it has no account; none
// when its accounts or settings could not all be read (the user was told
// why: a new book with part of the chart would look complete).
std::optional<bool> ReadSourceAccounts(const std::string& source, RecordBlobArray& blobs,
                                       int32_t& cashAccount) {
  if (!platform::FileExists(platform::ToSlashes(source))) return false;
  // The open book is read as the book store holds it: another file put at
  // its name gives no chart (it is refused, named).
  const CVarBase::BookIdentity open = GetBookStore().Identity();
  const bool isOpenBook =
      !GetCurrentBookFilePath().empty() && platform::ToSlashes(AbsoluteBookPath(source)) ==
                                               platform::ToSlashes(GetCurrentBookFilePath());
  // Another book is read as the file whose password was checked when it
  // was chosen (ChooseChartSourceBook): another one put at its name
  // meanwhile gives no chart either.
  const CVarBase::BookIdentity& chosen = GetBookFileState().chartSource;
  if (isOpenBook) {
    GetSecondStore().SetFile(open);
  } else if (chosen.Known() && chosen.path == source) {
    GetSecondStore().SetFile(chosen);
  } else {
    GetSecondStore().SetFileName(source);
  }
  // The second store keeps no file of a book once the chart is read.
  struct LetGo {
    ~LetGo() { GetSecondStore().SetFileName({}); }
  } letGo;
  CKontoExtern account;
  while (account.ReadNext()) AppendRecordBlob(blobs, account);
  if (!WalkWasWhole(account)) return std::nullopt;
  cashAccount = 1000;
  COptionItemExtern option;
  while (option.ReadNext()) {
    if (option.GetKey() == kOptCashAccount) cashAccount = ParseLeadingInt(option.GetValue());
  }
  if (!WalkWasWhole(option)) return std::nullopt;
  if (cashAccount == 0) cashAccount = 1000;
  return !blobs.empty();
}

bool IsExistingNonEmptyFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_size > 0);
}

constexpr unsigned kTextBookNotCreated = 30961;

// Settings of a new book, by key, in the form COptionCache stores them.
using NewBookSettings = std::vector<std::pair<int32_t, std::string>>;

// Writes the accounts of `blobs`, the home country's rates (`country`, when
// given) and `settings` into the new book behind `store`, synced once.
// False at the first write the store refused.
bool FillNewBook(CVarBase& store, const RecordBlobArray& blobs, const EuLand* country,
                 const NewBookSettings& settings) {
  StoreOperation operation(store);
  for (size_t i = 0; i < blobs.size(); ++i) {
    CKonto account;
    if (!LoadRecordBlobAt(blobs, static_cast<int>(i), account)) continue;
    if (!store.InsertRecord(account)) return false;
  }
  if (country) {
    EuLand copy = *country;
    if (!store.InsertRecord(copy)) return false;
  }
  for (const auto& [key, value] : settings) {
    COptionItem item(key, value);
    if (!store.InsertRecord(item)) return false;
  }
  return operation.Finish();
}

// Creates the book of CreateNewBookFile with the further `extra` settings.
// The book is filled completely before it is loaded, so a refused write
// leaves the previous book open and no half-filled file: the new file is
// removed again. `told` says whether the user was shown why already (a file
// error of the store, or a source book that could not be read whole).
bool CreateFilledBook(const std::string& path, int chartType, int usesVat,
                      const std::string& sourcePath, int32_t standardVatRate,
                      int32_t reducedVatRate, const NewBookSettings& extra, bool& told) {
  told = false;
  foundation::CRegionalSettings regional;
  regional.ReadFromLocale();
  if (chartType < 0) chartType = ChartTypeForCountry(regional.countryIndex, regional.languageIndex);
  if (standardVatRate < 0) standardVatRate = regional.standardVatRate;
  if (reducedVatRate < 0) reducedVatRate = regional.reducedVatRate;

  const std::string target = platform::ToSlashes(path);
  // The empty file the pre-check made at this path is the one the book is
  // made in; when the book is not made, it is removed again (the program
  // made it and cannot use it).
  const CVarBase::BookIdentity checkMade = std::exchange(GetBookFileState().checkMade, {});
  const CVarBase::BookIdentity handedOn =
      checkMade.path == target ? checkMade : CVarBase::BookIdentity{};
  struct RemoveUnused {
    const CVarBase::BookIdentity& file;
    bool used = false;
    ~RemoveUnused() {
      if (!used && file.Known()) RemoveMadeBook(file);
    }
  } unused{handedOn};
  if (target.empty() || IsExistingNonEmptyFile(target)) return false;

  RecordBlobArray blobs;
  int32_t cashAccount = 0;
  std::optional<bool> fromSource = false;
  if (chartType == kChartFromBook && !sourcePath.empty()) {
    fromSource = ReadSourceAccounts(sourcePath, blobs, cashAccount);
    if (!fromSource) {
      told = true;
      return false;
    }
  }
  if (!*fromSource) {
    blobs.clear();
    const int type = chartType == kChartFromBook ? kChartEmpty : chartType;
    for (CKonto& account : BuildDefaultChart(type, standardVatRate)) {
      AppendRecordBlob(blobs, account);
    }
    cashAccount = GetChartCashAccount(type);
  }

  // The home country's rates, as entered, are the book's rates of that
  // country in the EU list: the reduced rate has its place there.
  const int home = EuCountryOfRegion(regional.countryIndex);
  EuLand country;
  const bool ownRates =
      usesVat && home >= 0 &&
      (standardVatRate != BuiltInNormalRate(home) || reducedVatRate != BuiltInReducedRate(home));
  if (ownRates) {
    country.m_countryIndex = home;
    country.m_normalRate = standardVatRate;
    country.m_reducedRate = reducedVatRate;
  }
  foundation::CDate today;
  today.SetToday();
  NewBookSettings settings = {
      {kOptCashAccount, std::to_string(cashAccount)},
      {kOptUsesVat, std::to_string(usesVat)},
      {kOptCurrency, regional.currencyCode},
      // Stored so that the book keeps its separator on a computer set up
      // for another region.
      {kOptDecimalSeparator, regional.decimalSeparator},
      {kOptCreationDate, std::to_string(static_cast<uint32_t>(today.GetYmdValue()))}};
  settings.insert(settings.end(), extra.begin(), extra.end());

  // The file made is filled and loaded, and removed when that fails; a file
  // someone puts at its name meanwhile is neither (it is refused, named).
  CVarBase creator;
  creator.SetFileName(target);
  if (!creator.CreateBook(handedOn)) {
    told = creator.LastError() == CVarBase::Error::kFile;
    return false;
  }
  const CVarBase::BookIdentity made = creator.Identity();
  creator.SetFile(made);
  if (!FillNewBook(creator, blobs, ownRates ? &country : nullptr, settings)) {
    told = creator.LastError() == CVarBase::Error::kFile;
    creator.SetFileName({});
    RemoveMadeBook(made);
    return false;
  }
  creator.SetFileName({});

  // A new book speaks the locale's currency and decimal separator.
  GetOptionCache().SetRegionalDefaults(regional.currencyCode, regional.decimalSeparator);
  if (!LoadBookFile(made)) {
    told = GetBookStore().LastError() == CVarBase::Error::kFile;
    RemoveMadeBook(made);
    return false;
  }
  unused.used = true;
  AddRecentBookFile(target);
  return true;
}

}  // namespace

bool CreateNewBookFile(const std::string& path, int chartType, int usesVat,
                       const std::string& sourcePath, int32_t standardVatRate,
                       int32_t reducedVatRate) {
  bool told = false;
  return CreateFilledBook(path, chartType, usesVat, sourcePath, standardVatRate, reducedVatRate, {},
                          told);
}

std::string ChooseChartSourceBook() {
  const std::string path = OpenBookFileWithDialog();
  BookFileState& state = GetBookFileState();
  // A container's book is unpacked for its chart here, not opened: only
  // the file written is read.
  const CVarBase::BookIdentity made = std::exchange(state.madeBook, {});
  CVarBase::BookIdentity checked =
      made.Known() && made.path == path ? made : CVarBase::BookIdentity{path};
  state.chartSource = {};
  if (path.empty() || !AskBookPassword(path, &checked)) return {};
  // The chart is read from the file whose password was checked, kept
  // until a book is loaded.
  state.chartSource = checked;
  return path;
}

bool CreateBookWithDialog(std::string& path) {
  NewBookChoice choice;
  if (!BookFileDialogs().RunNewBookDialog(choice)) return false;
  NewBookSettings extra;
  if (choice.lockMode > 0) extra.emplace_back(kOptLockMode, std::to_string(choice.lockMode));
  if (choice.dailyCashLock) {
    // The first locked day comes from the time service where it answers.
    foundation::CDateTime now;
    foundation::GetTrustedNow(now);
    extra.emplace_back(kOptCashLockStart,
                       std::to_string(static_cast<uint32_t>(now.GetDate().GetYmdValue())));
  }
  // A logo whose record would not fit into the book is left out, as the
  // settings page does.
  if (!choice.logo.empty() && choice.logo.size() < kMaxStoredLogo &&
      4 + platform::EncodeStoredText(choice.logo).size() + 1 <= kMaxImageSize) {
    extra.emplace_back(kOptLogo, choice.logo);
  }
  bool told = false;
  if (!CreateFilledBook(choice.path, choice.chartType, choice.usesVat, choice.sourcePath,
                        choice.standardVatRate, choice.reducedVatRate, extra, told)) {
    if (!told) {
      std::string text;
      foundation::FormatTranslatedString(text, kTextBookNotCreated,
                                         platform::ToSlashes(choice.path));
      foundation::UserInterface().ShowMessage(text, foundation::kMbOk | foundation::kMbIconWarning);
    }
    return false;
  }
  path = platform::ToSlashes(choice.path);
  return true;
}

}  // namespace data
