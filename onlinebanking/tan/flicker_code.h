#pragma once
// The HHD 1.3 / 1.4 flicker code of the optical chipTAN procedures: parsing
// of the unpacked challenge text (length, start code with control bytes, up
// to three data elements) and rendering of the hexadecimal flicker code with
// length bytes, Luhn and XOR check digits, as HHD 1.3 and 1.4 define them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "onlinebanking/fints/fints_tan.h"

namespace onlinebanking {

// One data element; empty data = element absent. The encoding follows the
// data: only digits are BCD, anything else ASCII.
class FlickerData {
 public:
  virtual ~FlickerData() = default;
  // Consumes the element from the front of `text` (length field of `width`
  // decimal digits, bits 0-5, then the data). An empty text is an absent
  // element. False when the text is too short.
  virtual bool Parse(std::string_view& text, size_t width);
  // "%02X" of half the encoded length, plus 0x40 (HHD 1.4) or 0x10 (1.3)
  // for ASCII data; empty for an absent element.
  virtual std::string GetLengthByte(int version) const;
  std::string GetEncodedData() const;
  bool IsBcd() const;

  std::string data;
  int encoding = -1;
};

class FlickerStartcode : public FlickerData {
 public:
  // Length byte (hex, bit 7 = control bytes follow), control bytes (at most
  // 10), then the start code of the length's bits 0-5.
  bool Parse(std::string_view& text, size_t width) override;
  // The base length byte, with bit 7 set when control bytes exist (HHD 1.4).
  std::string GetLengthByte(int version) const override;
  std::string GetControlBytesHex() const;

  std::vector<uint8_t> controlBytes;
};

class FlickerCode {
 public:
  // Version 1 tries HHD 1.4 with 2- then 3-digit element lengths, version 0
  // HHD 1.3; any other version tries 1.4 and then 1.3.
  bool Parse(std::string_view text, int version);
  bool ParseVersion(std::string_view text, int version, size_t width);
  // The flicker code: LC, start code, elements, Luhn and XOR digits.
  std::string Render() const;
  static std::string LuhnChecksum(std::string_view hex);

  int version = -1;  // -1 not parsed, 0 HHD 1.3, 1 HHD 1.4
  FlickerStartcode startCode;
  FlickerData elements[3];
};

std::string XorChecksum(std::string_view hex);
uint8_t HexByteValue(std::string_view text);
std::string FormatHexByte(uint8_t value);
std::string AsciiToHex(std::string_view text);

// The flicker code of the challenge's data (the unpacked HHD text, read up
// to its first zero byte), empty when it is no HHD challenge.
std::string GetFlickerCode(const CTanChallenge& challenge);
bool HasFlickerCode(const CTanChallenge& challenge);

// The nibbles a flicker display shows for `code`: the start pattern 15, 0,
// 15, 15, then for every byte its low digit before its high digit (an odd
// code gets an "F"). Empty for an empty code.
std::vector<uint8_t> FlickerSequence(std::string_view code);
// The sequence as upper-case hexadecimal digits (the text of its QR code).
std::string FlickerSequenceText(const std::vector<uint8_t>& sequence);

// Geometry of the flicker graphic in a display `width` pixels wide: margin
// e, pitch f of the five bars (clock, bits 0-3) and the x range of bar i.
struct FlickerGeometry {
  explicit FlickerGeometry(int width);
  int BarLeft(int i) const { return margin + i * pitch + pitch * 25 / 200; }
  int BarRight(int i) const { return margin + i * pitch + pitch - pitch * 25 / 200; }
  int margin;
  int inner;
  int pitch;
};

}  // namespace onlinebanking
