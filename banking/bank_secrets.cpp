#include "banking/bank_secrets.h"

#include <string>
#include <vector>

#include "banking/banking_account.h"
#include "banking/fints_access.h"
#include "data/book_file.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/installation_key.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace banking {
namespace {

constexpr unsigned kTextSecretsOfOtherInstallation = 4596;
constexpr unsigned kTextPinForOtherAccess = 4597;

// "<br>- name" for the list of a message; with `host` "<br>- name (host)".
std::string ListLine(const std::string& name, const std::string& host = {}) {
  std::string line = "<br>- " + foundation::EscapeMarkup(name);
  if (!host.empty()) line += " (" + foundation::EscapeMarkup(host) + ")";
  return line;
}

void ShowList(unsigned textId, const std::string& lines) {
  if (lines.empty()) return;
  std::string text;
  foundation::FormatTranslatedString(text, textId, lines);
  foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
}

}  // namespace

void InstallBookSecretsCheck() { data::SetBookLoadedObserver(&CheckBookSecrets); }

void CheckBookSecrets() {
  std::vector<CBankingKonto> accounts;
  CBankingKonto account;
  while (account.ReadNext()) accounts.push_back(account);
  // The lists below would name part of the accounts as if it were all of
  // them: with a book that cannot be read whole (the user is told) the
  // accounts are looked at with the next load.
  if (!data::WalkWasWhole(account)) accounts.clear();

  {
    data::CVarBase& store = data::GetBookStore();
    data::StoreOperation operation(store);
    // An account another program saved meanwhile is rewritten in its newer
    // version while that still holds the old form.
    auto stillLegacy = [](CBankingKonto& account) { return account.m_legacyCredentials != 0; };
    for (CBankingKonto& stored : accounts) {
      if (stored.m_legacyCredentials == 0 || stored.GetRecordId() == 0) continue;
      const data::ChangeOutcome outcome = data::ChangeRecord(stored, stillLegacy);
      if (!data::CheckStoreWrite(outcome != data::ChangeOutcome::kFailed, store)) break;
      stored.m_legacyCredentials = 0;
      if (outcome == data::ChangeOutcome::kWritten) data::SetBookChanged();
    }
  }

  // A PIN stored for other access data is told apart from access data of
  // another installation: typing the PIN again here would send it to a
  // server that someone else may have set.
  std::string otherAccess;
  std::string otherInstallation;
  for (const CBankingKonto& stored : accounts) {
    if (stored.HasPinForOtherAccess()) {
      onlinebanking::CFinTsAccess access;
      stored.GetFinTsAccess(access);
      otherAccess +=
          ListLine(stored.m_name, onlinebanking::FinTsServerHost(access.m_serverAddress));
    } else if (stored.HasUnopenedSecrets()) {
      otherInstallation += ListLine(stored.m_name);
    }
  }
  ShowList(kTextPinForOtherAccess, otherAccess);
  ShowList(kTextSecretsOfOtherInstallation, otherInstallation);
  foundation::ReportInstallationKeyRepair();
  onlinebanking::KeepLegacyFinTsKeyFilePrivate();
}

}  // namespace banking
