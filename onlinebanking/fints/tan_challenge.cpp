#include "onlinebanking/fints/tan_challenge.h"

#include <cstdint>
#include <vector>

#include "foundation/byte_array.h"
#include "platform/codepage.h"

namespace onlinebanking {
namespace {

constexpr std::string_view kCodeStart = "CHLGUC";
constexpr std::string_view kCodeEnd = "CHLGTEXT";
// The code starts after "CHLGUC" and its 4-character length field.
constexpr size_t kCodeOffset = kCodeStart.size() + 4;
static_assert(kCodeOffset == 10);
// After "CHLGTEXT" comes the 4-character length of the text that follows.
constexpr size_t kTextLengthField = 4;
// Codes from this length on are taken for Base64 data, not for HHD text.
constexpr size_t kLongCode = 100;

constexpr std::string_view kBlank = " \t\r\n";

// The start of the "CHLGTEXT" after the "CHLGUC" at `start` when it lies
// more than kCodeOffset characters after it; npos otherwise.
size_t CodeEnd(std::string_view text, size_t start) {
  const size_t end = text.find(kCodeEnd, start + kCodeStart.size());
  return end != std::string_view::npos && end > start + kCodeOffset ? end : std::string_view::npos;
}

// Base64 as a strict decoder takes it: characters of the standard or the
// URL-safe alphabet, at most two "=" and only at the end, and no group of a
// single character.
bool IsBase64(std::string_view text) {
  size_t length = text.size();
  size_t fill = 0;
  while (fill < 2 && length > 0 && text[length - 1] == '=') {
    --length;
    ++fill;
  }
  if (length == 0 || length % 4 == 1) return false;
  if (fill > 0 && (length + fill) % 4 != 0) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '-' || c == '_';
    if (!alphabet) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A multi-line text gets its lines trimmed and its italic and underlined
// parts in bold, the emphasis the TAN dialog shows.
std::string CleanLines(const std::string& text) {
  constexpr std::string_view kBreak = "<br>";
  if (text.find(kBreak) == std::string::npos) return text;
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(kBreak, start);
    std::string line(Trimmed(
        std::string_view(text).substr(start, end == std::string::npos ? end : end - start)));
    ReplaceAll(line, "<i>", "<b>");
    ReplaceAll(line, "<u>", "<b>");
    ReplaceAll(line, "</i>", "</b>");
    ReplaceAll(line, "</u>", "</b>");
    out += line;
    if (end == std::string::npos) return out;
    out += kBreak;
    start = end + kBreak.size();
  }
}

}  // namespace

void CTanChallenge::Set(std::string_view challengeText, std::string_view dataBase64) {
  // Both views may point into this challenge: read them before replacing.
  std::vector<uint8_t> bytes;
  // Banks send the data in standard or URL-safe Base64 ("-" and "_").
  foundation::AppendBase64Decoded(dataBase64, true, bytes);
  text.assign(challengeText);
  data.assign(bytes.begin(), bytes.end());
  ExtractEmbeddedCode();
  text = CleanLines(text);
}

void CTanChallenge::ExtractEmbeddedCode() {
  // The code is looked for in an upper-case copy without blanks and line
  // breaks, as banks break and space it freely.
  std::string copy;
  copy.reserve(text.size());
  for (char c : text) {
    if (kBlank.find(c) != std::string_view::npos) continue;
    copy += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const size_t start = copy.find(kCodeStart);
  if (start == std::string::npos) return;
  const size_t end = CodeEnd(copy, start);
  if (end == std::string::npos) return;
  const std::string code = copy.substr(start + kCodeOffset, end - start - kCodeOffset);
  if (platform::CountCodePoints(code) < kLongCode) {
    data = code;
  } else if (!IsBase64(code)) {
    return;
  }

  // The text keeps what stands before the markers and after the length of
  // the challenge text; markers in another case stay where they are.
  const size_t at = text.find(kCodeStart);
  if (at == std::string::npos) return;
  const size_t stop = CodeEnd(text, at);
  if (stop == std::string::npos) return;
  size_t cut = stop + kCodeEnd.size();
  for (size_t i = 0; i < kTextLengthField && cut < text.size(); ++i) {
    char32_t cp;
    cut += platform::DecodeUtf8At(text, cut, cp);
  }
  if (cut < text.size() && text[cut] >= '0' && text[cut] <= '9') ++cut;
  text.erase(at, cut - at);
}

}  // namespace onlinebanking
