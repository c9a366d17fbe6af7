#pragma once
// The frame header of a JPEG file: what a PDF needs to pass the file through
// unchanged.

#include <string_view>

namespace printing {

struct JpegInfo {
  int width = 0;
  int height = 0;
  int components = 0;  // 1 grey, 3 colour, 4 CMYK
  // An Adobe APP14 marker precedes the frame: Adobe's encoders store CMYK
  // inverted, so a PDF must decode such an image with [1 0 1 0 1 0 1 0].
  bool adobe = false;
};

// Reads the first start-of-frame marker of the JPEG bytes; false when the
// bytes are no JPEG or end before a frame header.
bool ReadJpegInfo(std::string_view bytes, JpegInfo& info);

}  // namespace printing
