#pragma once
// CFinTsAccess: everything the FinTS client needs to talk to one bank
// account. A bank account keeps it as an ordered list of 27 texts
// (Save/Load); the PIN is kept there only encrypted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/date.h"

namespace onlinebanking {

// The number of texts Save writes; Load needs at least kMinStoredEntries.
inline constexpr int kFinTsStoredEntries = 27;
inline constexpr int kMinStoredEntries = 18;

class CFinTsAccess {
 public:
  CFinTsAccess() { Reset(); }
  // Clears the PINs' memory.
  ~CFinTsAccess();
  CFinTsAccess(const CFinTsAccess&) = default;
  CFinTsAccess& operator=(const CFinTsAccess&) = default;

  // Texts empty, HBCI version 220, TAN procedure 999, the two further numbers
  // 5, strong authentication 1, the statements-from date the first day of
  // the current month, every other number 0, lists empty.
  void Reset();

  // Empties `list` and writes the 27 entries; entry 5 stays empty and the
  // PIN goes encrypted into entry 23. Without a PIN, a stored one that did
  // not open here (m_unopenedPin) is written back as it was. False when the
  // PIN could not be sealed (no installation key can be had): the list then
  // lacks it, and must not be stored as the access data.
  bool Save(std::vector<std::string>& list) const;

  // Resets, then reads the entries present. False (record at its defaults)
  // when `list` holds fewer than 18 entries.
  bool Load(const std::vector<std::string>& list);

  // Becomes a copy of `other` through Save and Load, plus the PINs as they
  // are (never sealed and opened again) and the statements-from date; bank
  // messages, further accounts and the two run flags are not copied.
  void Assign(const CFinTsAccess& other);

  // Checks the record before a dialog and normalises the account label;
  // false on the first violated rule.
  bool Validate();

  // Stored fields, entry numbers of the list in brackets.
  std::string m_bankCode;              // [0] eight digits
  std::string m_accountNumber;         // [1] up to ten digits
  std::string m_customerId;            // [2]
  std::string m_userId;                // [3]
  std::string m_customerSystemId;      // [4] "" or "0": not synchronised
  std::string m_pin;                   // [23] encrypted
  std::string m_serverAddress;         // [6]
  std::string m_accountLabel;          // [7]
  std::string m_iban;                  // [8]
  std::string m_bic;                   // [9]
  int32_t m_hbciVersion = 220;         // [10] 220 or 300
  int32_t m_tanProcedure = 999;        // [11] 999 = one-step
  int32_t m_furtherNumber1 = 5;        // [12]
  int32_t m_furtherNumber2 = 5;        // [13]
  int32_t m_bpdVersion = 0;            // [14]
  int32_t m_updVersion = 0;            // [15]
  foundation::CDate m_statementsFrom;  // [16]
  int32_t m_balance = 0;               // [17] cents
  std::string m_currency;              // [18]
  int32_t m_balanceNotRequested = 0;   // [19]
  int32_t m_sepaState = 0;             // [20]
  std::string m_tanProcedureName;      // [22]
  std::string m_tanMedium;             // [21]
  int32_t m_strongAuthentication = 1;  // [24]
  std::string m_tanProcedureId;        // [25]
  // [26] The HKTAN versions the bank announced in its parameter data
  // (HITANS), highest first, written "6,5"; empty until a dialog delivered
  // them (also in records written before they were kept). The login sends
  // HKTAN in one of them.
  std::vector<int32_t> m_tanVersions;

  // Not stored.
  std::string m_runPin;
  // Entry 23 as loaded when it held a PIN that does not open here (sealed
  // under another installation's key, or for other access data): kept so
  // that saving without a new PIN does not erase it. Cleared with the PIN
  // when the user forgets the stored PIN.
  std::string m_unopenedPin;
  // m_unopenedPin was sealed here, for other access data
  // (IsFinTsPinForOtherAccess): bank code or server changed since.
  bool m_unopenedPinForOtherAccess = false;
  std::vector<std::string> m_bankMessages;
  std::vector<std::string> m_furtherAccounts;
  int32_t m_changed = 0;
  int32_t m_askForProcedure = 0;

 private:
  // Save with `pinEntry` as entry 23.
  void SaveWithPinEntry(std::vector<std::string>& list, const std::string& pinEntry) const;
};

// Upper-cases `text`, drops "'", "@", "+", "?", ":" and every character
// outside blank.."_", "a".."{", "}", "§" and the umlauts and "ß" (umlauts
// come out upper-case), then trims blanks at both ends.
std::string CleanFinTsText(std::string_view text);

// The PIN of older data, kept in entry 5 in a scrambled form, back in plain.
std::string UnscrambleStoredPin(std::string_view scrambled);
// The scrambled form that UnscrambleStoredPin reads (for tests and tools;
// the program never writes it).
std::string ScrambleStoredPin(std::string_view pin);

// A FinTS server address taken apart once: the host the PIN is bound to and
// the host the transport connects to are both this host. Every "https://"
// and "http://" (in any case) is removed and blanks are trimmed; the host is
// the text up to the first "/" in lower case (a port stays part of it), the
// path the text after that "/". The host is "" when the address names none,
// or names one with a character that a URL reader would take for something
// else ("@", "\\", "?", "#", "%", blanks): such an address is never used.
struct FinTsServerAddress {
  std::string host;
  std::string path;
};
FinTsServerAddress ParseFinTsServerAddress(std::string_view address);
// ParseFinTsServerAddress(address).host.
std::string FinTsServerHost(std::string_view address);

// Whose PIN a sealed PIN is: it opens only for the same bank code, server
// host (FinTsServerHost of the address), user id and account number, so a
// PIN never goes to a server it was not stored for.
struct FinTsPinOwner {
  std::string_view bankCode;
  std::string_view serverAddress;
  std::string_view userId;
  std::string_view accountNumber;
};

// The PIN sealed like every stored secret (foundation/secret_text.h, a fresh
// nonce per call) and bound to `owner`, followed by "#" and the identifier
// of the installation's key (foundation::SecretKeyId); `name` tells the user
// which PIN it is should the installation's key be lost. "" for an empty PIN
// or when no key can be had (then no PIN is stored at all).
std::string CryptFinTsPin(std::string_view pin, const FinTsPinOwner& owner,
                          std::string_view name = {});
// The PIN back from CryptFinTsPin's text for the same owner (also from one
// written before the key's identifier was kept), or from an earlier sealed
// form while the owner's server is the one the bank list gives for its bank
// code (IsLegacyFinTsPin); "" for anything else (another or a lost key,
// another owner, damage), so the PIN is asked for again instead of going to
// the wrong server or garbage to the bank.
std::string DecryptFinTsPin(std::string_view cipher, const FinTsPinOwner& owner);
// True when `cipher` opens for `owner` but in an older form: without the
// key's identifier, or in an earlier sealed form (bound to user id and
// account number only, under the installation's key or the earlier key
// file) that DecryptFinTsPin takes. Such a PIN is sealed anew by the next
// save.
bool IsLegacyFinTsPin(std::string_view cipher, const FinTsPinOwner& owner);
// True when `cipher` does not open for `owner` although this installation's
// key sealed it: bank code, server, user id or account number changed since
// the PIN was stored (or an earlier form's server is not the listed one).
// False for a PIN that opens, and for one of another installation.
bool IsFinTsPinForOtherAccess(std::string_view cipher, const FinTsPinOwner& owner);

// The name under which the PIN of `access` is listed as a stored secret
// (foundation/installation_key.h).
std::string FinTsPinName(const CFinTsAccess& access);
// Every name the PIN of `access` may be listed under: by its account label
// and by its account number (the synchronisation that first brings the
// label saves the PIN before it, under the number).
std::vector<std::string> FinTsPinNames(const CFinTsAccess& access);

// Keeps the earlier key file "fints.key" (a PIN of a book that is neither
// open nor recent, an archive or an older backup, may still need it) private
// to the user: a copy that others may read is made 0600. True when it is
// missing or private; a link or another user's file is left alone (false).
bool KeepLegacyFinTsKeyFilePrivate();

// True when the stored list `list` keeps its PIN in an older form (the
// scrambled entry 5, or one IsLegacyFinTsPin names); CFinTsAccess::Load reads
// it, and the next Save writes the current form.
bool FinTsAccessNeedsReseal(const std::vector<std::string>& list);

}  // namespace onlinebanking
