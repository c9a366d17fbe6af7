#pragma once
// The book password (per-book setting 1). The setting holds a salted
// PBKDF2-HMAC-SHA256 hash of the password, never the password itself:
//   "PBKDF2-SHA256$<iterations>$<salt, hex>$<hash, hex>"
// The password is compared ignoring case, as it always was: the hash is
// taken of the lower-cased text.
// Books of earlier program versions hold the password in a scrambled form
// whose alphabet is not known here; such a value cannot be checked.

#include <string>
#include <string_view>

namespace data {

enum class BookPasswordCheck {
  kNoPassword,    // the book has no password
  kAccepted,      // the entered password matches
  kRefused,       // it does not
  kUnverifiable,  // the book holds the scrambled form of an earlier version
};

// The value to store for `password`: "" for the empty password (no
// password), otherwise a hash with a fresh random salt. "" as well when the
// system's random source or OpenSSL fails (IsBookPasswordHash then tells).
std::string MakeBookPasswordValue(std::string_view password);

// True when `stored` is a hash written by MakeBookPasswordValue.
bool IsBookPasswordHash(std::string_view stored);

// Checks `entered` against the stored value of setting 1. The comparison of
// the hashes takes the same time wherever they differ.
BookPasswordCheck CheckBookPassword(std::string_view stored, std::string_view entered);

}  // namespace data
