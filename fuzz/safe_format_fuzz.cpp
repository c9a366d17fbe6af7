// Arbitrary bytes as a format (as a language file could supply one), with a
// fixed mix of typed arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/safe_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view format(reinterpret_cast<const char*>(data), size);
  const std::string text = "Grün \xE2\x82\xAC";
  foundation::FormatText(format, -42, 4000000000u, 3.5, text, INT64_MIN, 'x', "", 1e300);
  foundation::FormatText(format);
  foundation::FormatSignature(format);
  return 0;
}
