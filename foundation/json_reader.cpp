#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "foundation/text_helpers.h"
#include "platform/codepage.h"

namespace foundation {

// Reads one JSON value into an XJsonValue. Each read function expects the
// position at the first character of its construct and leaves it behind the
// construct; blanks are skipped by the callers only.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  bool ReadTopLevel(XJsonValue& value) {
    SkipBlanks();
    return ReadValue(value);
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }

  void SkipBlanks() {
    while (!AtEnd() && (Peek() == '\t' || Peek() == '\n' || Peek() == '\r' || Peek() == ' ')) {
      ++pos_;
    }
  }

  // True when the next characters are `word` in any letter case; consumes them.
  bool TakeKeyword(std::string_view word) {
    if (text_.size() - pos_ < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char c = text_[pos_ + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    pos_ += word.size();
    return true;
  }

  bool ReadValue(XJsonValue& value) {
    if (AtEnd()) return false;
    const char c = Peek();
    if (c == '"') return ReadString(value);
    if (c == '-' || (c >= '0' && c <= '9')) return ReadNumber(value);
    if (c == '[' || c == '{') return ReadContainer(value, c == '[');
    if (TakeKeyword("true")) {
      value.type_ = XJsonValue::kBoolean;
      value.number_ = 1;
      return true;
    }
    if (TakeKeyword("false")) {
      value.type_ = XJsonValue::kBoolean;
      value.number_ = 0;
      return true;
    }
    if (TakeKeyword("null")) {
      value.type_ = XJsonValue::kNull;
      return true;
    }
    return false;
  }

  // Reads the four hexadecimal digits of a \u escape at `at`; -1 when there
  // are fewer than four characters or one is not a digit.
  int ReadCodeUnit(size_t at) const {
    if (text_.size() - at < 4) return -1;
    int unit = 0;
    for (size_t i = 0; i < 4; ++i) {
      const int digit = HexDigitValue(text_[at + i]);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  }

  // Reads the code units of a \u escape whose "u" has been consumed and
  // appends its character. A surrogate pair written as two escapes gives one
  // character; a lone surrogate has no character and gives "?". The escape of
  // code unit 0 fails, as a text cannot hold that character.
  bool ReadUnicodeEscape(std::string& out) {
    const int unit = ReadCodeUnit(pos_);
    if (unit < 0) return false;
    pos_ += 4;
    if (unit == 0) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF && text_.size() - pos_ >= 6 && text_[pos_] == '\\' &&
        text_[pos_ + 1] == 'u') {
      const int low = ReadCodeUnit(pos_ + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        pos_ += 6;
        platform::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        return true;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out += '?';
      return true;
    }
    platform::AppendUtf8(out, static_cast<char32_t>(unit));
    return true;
  }

  // Reads a quoted text into `out`, the position at the opening quote.
  bool ReadQuoted(std::string& out) {
    out.clear();
    ++pos_;
    while (!AtEnd()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (AtEnd()) return false;
      const char escape = text_[pos_++];
      switch (escape) {
        case '"':
        case '/':
        case '\\':
          out += escape;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          if (!ReadUnicodeEscape(out)) return false;
          break;
        default:
          return false;
      }
    }
    return false;
  }

  bool ReadString(XJsonValue& value) {
    value.type_ = XJsonValue::kString;
    return ReadQuoted(value.text_);
  }

  bool IsDigit() const { return !AtEnd() && Peek() >= '0' && Peek() <= '9'; }

  bool ReadNumber(XJsonValue& value) {
    const bool negative = Peek() == '-';
    if (negative) ++pos_;
    // Magnitudes are checked against the largest that fits once the sign is
    // applied; anything larger fails rather than wrapping.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    uint64_t magnitude = 0;
    if (!IsDigit()) return false;
    if (Peek() == '0') {
      ++pos_;
    } else {
      while (IsDigit()) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text_[pos_++] - '0');
        if (magnitude > limit) return false;
      }
    }
    value.type_ = XJsonValue::kInteger;
    if (!AtEnd() && Peek() == '.') {
      ++pos_;
      if (!IsDigit()) return false;
      // One digit counts ten hundredths, two are the hundredths, a third
      // rounds to the nearest hundredth with halves up; later digits cannot
      // change that rounding.
      uint64_t hundredths = static_cast<uint64_t>(text_[pos_++] - '0') * 10;
      if (IsDigit()) hundredths += static_cast<uint64_t>(text_[pos_++] - '0');
      if (IsDigit() && text_[pos_] >= '5') ++hundredths;
      while (IsDigit()) ++pos_;
      magnitude = magnitude * 100 + hundredths;
      if (magnitude > limit) return false;
      value.type_ = XJsonValue::kDecimal;
    }
    const int64_t signedValue =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    value.number_ = static_cast<int32_t>(signedValue);
    return true;
  }

  // Reads an array or an object, the position at its opening bracket.
  bool ReadContainer(XJsonValue& value, bool isArray) {
    if (depth_ >= XJsonValue::kMaxDepth) return false;
    ++depth_;
    value.type_ = isArray ? XJsonValue::kArray : XJsonValue::kObject;
    XJsonArray& children = value.MakeChildren();
    children.RemoveAll();
    const bool ok = isArray ? ReadElements(children) : ReadMembers(children);
    --depth_;
    return ok;
  }

  bool ReadElements(XJsonArray& children) {
    ++pos_;
    if (AtEnd()) return false;
    while (true) {
      SkipBlanks();
      if (AtEnd()) return false;
      if (Peek() == ']' && children.GetCount() == 0) {
        ++pos_;
        return true;
      }
      auto element = std::make_unique<XJsonValue>();
      if (!ReadValue(*element)) return false;
      children.Add(std::move(element));
      SkipBlanks();
      if (AtEnd()) return false;
      if (Peek() == ']') {
        ++pos_;
        return true;
      }
      if (Peek() != ',') return false;
      ++pos_;
      if (AtEnd()) return false;
    }
  }

  bool ReadMembers(XJsonArray& children) {
    ++pos_;
    if (AtEnd()) return false;
    while (true) {
      SkipBlanks();
      if (AtEnd()) return false;
      if (Peek() == '}' && children.GetCount() == 0) {
        ++pos_;
        return true;
      }
      if (Peek() != '"') return false;
      std::string name;
      if (!ReadQuoted(name)) return false;
      SkipBlanks();
      if (AtEnd() || Peek() != ':') return false;
      ++pos_;
      SkipBlanks();
      if (AtEnd()) return false;
      auto member = std::make_unique<XJsonValue>();
      if (!ReadValue(*member)) return false;
      member->name_ = std::move(name);
      children.Add(std::move(member));
      SkipBlanks();
      if (AtEnd()) return false;
      if (Peek() == '}') {
        ++pos_;
        return true;
      }
      if (Peek() != ',') return false;
      ++pos_;
      if (AtEnd()) return false;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
};

bool XJsonValue::Parse(std::string_view text) {
  Reset();
  // The text ends at its first zero byte, as a C string does.
  const size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  try {
    return JsonParser(text).ReadTopLevel(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool XJsonValue::ParseUtf8(std::string_view text) { return Parse(ConvertUtf8ToAnsi(text)); }

}  // namespace foundation
