/*
 * Cleans a booking text for the exports in one pass over its lines: lines marked as VAT id fill
 * one result field, the rest are joined into the other, and CutToChars limits both. The text
 * "Repair\r\nid: de 123\nPaid" gives "Repair Paid" and "DE123".
 */
#include "evaluations/core/booking_export_text.h"

#include "foundation/amounts.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace evaluations {

namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithVatIdMarker(std::string_view line) {
  if (line.size() < 3) return false;
  return (line[0] == 'I' || line[0] == 'i') && (line[1] == 'D' || line[1] == 'd') &&
         (line[2] == '=' || line[2] == ':');
}

}  // namespace

// Counts code points instead of bytes, so a multi-byte UTF-8 character is not split.
std::string CutToChars(std::string_view text, size_t maxChars) {
  return std::string(text.substr(0, platform::OffsetOfCodePoint(text, maxChars)));
}

ExportBookingText PrepareExportBookingText(std::string_view bookingText, size_t maxTextChars) {
  std::string cleaned;
  cleaned.reserve(bookingText.size());
  for (char c : bookingText) {
    if (c == '\r') continue;
    cleaned.push_back(c == '"' ? '\'' : c);
  }

  ExportBookingText result;
  // A view into `cleaned`, which must not change while the loop runs.
  std::string_view rest = cleaned;
  while (true) {
    const size_t end = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, end));
    if (StartsWithVatIdMarker(line)) {
      std::string id;
      for (char c : Trim(line.substr(3))) {
        if (c != ' ' && c != '\t') id.push_back(c);
      }
      result.vatId = CutToChars(platform::ToUpperUtf8(id), 15);
    } else if (!line.empty()) {
      if (!result.text.empty()) result.text.push_back(' ');
      result.text.append(line);
    }
    // Checked after the line has been handled, so that a last line without LF still counts and an
    // empty text passes through once.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  result.text = CutToChars(result.text, maxTextChars);
  return result;
}

std::string ExportCurrencyCode() {
  return platform::ToUpperUtf8(CutToChars(foundation::GetGlobalCurrency(), 3));
}

}  // namespace evaluations
