#include "banking/bank_secrets.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "banking/banking_account.h"
#include "banking/fints_access.h"
#include "data/book_file.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace banking {
namespace {

constexpr unsigned kTextSecretsOfOtherInstallation = 4596;
constexpr char kLegacyKeyFile[] = "fints.key";

// A bank account read from another book through the second store.
class OtherBookAccount : public CBankingKonto {
 public:
  data::CVarBase& GetStore() const override { return data::GetSecondStore(); }
};

// True when the book at `path` may hold a PIN sealed under "fints.key": it
// has one, or it cannot be read through.
bool OtherBookNeedsLegacyKey(const std::string& path) {
  if (!data::FileExistsByStatus(path)) return false;
  if (::access(path.c_str(), R_OK) != 0) return true;
  data::GetSecondStore().SetFileName(path);
  OtherBookAccount account;
  bool needs = false;
  while (!needs && account.ReadNext()) needs = account.m_legacyKeyFilePin != 0;
  if (needs) {
    account.ReleaseStore();
    return true;
  }
  return account.LastWalkEnd() == data::CVarData::WalkEnd::kFailed;
}

bool OpenBookNeedsLegacyKey(const std::vector<CBankingKonto>& accounts) {
  for (const CBankingKonto& account : accounts) {
    if (account.m_finTsAccess.size() > 23 &&
        onlinebanking::NeedsLegacyFinTsKeyFile(account.m_finTsAccess[23])) {
      return true;
    }
  }
  return false;
}

void RemoveLegacyKeyWhenUnused(const std::vector<CBankingKonto>& accounts) {
  if (!data::FileExistsByStatus(foundation::GetRootDirectory() + kLegacyKeyFile)) return;
  if (OpenBookNeedsLegacyKey(accounts)) return;
  const std::string open = data::GetCurrentBookFilePath();
  for (const std::string& path : data::GetRecentBookFiles()) {
    if (path != open && OtherBookNeedsLegacyKey(path)) return;
  }
  onlinebanking::RemoveLegacyFinTsKeyFile();
}

}  // namespace

void InstallBookSecretsCheck() { data::SetBookLoadedObserver(&CheckBookSecrets); }

void CheckBookSecrets() {
  std::vector<CBankingKonto> accounts;
  CBankingKonto account;
  while (account.ReadNext()) accounts.push_back(account);
  const bool read = account.LastWalkEnd() != data::CVarData::WalkEnd::kFailed;

  bool resealed = read;
  {
    data::CVarBase& store = data::GetBookStore();
    data::StoreOperation operation(store);
    for (CBankingKonto& stored : accounts) {
      if (stored.m_legacyCredentials == 0 || stored.GetRecordId() == 0) continue;
      if (!data::CheckStoreWrite(store.UpdateRecord(stored))) {
        resealed = false;
        break;
      }
      stored.m_legacyCredentials = 0;
      data::SetBookChanged();
    }
  }

  std::string names;
  for (const CBankingKonto& stored : accounts) {
    if (stored.HasUnopenedSecrets()) names += "<br>- " + foundation::EscapeMarkup(stored.m_name);
  }
  if (!names.empty()) {
    std::string text;
    foundation::FormatTranslatedString(text, kTextSecretsOfOtherInstallation, names);
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
  }
  foundation::ReportInstallationKeyRepair();
  if (resealed) RemoveLegacyKeyWhenUnused(accounts);
}

}  // namespace banking
