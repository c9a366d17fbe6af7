/*
 * Turns a password into a salted PBKDF2 text for storing and checks an entered password against
 * such a text. Making and checking both lower-case the password first, so a change of that step in
 * one place alone stops stored values from matching. The check takes salt, round count and hash
 * length from the stored text, not from the constants, so values made with other constants still
 * verify within the limits.
 */
#include "data/book_password.h"

#include "platform/unicase.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "platform/password_hash.h"

namespace data {
namespace {

constexpr std::string_view kPrefix = "PBKDF2-SHA256$";
// OWASP's recommendation for PBKDF2-HMAC-SHA256 (2023).
constexpr int kIterations = 600000;
constexpr size_t kSaltSize = 16;
constexpr size_t kHashSize = 32;
// Stored values with more rounds than this are refused as damaged rather
// than tying the program up for minutes.
constexpr int kMaxIterations = 10000000;
// Salt and hash of a stored value are at most this long; the hash length
// sets how much PBKDF2 output is computed, so a crafted longer value would
// stall the check.
constexpr size_t kMaxSaltOrHashBytes = 64;
// Prefix 14, up to 8 digits for 10000000 rounds, two separators and twice 128 hex digits: 280
// characters. A round limit with more digits needs a larger 8.
constexpr size_t kMaxStoredLength = 14 + 8 + 1 + 2 * kMaxSaltOrHashBytes + 1 + 2 * kMaxSaltOrHashBytes;

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Takes only the lower-case digits ToHex writes. Empty text succeeds with no bytes, so Parse tests
// for empty parts itself.
bool FromHex(std::string_view text, std::vector<uint8_t>& out) {
  if (text.size() % 2 != 0) return false;
  out.clear();
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

struct ParsedHash {
  int iterations = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> hash;
};

bool Parse(std::string_view stored, ParsedHash& parsed) {
  if (stored.size() > kMaxStoredLength) return false;
  if (stored.substr(0, kPrefix.size()) != kPrefix) return false;
  std::string_view rest = stored.substr(kPrefix.size());
  const size_t a = rest.find('$');
  if (a == std::string_view::npos) return false;
  const size_t b = rest.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  const std::string_view rounds = rest.substr(0, a);
  const auto [end, ec] =
      std::from_chars(rounds.data(), rounds.data() + rounds.size(), parsed.iterations);
  // from_chars stops at the first non-digit without an error: "600x" yields 600, and only the
  // comparison with the end refuses it.
  if (ec != std::errc() || end != rounds.data() + rounds.size()) return false;
  if (parsed.iterations < 1 || parsed.iterations > kMaxIterations) return false;
  if (!FromHex(rest.substr(a + 1, b - a - 1), parsed.salt) || parsed.salt.empty() ||
      parsed.salt.size() > kMaxSaltOrHashBytes) {
    return false;
  }
  // A further '$' would fall into this last part, where FromHex refuses it.
  return FromHex(rest.substr(b + 1), parsed.hash) && !parsed.hash.empty() &&
         parsed.hash.size() <= kMaxSaltOrHashBytes;
}

}  // namespace

// CheckBookPassword reads an empty value as no password, so a caller must test the result for a
// non-empty password before storing it.
std::string MakeBookPasswordValue(std::string_view password) {
  if (password.empty()) return {};
  std::vector<uint8_t> salt(kSaltSize);
  if (!platform::RandomBytes(salt)) return {};
  const auto hash =
      platform::Pbkdf2Sha256(platform::ToLowerUtf8(password), salt, kIterations, kHashSize);
  if (hash.empty()) return {};
  return std::string(kPrefix) + std::to_string(kIterations) + "$" + ToHex(salt) + "$" + ToHex(hash);
}

bool IsBookPasswordHash(std::string_view stored) {
  ParsedHash parsed;
  return Parse(stored, parsed);
}

BookPasswordCheck CheckBookPassword(std::string_view stored, std::string_view entered) {
  if (stored.empty()) return BookPasswordCheck::kNoPassword;
  ParsedHash parsed;
  // Damaged or out-of-range values end here too, not only the older form.
  if (!Parse(stored, parsed)) return BookPasswordCheck::kUnverifiable;
  const auto hash =
      platform::Pbkdf2Sha256(platform::ToLowerUtf8(entered), parsed.salt, parsed.iterations,
                             parsed.hash.size());
  // No hash could be computed, so even the right password is refused.
  if (hash.empty()) return BookPasswordCheck::kRefused;
  return platform::ConstantTimeEqual(hash, parsed.hash) ? BookPasswordCheck::kAccepted
                                                        : BookPasswordCheck::kRefused;
}

}  // namespace data
