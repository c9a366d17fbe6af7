#pragma once
// CBankingKonto: one bank or payment account from which transactions come
// into the book (FinTS, PayPal, CSV files, MT940 files, Stripe), a stored
// record of type 101.

#include <cstdint>
#include <string>
#include <string_view>

#include "banking/csv_import_settings.h"
#include "data/var_data.h"
#include "foundation/containers_small.h"
#include "foundation/containers_string.h"
#include "foundation/date.h"
#include "foundation/date_time.h"

namespace onlinebanking {
class CFinTsAccess;
}

namespace banking {

enum BankAccountKind : int32_t {
  kBankKindFinTs = 0,
  kBankKindPaypal = 1,
  kBankKindCsv = 2,
  kBankKindMt940 = 3,
  kBankKindStripe = 4,
};

class CBankingKonto : public data::CVarData {
 public:
  // Record type 101 with the values of Reset.
  CBankingKonto();
  // Clears the memory of the entered PIN and the API credentials.
  ~CBankingKonto() override;
  CBankingKonto(const CBankingKonto&) = default;
  CBankingKonto& operator=(const CBankingKonto&) = default;

  // Kind 0, symbol -1, no fetch date or time, empty texts and lists,
  // ignore-fees 1, every other flag 0, the CSV settings reset; the record
  // header cleared (a new record).
  void Reset() override;
  // Kind, symbol, name, fetch date and time, currencies, balance keys and
  // values, booking account, e-mail address, a flag byte, the FinTS access
  // list, the CSV settings, then the three credentials (the API password and
  // signature sealed with AES-256-GCM). The entered PIN is never stored. A
  // store whose API password or signature, or whose PIN (m_pinNotSealed),
  // cannot be sealed is refused (CRecordArchive::NoteSecretNotSealed):
  // neither the clear text nor an empty value is written in its place.
  void Serialize(data::CRecordArchive& ar) override;

  const std::string& GetName() const { return m_name; }
  const foundation::CDate& GetLastFetchDate() const { return m_fetchDate; }
  const std::string& GetApiUserName() const { return m_apiUserName; }
  const std::string& GetApiPassword() const { return m_apiPassword; }
  const std::string& GetApiSignature() const { return m_apiSignature; }
  const std::string& GetEmailAddress() const { return m_emailAddress; }
  void SetSessionPin(const std::string& pin) { m_sessionPin = pin; }

  // True when a stored PIN or API credential does not open here (another
  // installation stored it, or the PIN was stored for other access data):
  // the user must enter it here; storing the record keeps it unchanged
  // meanwhile.
  bool HasUnopenedSecrets() const;
  // True when the stored FinTS PIN was sealed by this installation for other
  // access data: bank code or server changed since it was stored. It is not
  // sent; the next fetch asks for the PIN and names the server.
  bool HasPinForOtherAccess() const;
  // The names under which the record's secrets are listed as stored
  // secrets (foundation/installation_key.h).
  std::string CredentialName(const std::string& field) const;
  // Forgets the stored PIN (FinTS) or API password and signature (PayPal,
  // Stripe), those that did not open here too, and drops their names from
  // the list of stored secrets. The caller stores the record.
  void ForgetSecrets();

  // Fills `access` from the FinTS access list, with the account's name as
  // label, its fetch date as statements-from date and the entered PIN as run
  // PIN. False (access at its defaults) when the list cannot be loaded.
  bool GetFinTsAccess(onlinebanking::CFinTsAccess& access) const;
  // Makes `access` the FinTS access list (CFinTsAccess::Save). False when
  // its PIN could not be sealed: the record is then refused by every store
  // (CVarBase::Error::kSecretNotSealed, told as such) until access data
  // whose PIN can be sealed, or none, are set, or the PIN is forgotten.
  bool SetFinTsAccess(const onlinebanking::CFinTsAccess& access);

  int32_t m_kind = kBankKindFinTs;
  int32_t m_symbol = -1;
  std::string m_name;
  foundation::CDate m_fetchDate;
  foundation::CTimeOfDay m_fetchTime;
  foundation::CMyStringArray m_currencies;
  foundation::CStringIntTable m_balances;  // cents per currency code
  int32_t m_bookingAccount = 0;            // finance account of its bookings; 0 none
  std::string m_emailAddress;              // PayPal
  int32_t m_sandbox = 0;                   // PayPal: test endpoint
  int32_t m_fetchByFile = 0;               // PayPal: import PayPal CSV files
  std::string m_apiUserName;
  std::string m_apiPassword;  // PayPal API password; Stripe secret key
  std::string m_apiSignature;
  int32_t m_ignoreFees = 1;   // PayPal: fees stored as 0
  int32_t m_deactivated = 0;  // no longer fetched
  int32_t m_reservedFlag = 0;
  foundation::CMyStringArray m_finTsAccess;  // CFinTsAccess::Save's list
  std::string m_sessionPin;                  // not stored
  CCsvImportSettings m_csv;
  int32_t m_setupRequest = 0;  // CSV settings must be set up before the next import
  // Not stored: a credential or the FinTS PIN was loaded in an older form
  // (scrambled, sealed under the earlier PIN key, or sealed without its
  // present binding); storing the record again seals it in the current form.
  int32_t m_legacyCredentials = 0;
  // Not stored: a credential as loaded when it did not open here; written
  // back unchanged while no new value is entered (see HasUnopenedSecrets).
  std::string m_unopenedApiPassword;
  std::string m_unopenedApiSignature;
  // Not stored: the PIN of the access data last set could not be sealed
  // (SetFinTsAccess); storing the record is refused meanwhile.
  int32_t m_pinNotSealed = 0;

 private:
  // The associated data a credential is sealed with: the record's kind,
  // name and API user name and the credential's `field`, so that a sealed
  // value copied into another account or field does not open.
  std::string CredentialBinding(const std::string& field) const;
  // A credential sealed with the installation's key (foundation/
  // secret_text.h) and bound by CredentialBinding(`field`); loading also
  // reads the scrambled form of earlier data and values sealed before they
  // were bound (both marked for sealing anew).
  void SerializeCredential(data::CRecordArchive& ar, std::string& text, std::string& unopened,
                           const std::string& field);
  // After loading: a FinTS PIN in an older form is sealed anew in memory
  // and the record marked for storing.
  void ResealFinTsPin();
};

// Whether two currency texts name one currency: equal ignoring case and
// surrounding blanks, with "€", "Euro" and "EUR" alike. The book's currency
// is free text ("€", "Euro"), while banks and files name the euro "EUR".
bool IsSameCurrency(std::string_view a, std::string_view b);

}  // namespace banking
