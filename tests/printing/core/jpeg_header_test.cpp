/*
 * Feeds ReadJpegInfo hand-built byte strings and checks that it takes size and component count
 * from the frame header, or refuses bytes that are cut short, lack a marker or carry a bad segment
 * length. Jpeg builds the base string, which single table rows then cut or extend.
 */
#include "printing/core/jpeg_header.h"

#include <gtest/gtest.h>

#include <string>

namespace printing {
namespace {

// SOI, an APP0 segment, then a frame header of `marker` for 300 x 200.
std::string Jpeg(unsigned char marker, int components = 3) {
  // The length is passed explicitly because the bytes contain zeros, at which a plain literal
  // would end.
  std::string b("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8);
  b += "\xFF";
  b += static_cast<char>(marker);
  // Segment length 11, precision 8, then the height 0x00C8 = 200 before the width 0x012C = 300,
  // high byte first.
  b += std::string("\x00\x0B\x08\x00\xC8\x01\x2C", 7);
  b += static_cast<char>(components);
  b += std::string("\x01\x11\x00", 3);
  return b;
}

TEST(JpegHeader, ReadsTheFrameHeaderOrRefusesDamagedBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    int components;
  } cases[] = {
      {"baseline", Jpeg(0xC0), true, 3},
      {"progressive", Jpeg(0xC2), true, 3},
      {"grey", Jpeg(0xC0, 1), true, 1},
      {"huffman table is no frame", Jpeg(0xC4), false, 0},
      {"cut inside the frame", Jpeg(0xC0).substr(0, 14), false, 0},
      {"no start marker", Jpeg(0xC0).substr(2), false, 0},
      {"empty", "", false, 0},
      {"scan before a frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), false, 0},
      {"segment length below 2", std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), false, 0},
      {"segment longer than the file", std::string("\xFF\xD8\xFF\xE0\xFF\xFF\x00", 7), false, 0},
      {"fill bytes", std::string("\xFF\xD8\xFF", 3) + Jpeg(0xC0).substr(2), true, 3},
  };
  for (const Case& c : cases) {
    JpegInfo info;
    EXPECT_EQ(ReadJpegInfo(c.bytes, info), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(info.width, 300) << c.name;
    EXPECT_EQ(info.height, 200) << c.name;
    EXPECT_EQ(info.components, c.components) << c.name;
  }
}

}  // namespace
}  // namespace printing
