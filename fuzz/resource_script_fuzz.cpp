// Feeds arbitrary bytes to the resource-script reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/resource_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  foundation::ParseResourceScript(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
