#pragma once
// A FinTS PIN in the earliest sealed form: "gcm1:" and Base64, under a key
// derived from the key file "fints.key" (which this writes), bound to user
// id and account number; and a bank list beside the program that names the
// server such earlier forms are taken for.

#include <cstdint>
#include <filesystem>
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

// While it lives, the program folder holds a bank list "fints_institute.csv"
// with one bank: `bankCode` at `serverAddress`.
class ListedBank {
 public:
  ListedBank(const std::string& bankCode, const std::string& serverAddress) {
    const std::string folder = foundation::GetRootDirectory() + "programm/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "fints_institute.csv", std::ios::trunc)
        << "BLZ;Institut;PIN/TAN-Zugang URL;VERSION\r\n"
        << bankCode << ";Testbank;" << serverAddress << ";FinTS V3.0\r\n";
    foundation::SetProgramDirectory(folder);
  }
  ~ListedBank() { foundation::SetProgramDirectory({}); }
  ListedBank(const ListedBank&) = delete;
  ListedBank& operator=(const ListedBank&) = delete;
};

}  // namespace banking::test
