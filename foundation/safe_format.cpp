/*
 * Formats printf-style text from a list of typed arguments, where the type held by an argument,
 * and not the conversion letter, decides how its value is read. FormatTextArgs copies plain text
 * and has ParseSpec read each conversion into a ConversionSpec, then takes arguments in the order
 * width, precision, value. FormatOne picks the formatter for the pair of letter and argument, and
 * PlaceNumber or PlaceText fits the result into the field. FormatSignature uses the same parser,
 * so comparing two formats follows the same grammar as printing them.
 */
#include "foundation/safe_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/codepage.h"

namespace foundation {

namespace {

// Upper limit for width and precision, whether written in the format or passed as an argument. The
// buffer in FormatFloat relies on it.
constexpr int kMaxWidth = 1024;

struct ConversionSpec {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  int width = 0;
  bool widthFromArg = false;
  int precision = -1;  // -1: none given
  bool precisionFromArg = false;
  bool wide64 = false;  // a 64-bit length modifier
  char conversion = 0;
  size_t length = 0;  // bytes of the whole conversion, from the '%'
};

// Sorts conversion letters into integer, floating and text classes. The result 0 makes ParseSpec
// refuse the letter, so "%p" and "%n" are printed as they stand and take no argument.
char KindOf(char conversion) {
  switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
    case 'c':
    case 'C':
      return 'i';
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return 'f';
    case 's':
    case 'S':
      return 's';
    default:
      return 0;
  }
}

int ReadNumber(std::string_view f, size_t& i) {
  int value = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    // Clamping at each digit keeps the product small, at most 1024 * 10 + 9, while the loop still
    // consumes the digits of a number that is too long.
    value = std::min(value * 10 + (f[i] - '0'), kMaxWidth);
    ++i;
  }
  return value;
}

// Reads the conversion that starts with the '%' at `start`. False when the
// text there is not a conversion this formatter knows.
bool ParseSpec(std::string_view f, size_t start, ConversionSpec& conv) {
  // For "%-08.3f" this sets left and zero, width 8, precision 3 and length 7. A zero directly
  // after the flags is itself a flag, so a width starts with another digit.
  size_t i = start + 1;
  for (; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '-')
      conv.left = true;
    else if (c == '+')
      conv.plus = true;
    else if (c == ' ')
      conv.space = true;
    else if (c == '#')
      conv.alternate = true;
    else if (c == '0')
      conv.zero = true;
    else
      break;
  }
  if (i < f.size() && f[i] == '*') {
    conv.widthFromArg = true;
    ++i;
  } else {
    conv.width = ReadNumber(f, i);
  }
  if (i < f.size() && f[i] == '.') {
    ++i;
    if (i < f.size() && f[i] == '*') {
      conv.precisionFromArg = true;
      ++i;
    } else {
      // A dot without digits gives precision 0, which differs from -1 for none.
      conv.precision = ReadNumber(f, i);
    }
  }
  // Length modifiers; only the 64-bit ones change what is printed.
  const std::string_view rest = f.substr(std::min(i, f.size()));
  // The longer modifiers are tested first; otherwise "ll" would match as a single "l", which does
  // not mark the value as 64-bit.
  if (rest.starts_with("I64")) {
    conv.wide64 = true;
    i += 3;
  } else if (rest.starts_with("I32")) {
    i += 3;
  } else if (rest.starts_with("ll") || rest.starts_with("hh")) {
    conv.wide64 = rest[0] == 'l';
    i += 2;
  } else if (!rest.empty() &&
             std::string_view("hlLqjztwI").find(rest[0]) != std::string_view::npos) {
    conv.wide64 = rest[0] == 'q' || rest[0] == 'j' || rest[0] == 'z' || rest[0] == 't';
    ++i;
  }
  // On failure `conv` may be partly filled, so callers use a fresh one for each conversion.
  if (i >= f.size() || KindOf(f[i]) == 0) return false;
  conv.conversion = f[i];
  conv.length = i + 1 - start;
  return true;
}

void Pad(std::string& out, size_t count, char fill) { out.append(count, fill); }

// Places `body` (already signed and prefixed, `prefixLength` bytes of sign
// and prefix) into the field width.
void PlaceNumber(std::string& out, const ConversionSpec& conv, const std::string& body, size_t prefixLength,
                 bool zeroAllowed) {
  const size_t width = static_cast<size_t>(conv.width);
  // The width is a minimum: a longer body is written whole.
  if (body.size() >= width) {
    out += body;
  } else if (conv.left) {
    out += body;
    Pad(out, width - body.size(), ' ');
  } else if (conv.zero && zeroAllowed) {
    // Zeros go between the prefix and the digits: -5 in "%05d" becomes "-0005". Left alignment is
    // tested earlier and so overrides the zero flag.
    out.append(body, 0, prefixLength);
    Pad(out, width - body.size(), '0');
    out.append(body, prefixLength, std::string::npos);
  } else {
    Pad(out, width - body.size(), ' ');
    out += body;
  }
}

void PlaceText(std::string& out, const ConversionSpec& conv, std::string_view text) {
  if (conv.precision >= 0) {
    // Precision and width count code points, not bytes, so a cut cannot split a UTF-8 sequence and
    // accented text lines up with plain text.
    text = text.substr(0, platform::OffsetOfCodePoint(text, static_cast<size_t>(conv.precision)));
  }
  const size_t count = platform::CountCodePoints(text);
  const size_t width = static_cast<size_t>(conv.width);
  if (!conv.left && count < width) Pad(out, width - count, ' ');
  out += text;
  if (conv.left && count < width) Pad(out, width - count, ' ');
}

std::string SignOf(const ConversionSpec& conv, bool negative) {
  if (negative) return "-";
  // Plus is tested before space, so it wins when both flags are given.
  if (conv.plus) return "+";
  if (conv.space) return " ";
  return "";
}

void FormatInteger(std::string& out, const ConversionSpec& conv, const FormatArg& arg) {
  const char c = conv.conversion;
  bool negative = false;
  uint64_t magnitude = 0;
  if (c == 'd' || c == 'i') {
    // An unsigned argument keeps its full value under "%d": 4000000000 is printed as such and not
    // as a negative number.
    if (arg.kind() == FormatArg::Kind::kUnsigned) {
      magnitude = arg.AsUnsigned();
    } else {
      const int64_t v = arg.AsSigned();
      negative = v < 0;
      // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude 2^63
      // has no signed counterpart.
      magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    }
  } else {
    // For a signed -1 this is 2^64 - 1; the mask below turns it into 4294967295 for "%u", while
    // "%llu" keeps all 64 bits.
    magnitude = arg.AsUnsigned();
    // A negative value shown unsigned wraps at the width of the conversion,
    // 32 bits unless a 64-bit length was given.
    if (arg.kind() != FormatArg::Kind::kUnsigned && arg.AsSigned() < 0 && !conv.wide64)
      magnitude &= 0xFFFFFFFFu;
  }
  const int base = (c == 'x' || c == 'X') ? 16 : c == 'o' ? 8 : 10;
  std::string digits;
  // An explicit precision of 0 prints no digits for the value 0. The buffer is ample, as 64 bits
  // take at most 22 octal digits.
  if (!(conv.precision == 0 && magnitude == 0)) {
    char buffer[72];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
    digits.assign(buffer, result.ptr);
    if (c == 'X') std::transform(digits.begin(), digits.end(), digits.begin(), ::toupper);
  }
  if (conv.precision > 0 && digits.size() < static_cast<size_t>(conv.precision))
    digits.insert(0, static_cast<size_t>(conv.precision) - digits.size(), '0');
  std::string prefix = (c == 'd' || c == 'i') ? SignOf(conv, negative) : "";
  // The 0x belongs to the prefix so that zero padding follows it: 255 in "%#06x" becomes "0x00ff".
  // Zero gets no prefix.
  if (conv.alternate && base == 16 && magnitude != 0) prefix += c == 'X' ? "0X" : "0x";
  // The octal marker is a digit, added only if the precision has not already put a zero in front.
  // It also makes "%#.0o" print "0" for zero.
  if (conv.alternate && base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
  // An explicit precision turns zero padding off, so "%05.2d" pads 7 with spaces to "   07".
  PlaceNumber(out, conv, prefix + digits, prefix.size(), conv.precision < 0);
}

void FormatChar(std::string& out, const ConversionSpec& conv, const FormatArg& arg) {
  std::string text;
  if (arg.kind() == FormatArg::Kind::kText) {
    // A text given for a character: its first character.
    const std::string_view t = arg.text();
    text = t.substr(0, platform::OffsetOfCodePoint(t, 1));
  } else {
    const uint64_t value = arg.AsUnsigned();
    // The value 0 yields an empty text, which the field width can still pad. A negative number
    // becomes a huge unsigned one and ends up as the replacement character.
    if (value != 0)
      platform::AppendUtf8(
          text, value > 0x10FFFF ? platform::kReplacementChar : static_cast<char32_t>(value));
  }
  ConversionSpec plain = conv;
  // The precision is dropped, since in PlaceText a precision of 0 would cut the character away.
  plain.precision = -1;
  PlaceText(out, plain, text);
}

void FormatFloat(std::string& out, const ConversionSpec& conv, double value) {
  const char c = conv.conversion;
  const bool upper = c == 'E' || c == 'F' || c == 'G' || c == 'A';
  // signbit also sees the sign of negative zero, which a comparison with 0 would miss. The digits
  // are made from the magnitude and the sign is added at the end.
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  std::string digits;
  if (std::isnan(value) || std::isinf(value)) {
    digits = std::isnan(value) ? "nan" : "inf";
  } else {
    // The longest result is a fixed one: 309 digits before the point, the point itself and up to
    // 1024 digits after it, 1334 characters in all.
    char buffer[2100];
    std::to_chars_result result{};
    const int precision = conv.precision < 0 ? 6 : conv.precision;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == 'f') {
      result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed,
                             precision);
    } else if (lower == 'e') {
      result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                             std::chars_format::scientific, precision);
    } else if (lower == 'g') {
      result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::general,
                             precision == 0 ? 1 : precision);
    } else if (conv.precision < 0) {
      // Without a precision, hex output uses the fewest digits that represent the value exactly;
      // the default of 6 applies to the other styles.
      result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::hex);
    } else {
      result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::hex,
                             precision);
    }
    digits = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("?");
    if (lower == 'a') digits.insert(0, "0x");
  }
  if (upper) std::transform(digits.begin(), digits.end(), digits.begin(), ::toupper);
  const std::string sign = SignOf(conv, negative);
  // Infinity and NaN are padded with spaces even when the zero flag is set.
  PlaceNumber(out, conv, sign + digits, sign.size(), std::isfinite(value));
}

void FormatOne(std::string& out, const ConversionSpec& conv, const FormatArg& arg) {
  const char kind = KindOf(conv.conversion);
  if (kind == 's' || (arg.kind() == FormatArg::Kind::kText && kind == 'i' &&
                      conv.conversion != 'c' && conv.conversion != 'C')) {
    // A text, or a text given where a number was asked for: the text itself.
    if (arg.kind() == FormatArg::Kind::kText) {
      PlaceText(out, conv, arg.text());
    } else {
      // A number under "%s" is first printed with a fresh spec, so the caller's width and
      // precision apply once, to the finished text: 42 in "%5s" gets three spaces in front.
      ConversionSpec number;
      number.conversion = arg.kind() == FormatArg::Kind::kFloat      ? 'g'
                          : arg.kind() == FormatArg::Kind::kUnsigned ? 'u'
                                                                     : 'd';
      std::string text;
      if (number.conversion == 'g')
        FormatFloat(text, number, arg.AsFloat());
      else
        FormatInteger(text, number, arg);
      PlaceText(out, conv, text);
    }
  } else if (conv.conversion == 'c' || conv.conversion == 'C') {
    FormatChar(out, conv, arg);
  } else if (kind == 'i') {
    FormatInteger(out, conv, arg);
  } else if (arg.kind() == FormatArg::Kind::kText) {
    PlaceText(out, conv, arg.text());
  } else {
    FormatFloat(out, conv, arg.AsFloat());
  }
}

}  // namespace

int64_t FormatArg::AsSigned() const {
  switch (kind_) {
    case Kind::kSigned:
      return signed_;
    case Kind::kUnsigned:
      return static_cast<int64_t>(unsigned_);
    case Kind::kFloat:
      // NaN is the one value unequal to itself. It has to be caught before the cast, which is
      // undefined for NaN and for values outside the range of int64_t.
      if (!(float_ == float_)) return 0;
      // The limit lies slightly below 2^63, about 9.223e18, so values from 9.2e18 upward saturate.
      // Values between the limits lose their fraction: -3.9 becomes -3.
      if (float_ >= 9.2e18) return std::numeric_limits<int64_t>::max();
      if (float_ <= -9.2e18) return std::numeric_limits<int64_t>::min();
      return static_cast<int64_t>(float_);
    case Kind::kText:
      return 0;
  }
  return 0;
}

uint64_t FormatArg::AsUnsigned() const {
  if (kind_ == Kind::kUnsigned) return unsigned_;
  // Negative values wrap modulo 2^64; FormatInteger relies on this and narrows the result where
  // needed.
  return static_cast<uint64_t>(AsSigned());
}

double FormatArg::AsFloat() const {
  switch (kind_) {
    case Kind::kSigned:
      return static_cast<double>(signed_);
    case Kind::kUnsigned:
      return static_cast<double>(unsigned_);
    case Kind::kFloat:
      return float_;
    case Kind::kText:
      return 0;
  }
  return 0;
}

// Arguments left over after the last conversion are ignored.
std::string FormatTextArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size());
  size_t next = 0;  // index of the next argument
  size_t i = 0;
  while (i < format.size()) {
    const size_t percent = format.find('%', i);
    if (percent == std::string_view::npos) {
      out.append(format, i);
      break;
    }
    out.append(format, i, percent - i);
    // Tested before ParseSpec, which does not accept "%" as a conversion letter.
    if (format.compare(percent, 2, "%%") == 0) {
      out += '%';
      i = percent + 2;
      continue;
    }
    ConversionSpec conv;
    if (!ParseSpec(format, percent, conv)) {
      // Only the percent sign is written here; the text after it is scanned again as ordinary
      // text, so "100%!" comes out unchanged.
      out += '%';
      i = percent + 1;
      continue;
    }
    i = percent + conv.length;
    if (conv.widthFromArg) {
      const int64_t w = next < args.size() ? args[next++].AsSigned() : 0;
      // A negative width means left alignment, as in printf: -8 gives a left-aligned field of 8.
      // Values below -1024 are clamped before negation, which would overflow for the smallest
      // int64_t.
      if (w < 0) conv.left = true;
      conv.width = static_cast<int>(w < -kMaxWidth ? kMaxWidth
                                                   : std::min<int64_t>(w < 0 ? -w : w, kMaxWidth));
    }
    if (conv.precisionFromArg) {
      const int64_t p = next < args.size() ? args[next++].AsSigned() : -1;
      // A negative precision counts as none given, and so does a missing argument.
      conv.precision = p < 0 ? -1 : static_cast<int>(std::min<int64_t>(p, kMaxWidth));
    }
    if (next >= args.size()) continue;  // a conversion without an argument prints nothing
    FormatOne(out, conv, args[next++]);
  }
  return out;
}

// Gives one letter for each argument the format consumes, in order: "%s: %d" gives "si" and
// "%*.*f" gives "iif". Flags, fixed widths and length modifiers leave no trace.
std::string FormatSignature(std::string_view format) {
  std::string signature;
  size_t i = 0;
  while ((i = format.find('%', i)) != std::string_view::npos) {
    if (format.compare(i, 2, "%%") == 0) {
      i += 2;
      continue;
    }
    ConversionSpec conv;
    if (!ParseSpec(format, i, conv)) {
      ++i;
      continue;
    }
    if (conv.widthFromArg) signature += 'i';
    if (conv.precisionFromArg) signature += 'i';
    signature += KindOf(conv.conversion);
    i += conv.length;
  }
  return signature;
}

// Order matters, but details within a class do not: "%d" matches "%08X", while "%s %d" does not
// match "%d %s".
bool ConversionsMatch(std::string_view a, std::string_view b) {
  return FormatSignature(a) == FormatSignature(b);
}

}  // namespace foundation
