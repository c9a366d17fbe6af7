// Feeds arbitrary bytes to the JPEG frame-header reader that decides how a
// picture is passed into a PDF.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "printing/core/jpeg_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  printing::JpegInfo info;
  if (printing::ReadJpegInfo(std::string_view(reinterpret_cast<const char*>(data), size), info)) {
    // A header that is accepted describes a picture that can exist.
    if (info.width < 0 || info.height < 0 || info.components < 0) __builtin_trap();
  }
  return 0;
}
