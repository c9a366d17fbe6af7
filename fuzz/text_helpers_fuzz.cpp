// Feeds arbitrary text to the text, amount, word-wrap, token, Base64, hex and
// scrambler helpers, and uses its first bytes as numbers for the calendar
// arithmetic. Nothing may crash, read out of bounds or overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/amounts.h"
#include "foundation/amounts_parse.h"
#include "foundation/byte_array.h"
#include "foundation/date.h"
#include "foundation/period.h"
#include "foundation/text_helpers.h"
#include "foundation/text_scrambler.h"
#include "foundation/text_token_list.h"
#include "foundation/text_word_wrap.h"
#include "foundation/typed_amount.h"
#include "foundation/typed_number.h"

namespace {

// Cuts four bytes off the front in host byte order and moves the caller's pointer and size past
// them. With fewer than four left it gives 0 and consumes nothing: a 6-byte input yields a from
// bytes 0 to 3, b and c as 0, and leaves 2 bytes as text.
int32_t TakeInt(const uint8_t*& data, size_t& size) {
  int32_t value = 0;
  if (size >= sizeof value) {
    // memcpy because the input pointer need not be aligned for an int32_t.
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace foundation;
  const int32_t a = TakeInt(data, size);
  const int32_t b = TakeInt(data, size);
  const int32_t c = TakeInt(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  (void)ParseAmountCents(text);
  (void)ReadTypedAmount(text, "EUR");
  (void)ReadTypedAmount(text, text.substr(0, size % 5));
  (void)ReadTypedNumber(text, 2, "%", INT32_MIN, INT32_MAX);
  (void)ReadTypedNumber(text, a & 2, text.substr(0, size % 3), INT64_MIN, INT64_MAX);
  (void)FormatAmountGrouped(a, "EUR");
  (void)FormatAmountCompact(a, text);
  (void)FormatSignedNumber(a, "");
  (void)MakeAsciiFileName(text);
  (void)ParseTrailingNumber(text);
  (void)ReadLeadingInt(text);
  (void)FormatIbanGroups(text);
  (void)UrlDecode(text);
  (void)UrlEncode(text);
  (void)ConvertUtf8ToAnsi(text);

  std::vector<std::string> lines;
  // The remainder keeps the sign of a, so widths run from -199 to 199, zero and negative ones
  // included.
  WrapTextToLines(text, a % 200, lines, (b & 1) != 0);

  CTokenList tokens;
  tokens.SplitWords(text);
  tokens.SplitQuoted(text, text.substr(0, 1));
  // The separator is the text's own first 0 to 3 bytes; c = 6 gives 2, c = 4 an empty one. substr
  // shortens the cut when the text is shorter.
  tokens.Split(text, text.substr(0, static_cast<size_t>(c & 3)));
  (void)tokens.GetAt(a);

  ByteArray bytes;
  bytes.SetFromBase64(text);
  bytes.SetFromHex(text);
  std::string unscrambled;
  UnscrambleString(text, unscrambled);
  (void)ScrambleString(text, b % 100);

  CDate date;
  // The raw numbers go in without being reduced to calendar ranges, so the arithmetic below also
  // starts from values such as month -5.
  date.SetUnchecked(a, b, c);
  CDate copy(date);
  copy.AddDays(a);
  copy.SubtractDays(b);
  copy.Subtract(a, b, c);
  copy.SubtractMonths(c);
  (void)copy.GetDaysSince(date);
  (void)copy.GetMonthsBetween(date);
  (void)copy.GetWeekNumber();
  (void)copy.GetDayOfYear();
  (void)copy.Format();
  (void)copy.FormatLong();
  copy.SetToWeekStart(a);
  (void)GetWeeksInYear(b);

  // The second triple is the first one reversed, so the two ends can come in either order.
  CPeriod period(a, b, c, c, b, a);
  (void)period.GetKind();
  (void)period.Format();
  period.Step((a & 1) != 0);
  return 0;
}
