#pragma once
// printf-style formatting on a typed argument list. The format may come from
// a language file, so it never decides how an argument is read: every
// argument carries its own type, a conversion without an argument prints
// nothing, a conversion whose kind differs from its argument's converts the
// value sensibly, and anything that is not a known conversion (including %n
// and positional %1$s) is copied as it stands.
//
// Conversions: %d %i %u %o %x %X %c %C %s %S %e %E %f %F %g %G %a %A and %%,
// with the flags - + space # 0, a width and a precision (digits or *), and the
// length modifiers hh h l ll L q j z t w I I32 I64. Widths and precisions are
// limited to 1024. Text widths and precisions count code points.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace foundation {

class FormatArg {
 public:
  enum class Kind { kSigned, kUnsigned, kFloat, kText };

  template <std::signed_integral T>
  FormatArg(T value) : kind_(Kind::kSigned), signed_(value) {}
  template <std::unsigned_integral T>
  FormatArg(T value) : kind_(Kind::kUnsigned), unsigned_(value) {}
  template <typename T>
  requires std::is_enum_v<T> FormatArg(T value)
      : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
  FormatArg(bool value) : kind_(Kind::kSigned), signed_(value ? 1 : 0) {}
  FormatArg(char value) : kind_(Kind::kSigned), signed_(static_cast<unsigned char>(value)) {}
  FormatArg(double value) : kind_(Kind::kFloat), float_(value) {}
  FormatArg(float value) : kind_(Kind::kFloat), float_(value) {}
  // Texts are UTF-8 and are not copied: the argument must outlive the
  // formatting call (a temporary in the call expression does). Null is "".
  FormatArg(const char* text) : kind_(Kind::kText), text_(text ? text : "") {}
  FormatArg(std::string_view text) : kind_(Kind::kText), text_(text) {}
  FormatArg(const std::string& text) : kind_(Kind::kText), text_(text) {}

  Kind kind() const { return kind_; }
  int64_t AsSigned() const;
  uint64_t AsUnsigned() const;
  double AsFloat() const;
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  int64_t signed_ = 0;
  uint64_t unsigned_ = 0;
  double float_ = 0;
  std::string_view text_;
};

// Formats `format` with `args` as the header describes; never fails.
std::string FormatTextArgs(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string FormatText(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return FormatTextArgs(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// The kinds of the argument-taking conversions of `format` in order: "i" for
// an integer (also a * width or precision), "f" for a floating-point value,
// "s" for a text. "%5.2f of %s" gives "fs".
std::string FormatSignature(std::string_view format);

// True when both formats take the same kinds of arguments in the same order,
// so one may stand for the other.
bool ConversionsMatch(std::string_view a, std::string_view b);

}  // namespace foundation
