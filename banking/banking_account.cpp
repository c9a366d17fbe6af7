#include "banking/banking_account.h"

#include <vector>

#include "banking/fints_access.h"
#include "data/block_layout.h"
#include "data/record_archive.h"
#include "foundation/installation_key.h"
#include "foundation/secret_text.h"
#include "platform/secure_memory.h"
#include "platform/unicase.h"

namespace banking {

namespace {

constexpr char kApiPasswordField[] = "API-Passwort";
constexpr char kApiSignatureField[] = "API-Signatur";

}  // namespace

CBankingKonto::CBankingKonto() : CVarData(data::kTypeBankAccount) { CBankingKonto::Reset(); }

CBankingKonto::~CBankingKonto() {
  for (std::string* secret : {&m_sessionPin, &m_apiPassword, &m_apiSignature})
    platform::SecureClear(*secret);
}

void CBankingKonto::Reset() {
  CVarData::Reset();
  m_kind = kBankKindFinTs;
  m_symbol = -1;
  m_name.clear();
  m_fetchDate.Clear();
  m_fetchTime = foundation::CTimeOfDay();
  m_currencies.clear();
  m_balances = foundation::CStringIntTable();
  m_bookingAccount = 0;
  m_emailAddress.clear();
  m_sandbox = 0;
  m_fetchByFile = 0;
  m_apiUserName.clear();
  platform::SecureClear(m_apiPassword);
  platform::SecureClear(m_apiSignature);
  m_unopenedApiPassword.clear();
  m_unopenedApiSignature.clear();
  m_pinNotSealed = 0;
  m_ignoreFees = 1;
  m_deactivated = 0;
  m_reservedFlag = 0;
  m_finTsAccess.clear();
  platform::SecureClear(m_sessionPin);
  m_legacyCredentials = 0;
  m_csv.Reset();
  m_setupRequest = 0;
}

void CBankingKonto::Serialize(data::CRecordArchive& ar) {
  ar.SerializeInt(m_kind);
  ar.SerializeInt(m_symbol);
  ar.SerializeString(m_name);
  ar.SerializeDate(m_fetchDate);
  ar.SerializeTime(m_fetchTime);
  ar.SerializeStringArray(m_currencies);

  std::vector<std::string> keys;
  std::vector<int32_t> values;
  if (ar.IsStoring()) {
    for (int i = 0; i < m_balances.GetCount(); ++i) {
      keys.push_back(m_balances.GetKeyAt(i));
      values.push_back(m_balances.GetValueAt(i));
    }
  }
  ar.SerializeStringArray(keys);
  ar.SerializeIntArray(values);
  if (ar.IsLoading()) {
    m_balances = foundation::CStringIntTable();
    for (size_t i = 0; i < keys.size(); ++i) {
      m_balances.SetValue(keys[i], i < values.size() ? values[i] : 0);
    }
  }

  ar.SerializeInt(m_bookingAccount);
  ar.SerializeString(m_emailAddress);
  ar.SerializeFlags8(&m_sandbox, &m_fetchByFile, &m_setupRequest, &m_ignoreFees, &m_deactivated,
                     &m_reservedFlag);
  ar.SerializeStringArray(m_finTsAccess);
  if (ar.IsStoring() && m_pinNotSealed != 0) ar.NoteSecretNotSealed();
  if (!ar.IsStoring()) ResealFinTsPin();
  m_csv.Serialize(ar);
  ar.SerializeString(m_apiUserName);
  SerializeCredential(ar, m_apiPassword, m_unopenedApiPassword, kApiPasswordField);
  SerializeCredential(ar, m_apiSignature, m_unopenedApiSignature, kApiSignatureField);
  m_csv.SerializeColumnLine(ar);
}

void CBankingKonto::ResealFinTsPin() {
  std::vector<std::string> list(m_finTsAccess.begin(), m_finTsAccess.end());
  if (!onlinebanking::FinTsAccessNeedsReseal(list)) return;
  onlinebanking::CFinTsAccess access;
  if (!access.Load(list) || !access.Save(list)) return;
  m_finTsAccess.assign(list.begin(), list.end());
  m_legacyCredentials = 1;
}

std::string CBankingKonto::CredentialBinding(const std::string& field) const {
  return "Bankkonto\n" + std::to_string(m_kind) + '\n' + field + '\n' + m_name + '\n' +
         m_apiUserName;
}

std::string CBankingKonto::CredentialName(const std::string& field) const {
  const std::string service = m_kind == kBankKindStripe ? "Stripe" : "PayPal";
  return service + "-" + field + " " + m_name;
}

void CBankingKonto::SerializeCredential(data::CRecordArchive& ar, std::string& text,
                                        std::string& unopened, const std::string& field) {
  // Kind, name and API user name are serialised before the credentials, so
  // loading binds with the values they were sealed with.
  const std::string binding = CredentialBinding(field);
  if (ar.IsStoring()) {
    // Without a value one that did not open here stays as it was. Only the
    // sealed form is stored, never the clear text; a value that cannot be
    // sealed refuses the whole record rather than storing it without.
    std::string sealed = unopened;
    if (!text.empty()) {
      sealed = foundation::SealSecretText(text, binding, CredentialName(field));
      if (sealed.empty()) ar.NoteSecretNotSealed();
    }
    ar.SerializeEncodedString(sealed);
    return;
  }
  // The encoded field hands the sealed form over as stored, and the
  // scrambled form of earlier versions in the clear.
  std::string stored;
  bool wasSealed = false;
  ar.SerializeEncodedString(stored, &wasSealed);
  unopened.clear();
  if (!wasSealed) {
    text = std::move(stored);
    // The next store seals it.
    if (!text.empty()) m_legacyCredentials = 1;
    return;
  }
  // A credential that cannot be opened (another installation's key, a
  // damaged record, one moved to another record or field) loads empty: the
  // fetch then asks for the access data, and storing keeps it.
  if (foundation::OpenSecretText(stored, text, binding)) return;
  // Sealed before credentials were bound to their record and field: read
  // once, bound by the next store.
  if (foundation::OpenSecretText(stored, text) && !text.empty()) {
    m_legacyCredentials = 1;
    return;
  }
  unopened = stored;
}

bool CBankingKonto::HasUnopenedSecrets() const {
  if (!m_unopenedApiPassword.empty() || !m_unopenedApiSignature.empty()) return true;
  if (m_kind != kBankKindFinTs) return false;
  onlinebanking::CFinTsAccess access;
  return access.Load(m_finTsAccess) && !access.m_unopenedPin.empty();
}

bool CBankingKonto::HasPinForOtherAccess() const {
  if (m_kind != kBankKindFinTs) return false;
  onlinebanking::CFinTsAccess access;
  return access.Load(m_finTsAccess) && access.m_unopenedPinForOtherAccess;
}

void CBankingKonto::ForgetSecrets() {
  m_pinNotSealed = 0;
  if (m_kind == kBankKindFinTs) {
    onlinebanking::CFinTsAccess access;
    if (access.Load(m_finTsAccess)) {
      for (const std::string& name : onlinebanking::FinTsPinNames(access))
        foundation::ForgetProtectedSecret(name);
      platform::SecureClear(access.m_pin);
      access.m_unopenedPin.clear();
      std::vector<std::string> list;
      access.Save(list);
      m_finTsAccess.assign(list.begin(), list.end());
    }
    platform::SecureClear(m_sessionPin);
    return;
  }
  for (const char* field : {kApiPasswordField, kApiSignatureField})
    foundation::ForgetProtectedSecret(CredentialName(field));
  platform::SecureClear(m_apiPassword);
  platform::SecureClear(m_apiSignature);
  m_unopenedApiPassword.clear();
  m_unopenedApiSignature.clear();
}

bool CBankingKonto::SetFinTsAccess(const onlinebanking::CFinTsAccess& access) {
  std::vector<std::string> list;
  m_pinNotSealed = access.Save(list) ? 0 : 1;
  m_finTsAccess.assign(list.begin(), list.end());
  return m_pinNotSealed == 0;
}

bool CBankingKonto::GetFinTsAccess(onlinebanking::CFinTsAccess& access) const {
  access.Reset();
  if (m_finTsAccess.size() < static_cast<size_t>(onlinebanking::kMinStoredEntries) ||
      !access.Load(m_finTsAccess)) {
    return false;
  }
  access.m_accountLabel = m_name;
  access.m_statementsFrom = m_fetchDate;
  access.m_runPin = m_sessionPin;
  return true;
}

namespace {

// The ISO code a currency text stands for: the euro's other names give
// "EUR", any other text itself without its surrounding blanks.
std::string_view CurrencyCode(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (text == "\xE2\x82\xAC" || platform::EqualsNoCase(text, "Euro")) return "EUR";  // "€"
  return text;
}

}  // namespace

bool IsSameCurrency(std::string_view a, std::string_view b) {
  return platform::EqualsNoCase(CurrencyCode(a), CurrencyCode(b));
}

}  // namespace banking
