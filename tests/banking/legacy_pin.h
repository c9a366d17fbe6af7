#pragma once
// A FinTS PIN in the earliest sealed form: "gcm1:" and Base64, under a key
// derived from the key file "fints.key" (which this writes), bound to user
// id and account number.

#include <cstdint>
#include <fstream>
#include <string>

#include "foundation/byte_array.h"
#include "foundation/folders.h"
#include "platform/crypto.h"

namespace banking::test {

inline std::string LegacySealedPin(const std::string& pin, const std::string& user,
                                   const std::string& account) {
  const std::string secret(64, 'C');
  std::ofstream(foundation::GetRootDirectory() + "fints.key") << secret;
  const std::string material = "FinTS-PIN|" + secret;
  const auto key =
      platform::Sha256({reinterpret_cast<const uint8_t*>(material.data()), material.size()});
  const std::string binding = user + "\n" + account;
  const auto sealed =
      platform::Aes256GcmSeal(*key, {reinterpret_cast<const uint8_t*>(pin.data()), pin.size()},
                              {reinterpret_cast<const uint8_t*>(binding.data()), binding.size()});
  return "gcm1:" + foundation::ByteArray(*sealed).ToBase64();
}

}  // namespace banking::test
