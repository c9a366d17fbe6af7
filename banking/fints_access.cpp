/*
 * Holds the FinTS access record of one bank account and converts it to and from an ordered list of
 * texts. SaveWithPinEntry gives each text its place by the order of appending and Load reads it
 * back by index, so the two must change together. Save seals the PIN for bank code, server, user
 * id and account number, and Load opens it with the same four values. A sealed PIN that does not
 * open is carried along and written back by the next Save that has no PIN.
 */
#include "banking/fints_access.h"

#include <cstdio>

#include "data/option_cache.h"
#include "platform/codepage.h"
#include "platform/secure_memory.h"
#include "platform/unicase.h"

namespace onlinebanking {
namespace {

// The longest value, "-2147483648", takes 12 bytes with its terminator and fits the buffer.
std::string Number(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

// True for an empty text, so a caller that needs digits must check the length too.
bool IsDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Counts characters rather than bytes: "Müller" has 7 bytes and gives 6.
size_t CodePointCount(std::string_view text) {
  size_t count = 0;
  char32_t cp = 0;
  for (size_t pos = 0; pos < text.size(); ++count) pos += platform::DecodeUtf8At(text, pos, cp);
  return count;
}

// Copies whole UTF-8 sequences, so the cut cannot split an umlaut. A text of fewer than `n`
// characters comes back complete.
std::string FirstCodePoints(std::string_view text, size_t n) {
  std::string out;
  char32_t cp = 0;
  for (size_t pos = 0; pos < text.size() && n > 0; --n) {
    size_t length = platform::DecodeUtf8At(text, pos, cp);
    out.append(text.substr(pos, length));
    pos += length;
  }
  return out;
}

}  // namespace

CFinTsAccess::~CFinTsAccess() {
  platform::SecureClear(m_pin);
  platform::SecureClear(m_runPin);
}

void CFinTsAccess::Reset() {
  for (std::string* text :
       {&m_bankCode, &m_accountNumber, &m_customerId, &m_userId, &m_customerSystemId,
        &m_serverAddress, &m_accountLabel, &m_iban, &m_bic, &m_currency, &m_tanProcedureName,
        &m_tanMedium, &m_tanProcedureId, &m_unopenedPin}) {
    text->clear();
  }
  m_unopenedPinForOtherAccess = false;
  platform::SecureClear(m_pin);
  platform::SecureClear(m_runPin);
  m_hbciVersion = 220;
  m_tanProcedure = 999;
  m_furtherNumber1 = 5;
  m_furtherNumber2 = 5;
  m_bpdVersion = 0;
  m_updVersion = 0;
  // SetToday has to come first, as it sets the whole date: on 17 March the result is 1 March.
  m_statementsFrom.SetToday();
  m_statementsFrom.SetDay(1);
  m_balance = 0;
  m_balanceNotRequested = 0;
  m_sepaState = 0;
  m_strongAuthentication = 1;
  m_tanVersions.clear();
  m_bankMessages.clear();
  m_furtherAccounts.clear();
  m_changed = 0;
  m_askForProcedure = 0;
}

bool CFinTsAccess::Save(std::vector<std::string>& list) const {
  std::string sealed;
  if (!m_pin.empty()) {
    // The owner's values must stand in the same order here, in Load and in FinTsAccessNeedsReseal,
    // or a sealed PIN would not be recognised as its own.
    sealed = CryptFinTsPin(m_pin, {m_bankCode, m_serverAddress, m_userId, m_accountNumber},
                           FinTsPinName(*this));
  }
  // `sealed` is empty both without a PIN and after a failed sealing; only the return value tells
  // the two apart.
  SaveWithPinEntry(list, sealed.empty() ? m_unopenedPin : sealed);
  return m_pin.empty() || !sealed.empty();
}

void CFinTsAccess::SaveWithPinEntry(std::vector<std::string>& list,
                                    const std::string& pinEntry) const {
  list.clear();
  list.reserve(kFinTsStoredEntries);
  list.push_back(m_bankCode);
  list.push_back(m_accountNumber);
  list.push_back(m_customerId);
  list.push_back(m_userId);
  list.push_back(m_customerSystemId);
  list.emplace_back();  // the PIN's plain place stays empty
  list.push_back(m_serverAddress);
  list.push_back(m_accountLabel);
  list.push_back(m_iban);
  list.push_back(m_bic);
  for (int32_t value : {m_hbciVersion, m_tanProcedure, m_furtherNumber1, m_furtherNumber2,
                        m_bpdVersion, m_updVersion}) {
    list.push_back(Number(value));
  }
  list.push_back(m_statementsFrom.Format());
  list.push_back(Number(m_balance));
  list.push_back(m_currency);
  list.push_back(Number(m_balanceNotRequested));
  list.push_back(Number(m_sepaState));
  // The TAN medium is entry 21 and the procedure name entry 22, the reverse of their declaration
  // in the class.
  list.push_back(m_tanMedium);
  list.push_back(m_tanProcedureName);
  list.push_back(pinEntry);
  list.push_back(Number(m_strongAuthentication));
  list.push_back(m_tanProcedureId);
  std::string versions;
  for (int32_t version : m_tanVersions) {
    if (!versions.empty()) versions += ',';
    versions += Number(version);
  }
  list.push_back(versions);
}

bool CFinTsAccess::Load(const std::vector<std::string>& list) {
  Reset();
  if (list.size() < static_cast<size_t>(kMinStoredEntries)) return false;
  m_bankCode = list[0];
  m_accountNumber = list[1];
  m_customerId = list[2];
  m_userId = list[3];
  m_customerSystemId = list[4];
  if (!list[5].empty()) m_pin = UnscrambleStoredPin(list[5]);
  m_serverAddress = list[6];
  m_accountLabel = list[7];
  m_iban = list[8];
  m_bic = list[9];
  m_hbciVersion = data::ParseLeadingInt(list[10]);
  m_tanProcedure = data::ParseLeadingInt(list[11]);
  m_furtherNumber1 = data::ParseLeadingInt(list[12]);
  m_furtherNumber2 = data::ParseLeadingInt(list[13]);
  m_bpdVersion = data::ParseLeadingInt(list[14]);
  m_updVersion = data::ParseLeadingInt(list[15]);
  foundation::CDate date;
  // A date that cannot be parsed becomes a default CDate, not the first of the month that Reset
  // had set.
  m_statementsFrom = date.ParseText(list[16]) ? date : foundation::CDate();
  m_balance = data::ParseLeadingInt(list[17]);
  // Entries from 18 on may be absent. Each is tested by itself, so a shorter list keeps the Reset
  // value: with 18 entries the strong authentication stays 1.
  const size_t n = list.size();
  if (n > 18) m_currency = list[18];
  if (n > 19) m_balanceNotRequested = data::ParseLeadingInt(list[19]);
  if (n > 20) m_sepaState = data::ParseLeadingInt(list[20]);
  if (n > 21) m_tanMedium = list[21];
  if (n > 22) m_tanProcedureName = list[22];
  // An empty entry 23 leaves a PIN of the older entry 5 in place.
  if (n > 23 && !list[23].empty()) {
    const FinTsPinOwner owner{m_bankCode, m_serverAddress, m_userId, m_accountNumber};
    m_pin = DecryptFinTsPin(list[23], owner);
    if (m_pin.empty()) {
      m_unopenedPin = list[23];
      m_unopenedPinForOtherAccess = IsFinTsPinForOtherAccess(list[23], owner);
    }
  }
  if (n > 24) m_strongAuthentication = data::ParseLeadingInt(list[24]);
  if (n > 25) m_tanProcedureId = list[25];
  if (n > 26) {
    // Splits at the commas: "6,5" yields 6 from position 0 and 5 from position 2, then `at` is 4
    // and the loop ends. Pieces without a positive number are dropped.
    for (size_t at = 0; at < list[26].size();) {
      size_t end = list[26].find(',', at);
      if (end == std::string::npos) end = list[26].size();
      const int32_t version = data::ParseLeadingInt(list[26].substr(at, end - at));
      if (version > 0) m_tanVersions.push_back(version);
      at = end + 1;
    }
  }
  return true;
}

// Without a label the account number stands in: number 1234567 at bank code 10000000 gives
// "FinTS-PIN 1234567 (BLZ 10000000)".
std::string FinTsPinName(const CFinTsAccess& access) {
  const std::string& account =
      access.m_accountLabel.empty() ? access.m_accountNumber : access.m_accountLabel;
  return "FinTS-PIN " + account + " (BLZ " + access.m_bankCode + ")";
}

std::vector<std::string> FinTsPinNames(const CFinTsAccess& access) {
  std::vector<std::string> names = {FinTsPinName(access)};
  // A fresh record has an empty label, which makes FinTsPinName fall back to the account number.
  // The second name is left out when it equals the first.
  CFinTsAccess byNumber;
  byNumber.m_accountNumber = access.m_accountNumber;
  byNumber.m_bankCode = access.m_bankCode;
  const std::string other = FinTsPinName(byNumber);
  if (other != names.front()) names.push_back(other);
  return names;
}

bool FinTsAccessNeedsReseal(const std::vector<std::string>& list) {
  if (list.size() < static_cast<size_t>(kMinStoredEntries)) return false;
  if (!list[5].empty()) return true;
  // Entries 0, 6, 3 and 1 are bank code, server address, user id and account number, the owner
  // that Load builds from its members.
  return list.size() > 23 && IsLegacyFinTsPin(list[23], {list[0], list[6], list[3], list[1]});
}

void CFinTsAccess::Assign(const CFinTsAccess& other) {
  // The PIN is copied as it is, not sealed and opened again: a copy keeps
  // it even where it could not be sealed.
  std::vector<std::string> list;
  // With an empty entry 23 Load has no PIN to open. The PINs are set after Load because its Reset
  // clears them.
  other.SaveWithPinEntry(list, {});
  Load(list);
  m_pin = other.m_pin;
  m_unopenedPin = other.m_unopenedPin;
  m_unopenedPinForOtherAccess = other.m_unopenedPinForOtherAccess;
  m_runPin = other.m_runPin;
  m_statementsFrom = other.m_statementsFrom;
}

bool CFinTsAccess::Validate() {
  if (m_bankCode.size() != 8 || !IsDigits(m_bankCode)) return false;
  if (m_accountNumber.size() > 10 || !IsDigits(m_accountNumber)) return false;
  for (const std::string* text : {&m_customerId, &m_userId, &m_customerSystemId}) {
    if (CodePointCount(*text) > 32) return false;
  }
  // One PIN of at least five characters is enough, either the stored one or the one for this run.
  if (CodePointCount(m_pin) < 5 && CodePointCount(m_runPin) < 5) return false;
  // A label of 27 characters stays whole, a longer one is cut to 26. The label is changed before
  // the HBCI version is checked, so it may differ even when the result is false.
  if (CodePointCount(m_accountLabel) > 27) m_accountLabel = FirstCodePoints(m_accountLabel, 26);
  m_accountLabel = CleanFinTsText(m_accountLabel);
  return m_hbciVersion == 220 || m_hbciVersion == 300;
}

std::string CleanFinTsText(std::string_view text) {
  const std::string upper = platform::ToUpperUtf8(text);
  std::string out;
  char32_t cp = 0;
  for (size_t pos = 0; pos < upper.size();) {
    pos += platform::DecodeUtf8At(upper, pos, cp);
    // These characters lie within the range kept below and so must be skipped first; FinTS uses
    // them as syntax characters. " Müller: Giro+ " becomes "MÜLLER GIRO".
    if (cp == U'\'' || cp == U'@' || cp == U'+' || cp == U'?' || cp == U':') continue;
    if (cp == U'ä') cp = U'Ä';
    if (cp == U'ö') cp = U'Ö';
    if (cp == U'ü') cp = U'Ü';
    const bool keep = (cp >= 0x20 && cp <= 0x5F) || (cp >= U'a' && cp <= U'{') || cp == U'}' ||
                      cp == 0xA7 || cp == U'ß' || cp == U'Ä' || cp == U'Ö' || cp == U'Ü';
    if (keep) platform::AppendUtf8(out, cp);
  }
  const size_t first = out.find_first_not_of(' ');
  // Nothing but blanks is left; `substr` would throw with `npos` as its start.
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace onlinebanking
