#pragma once
// The random key of this installation with which every stored secret is
// encrypted (the FinTS PIN, the cloud password, the API credentials of bank
// accounts): 32 bytes made once and kept as 64 hexadecimal digits in a file
// below the writable root that only its owner can read (0600). A key file
// that others may read is made private again (and the user told), one that
// is not the user's own file is refused; a process that finds another one
// making the key waits for it.
//
// Beside it, "protected.list" names the secrets that were stored under the
// key. A key file that is missing while that list names secrets, or a key
// file that is damaged, is never replaced silently: no new key is made until
// the user was told which stored secrets must be entered again
// (CheckInstallationKey, then ReplaceLostInstallationKey).

#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The key file's name below the writable root.
inline constexpr char kInstallationKeyFile[] = "protected.key";
// The list of the stored secrets' names below the writable root.
inline constexpr char kProtectedSecretsFile[] = "protected.list";

// The key as 64 hexadecimal digits; made on first use when `create` is set
// and nothing was stored under an earlier key. "" when it cannot be read
// (or made, or may not be made because it was lost).
std::string GetInstallationKeyHex(bool create);

enum class InstallationKeyState {
  kUsable,  // the key can be read, or none was ever used
  kLost,    // missing or damaged while secrets were stored under it
};

// The state of the key; for kLost, `lostSecrets` gets the names of the
// stored secrets that can no longer be read (empty when only the file is
// damaged and no names were recorded).
InstallationKeyState CheckInstallationKey(std::vector<std::string>& lostSecrets);

// After the user was told: removes the lost or damaged key and the list of
// secrets stored under it, so the next secret makes a new key. False when
// they cannot be removed.
bool ReplaceLostInstallationKey();

// When the key file was found readable by others and made private again
// since the last call: tells the user once (the key may have been copied).
void ReportInstallationKeyRepair();

// At start-up: when the key is lost, tells the user which stored secrets
// must be entered again and asks whether to make a new key. True when the
// program may go on (the key is usable, or the user agreed and the lost key
// was removed); false when the user chose to end the program. A repaired
// key file is reported first (ReportInstallationKeyRepair).
bool ReportLostInstallationKey();

// Adds `name` to the list of secrets stored under the key (once); the list
// is synced to the disk.
void NoteProtectedSecret(std::string_view name);

// Drops `name` from that list in every spelling of its case (a secret the
// user had forgotten), replacing the list in one step. True when it is no
// longer listed.
bool ForgetProtectedSecret(std::string_view name);

}  // namespace foundation
