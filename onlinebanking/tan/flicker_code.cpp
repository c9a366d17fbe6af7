/*
 * Turns the text of a TAN challenge into the code a flicker display sends. GetFlickerCode cuts the
 * text at its first zero byte, FlickerCode::Parse finds the version whose layout fits, and Render
 * writes the parts again in hexadecimal with new length bytes and check digits. The start code and
 * the elements each consume their part from the front of one shared view, so their order matters.
 * FlickerSequence then turns the finished code into the nibbles to show. Parse must succeed before
 * Render, which depends on the version it sets.
 */
#include "onlinebanking/tan/flicker_code.h"

#include <algorithm>
#include <cstdio>

namespace onlinebanking {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Also true for an empty text, which is why the encoding methods test for absent data first.
bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The decimal value of the leading digits (as atoi, without sign).
int DecimalValue(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string FormatHexDigit(int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string(1, kDigits[value & 0xF]);
}

}  // namespace

// Reads at most two digits and stops at the first that is not hexadecimal: "1F" gives 31, "4G"
// gives 4.
uint8_t HexByteValue(std::string_view text) {
  int value = 0;
  for (size_t i = 0; i < text.size() && i < 2; ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return static_cast<uint8_t>(value);
}

std::string FormatHexByte(uint8_t value) {
  char buffer[3];
  std::snprintf(buffer, sizeof buffer, "%02X", value);
  return buffer;
}

std::string AsciiToHex(std::string_view text) {
  std::string hex;
  for (char c : text) hex += FormatHexByte(static_cast<uint8_t>(c));
  return hex;
}

// Combines single digits, not bytes: for "1A3", 1 xor A is B, and B xor 3 is 8. A character that
// is no hexadecimal digit counts as 0.
std::string XorChecksum(std::string_view hex) {
  int value = 0;
  for (char c : hex) value ^= std::max(HexDigitValue(c), 0);
  return FormatHexDigit(value);
}

bool FlickerData::IsBcd() const { return AllDigits(data); }

bool FlickerData::Parse(std::string_view& text, size_t width) {
  data.clear();
  // Elements missing at the end are allowed, so a challenge may have fewer than three.
  if (text.empty()) return true;
  if (text.size() < width) return false;
  // Only the low six bits are the length: "70" is 0x46, which leaves 6.
  const size_t length = static_cast<size_t>(DecimalValue(text.substr(0, width)) & 0x3F);
  text.remove_prefix(width);
  if (text.size() < length) return false;
  data = text.substr(0, length);
  text.remove_prefix(length);
  return true;
}

std::string FlickerData::GetEncodedData() const {
  if (data.empty()) return {};
  // Digits are packed two to a byte, so an odd count is filled up: "12345" becomes "12345F".
  if (IsBcd()) return data.size() % 2 == 0 ? data : data + "F";
  return AsciiToHex(data);
}

std::string FlickerData::GetLengthByte(int version) const {
  if (data.empty()) return {};
  // "12345" encodes to six digits, or three bytes, and gives "03". "AB" encodes to "4142", two
  // bytes, and gives "42" in version 1 and "12" in version 0.
  int value = static_cast<int>(GetEncodedData().size() / 2) & 0x7F;
  if (!IsBcd()) value += version == 1 ? 0x40 : 0x10;
  return FormatHexByte(static_cast<uint8_t>(value));
}

bool FlickerStartcode::Parse(std::string_view& text, size_t width) {
  data.clear();
  controlBytes.clear();
  if (text.size() < width || text.size() < 2) return false;
  const uint8_t lengthByte = HexByteValue(text.substr(0, 2));
  text.remove_prefix(2);
  uint8_t last = lengthByte;
  // Bit 7 of each byte says whether another control byte follows. In "8601" the 86 announces one,
  // and 01 ends the chain; the start code's length is still taken from the first byte, here 6.
  while ((last & 0x80) != 0) {
    if (text.size() < 2 || controlBytes.size() >= 10) return false;
    last = HexByteValue(text.substr(0, 2));
    controlBytes.push_back(last);
    text.remove_prefix(2);
  }
  const size_t length = lengthByte & 0x3F;
  if (text.size() < length) return false;
  data = text.substr(0, length);
  text.remove_prefix(length);
  return true;
}

std::string FlickerStartcode::GetLengthByte(int version) const {
  std::string byte = FlickerData::GetLengthByte(version);
  if (version == 0 || controlBytes.empty()) return byte;
  return FormatHexByte(static_cast<uint8_t>(HexByteValue(byte) | 0x80));
}

std::string FlickerStartcode::GetControlBytesHex() const {
  std::string hex;
  for (uint8_t byte : controlBytes) hex += FormatHexByte(byte);
  return hex;
}

// The first layout that fits the whole text wins, so the order of the attempts decides when more
// than one would. Each attempt gets its own copy of the view and starts at the front.
bool FlickerCode::Parse(std::string_view text, int wanted) {
  if (wanted == 1) return ParseVersion(text, 1, 2) || ParseVersion(text, 1, 3);
  if (wanted == 0) return ParseVersion(text, 0, 2);
  return Parse(text, 1) || Parse(text, 0);
}

bool FlickerCode::ParseVersion(std::string_view text, int wanted, size_t width) {
  // An earlier attempt may have filled some of the parts before it failed, so all are cleared. The
  // version stays -1 until every part has been read.
  version = -1;
  startCode = FlickerStartcode();
  for (FlickerData& element : elements) element = FlickerData();
  if (text.size() < 5) return false;
  // Skips the total length in front of the start code, three characters in version 1 and two in
  // version 0.
  text.remove_prefix(wanted == 1 ? 3 : 2);
  if (!startCode.Parse(text, 2)) return false;
  if (wanted == 0 && !startCode.controlBytes.empty()) return false;
  for (FlickerData& element : elements) {
    if (!element.Parse(text, width)) return false;
  }
  version = wanted;
  return true;
}

std::string FlickerCode::Render() const {
  std::string payload = startCode.GetLengthByte(version) + startCode.GetControlBytesHex() +
                        startCode.GetEncodedData();
  // The Luhn digit covers control bytes and data but no length bytes, so its input is gathered
  // apart from the payload.
  std::string luhnInput = startCode.GetControlBytesHex() + startCode.GetEncodedData();
  for (const FlickerData& element : elements) {
    payload += element.GetLengthByte(version) + element.GetEncodedData();
    luhnInput += element.GetEncodedData();
  }
  const std::string code =
      FormatHexByte(static_cast<uint8_t>((payload.size() + 2) / 2)) + payload;
  // The XOR digit covers the leading length byte too, but not the Luhn digit.
  return code + LuhnChecksum(luhnInput) + XorChecksum(code);
}

// The second digit of each pair is doubled and its decimal digits are added up. For "1287" that is
// 1 + 4 + 8 + (1 + 4) = 18, and 2 is missing to the next multiple of ten, so the result is "2".
std::string FlickerCode::LuhnChecksum(std::string_view hex) {
  int sum = 0;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int a = std::max(HexDigitValue(hex[i]), 0);
    const int b = i + 1 < hex.size() ? std::max(HexDigitValue(hex[i + 1]), 0) : 0;
    const int doubled = 2 * b;
    sum += a + doubled / 10 + doubled % 10;
  }
  const int rest = sum % 10;
  return FormatHexDigit(rest == 0 ? 0 : 10 - rest);
}

namespace {

// The challenge data as HHD text: up to its first zero byte, so binary data
// such as a photoTAN container (whose type length starts with one) is none.
std::string_view HhdText(const CTanChallenge& challenge) {
  const std::string_view data = challenge.data;
  return data.substr(0, data.find('\0'));
}

}  // namespace

std::string GetFlickerCode(const CTanChallenge& challenge) {
  FlickerCode code;
  const std::string_view text = HhdText(challenge);
  if (text.empty() || !code.Parse(text, -1)) return {};
  return code.Render();
}

bool HasFlickerCode(const CTanChallenge& challenge) {
  FlickerCode code;
  const std::string_view text = HhdText(challenge);
  return !text.empty() && code.Parse(text, -1);
}

std::vector<uint8_t> FlickerSequence(std::string_view code) {
  if (code.empty()) return {};
  std::string digits(code);
  if (digits.size() % 2 != 0) digits += 'F';
  // After this start pattern, the code "0B1" is filled up to "0B1F" and adds 11, 0, 15, 1.
  std::vector<uint8_t> sequence = {15, 0, 15, 15};
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    sequence.push_back(static_cast<uint8_t>(std::max(HexDigitValue(digits[i + 1]), 0)));
    sequence.push_back(static_cast<uint8_t>(std::max(HexDigitValue(digits[i]), 0)));
  }
  return sequence;
}

std::string FlickerSequenceText(const std::vector<uint8_t>& sequence) {
  std::string text;
  for (uint8_t nibble : sequence) text += FormatHexDigit(nibble);
  return text;
}

// All divisions round down. A width of 200 gives margin 16, inner 168 and pitch 33, and bar 0 runs
// from 20 to 45. The members are initialised in the order of their declaration, so margin has to
// stay before inner, and inner before pitch.
FlickerGeometry::FlickerGeometry(int width)
    : margin(width * 8 / 100), inner(width - 2 * margin), pitch(inner / 5) {}

}  // namespace onlinebanking
