#include "platform/secure_memory.h"

#include <openssl/crypto.h>
#include <sys/prctl.h>

namespace platform {

bool DisableCoreDumps() { return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }

void SecureClear(void* data, size_t size) {
  if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

void SecureClear(std::string& text) {
  // Earlier, longer contents may lie past the present length: the whole
  // capacity is cleared (growing to it never moves the buffer).
  text.resize(text.capacity());
  SecureClear(text.data(), text.size());
  text.clear();
}

void SecureClear(std::vector<uint8_t>& bytes) {
  bytes.resize(bytes.capacity());
  SecureClear(bytes.data(), bytes.size());
  bytes.clear();
}

void SecureClear(std::span<uint8_t> bytes) { SecureClear(bytes.data(), bytes.size()); }

}  // namespace platform
