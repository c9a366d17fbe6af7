/*
 * Cuts the script text into tokens on demand, moving one position forward through a view that must
 * outlive the tokenizer. Next and Peek draw on Read, which first passes over blanks, comments and
 * directives and then picks a reader by the first character. One token can be held back for Peek,
 * and the line and file counters then already belong to the text after it, so callers compare the
 * positions stored in tokens.
 */
#include "foundation/resource_script_tokenizer.h"

#include <cctype>

namespace foundation {

namespace {

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsRcKeyword(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    // The casts matter for UTF-8 bytes, because toupper is undefined for negative char values
    // other than EOF.
    if (std::toupper(static_cast<unsigned char>(word[i])) !=
        std::toupper(static_cast<unsigned char>(keyword[i])))
      return false;
  }
  return true;
}

RcTokenizer::RcTokenizer(std::string_view script) : script_(script) {
  // A byte-order mark at the start is not part of the script.
  if (script_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

RcToken RcTokenizer::Next() {
  if (hasPeeked_) {
    hasPeeked_ = false;
    // The held token is moved out, so a reference obtained from Peek no longer shows it after this
    // call.
    return std::move(peeked_);
  }
  return Read();
}

const RcToken& RcTokenizer::Peek() {
  if (!hasPeeked_) {
    peeked_ = Read();
    hasPeeked_ = true;
  }
  return peeked_;
}

// A change of file counts as a later line even if the number is smaller, since joined files
// restart their numbering. The end of the script counts as well, which stops loops that drop the
// rest of a line.
bool RcTokenizer::NextIsOnLaterLine(const RcToken& token) {
  const RcToken& next = Peek();
  if (next.kind == RcTokenKind::kEnd) return true;
  return next.file != token.file || next.line > token.line;
}

RcToken RcTokenizer::Make(RcTokenKind kind) const {
  RcToken token;
  token.kind = kind;
  token.file = file_;
  token.line = line_;
  return token;
}

void RcTokenizer::SkipSpaceAndComments() {
  while (pos_ < script_.size()) {
    const char c = script_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
      // Blanks and comments leave this flag alone, so an indented "#" still starts a directive,
      // while one after a token on the line is punctuation.
      atLineStart_ = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (script_.compare(pos_, 2, "//") == 0) {
      while (pos_ < script_.size() && script_[pos_] != '\n') ++pos_;
    } else if (script_.compare(pos_, 2, "/*") == 0) {
      pos_ += 2;
      while (pos_ < script_.size() && script_.compare(pos_, 2, "*/") != 0) {
        if (script_[pos_] == '\n') ++line_;
        ++pos_;
      }
      // An unclosed comment runs to the end of the script and reports no fault.
      pos_ = pos_ < script_.size() ? pos_ + 2 : script_.size();
    } else if (c == '#' && atLineStart_) {
      ReadDirective();
    } else {
      return;
    }
  }
}

void RcTokenizer::ReadDirective() {
  const size_t end = script_.find('\n', pos_);
  const std::string_view text =
      script_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
  pos_ = end == std::string_view::npos ? script_.size() : end;
  // #line <number> ["file"]: the following line is line <number>.
  constexpr std::string_view kLine = "#line";
  if (text.substr(0, kLine.size()) != kLine) return;
  size_t i = kLine.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  int number = 0;
  const size_t digitsStart = i;
  // The bound stops after at most nine significant digits, so `number` stays within an int.
  while (i < text.size() && IsDigit(text[i]) && number < 100000000) {
    number = number * 10 + (text[i] - '0');
    ++i;
  }
  if (i == digitsStart) return;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '"') {
    const size_t close = text.find('"', i + 1);
    // Without a quoted name the previous file stays in force.
    if (close != std::string_view::npos) file_ = std::string(text.substr(i + 1, close - i - 1));
  }
  // The line feed that ends the directive counts the line up to `number`.
  line_ = number - 1;
}

RcToken RcTokenizer::Read() {
  SkipSpaceAndComments();
  if (pos_ >= script_.size()) return Make(RcTokenKind::kEnd);
  atLineStart_ = false;
  const char c = script_[pos_];
  // An L directly before a quote is a prefix of the string and is dropped; elsewhere it begins a
  // word.
  if (c == '"' || ((c == 'L' || c == 'l') && script_.compare(pos_ + 1, 1, "\"") == 0)) {
    if (c != '"') ++pos_;
    return ReadString();
  }
  if (IsDigit(c)) return ReadNumber();
  if (IsWordStart(c)) {
    const size_t start = pos_;
    while (pos_ < script_.size() && IsWordChar(script_[pos_])) ++pos_;
    RcToken token = Make(RcTokenKind::kWord);
    token.text = std::string(script_.substr(start, pos_ - start));
    // The token keeps its spelling in `text`, so a message can quote BEGIN or END as written.
    if (IsRcKeyword(token.text, "BEGIN")) token.kind = RcTokenKind::kBlockOpen;
    if (IsRcKeyword(token.text, "END")) token.kind = RcTokenKind::kBlockClose;
    return token;
  }
  RcToken token = Make(c == '{'   ? RcTokenKind::kBlockOpen
                       : c == '}' ? RcTokenKind::kBlockClose
                                  : RcTokenKind::kPunct);
  token.text = std::string(1, c);
  ++pos_;
  return token;
}

// Reads hex after 0x and otherwise decimal, so "010" is 10 and "0x1F" is 1 * 16 + 15 = 31. A sign
// is not part of the number; it arrives as a punctuation token before it.
RcToken RcTokenizer::ReadNumber() {
  RcToken token = Make(RcTokenKind::kNumber);
  const size_t start = pos_;
  uint64_t value = 0;
  bool overflow = false;
  if (script_.compare(pos_, 2, "0x") == 0 || script_.compare(pos_, 2, "0X") == 0) {
    pos_ += 2;
    const size_t digits = pos_;
    while (pos_ < script_.size() && std::isxdigit(static_cast<unsigned char>(script_[pos_]))) {
      const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(script_[pos_])));
      // Checked before multiplying: from 2^59 the largest result is 2^59 * 16 + 15, which still
      // fits in 64 unsigned bits.
      overflow = overflow || value > (UINT64_C(1) << 59);
      value = value * 16 + static_cast<uint64_t>(IsDigit(d) ? d - '0' : d - 'a' + 10);
      ++pos_;
    }
    // A bare "0x" has no digits and is reported as an invalid number.
    if (pos_ == digits) overflow = true;
  } else {
    while (pos_ < script_.size() && IsDigit(script_[pos_])) {
      overflow = overflow || value > (UINT64_C(1) << 59);
      value = value * 10 + static_cast<uint64_t>(script_[pos_] - '0');
      ++pos_;
    }
  }
  while (pos_ < script_.size() && (script_[pos_] == 'L' || script_[pos_] == 'l' ||
                                   script_[pos_] == 'U' || script_[pos_] == 'u'))
    ++pos_;
  // Takes the whole run, so "12ab" gives one fault and not a number followed by a word.
  if (pos_ < script_.size() && IsWordChar(script_[pos_])) {
    while (pos_ < script_.size() && IsWordChar(script_[pos_])) ++pos_;
    overflow = true;
  }
  token.text = std::string(script_.substr(start, pos_ - start));
  if (overflow) {
    token.kind = RcTokenKind::kError;
    token.text = "invalid number \"" + token.text + "\"";
    return token;
  }
  token.number = static_cast<int64_t>(value);
  return token;
}

RcToken RcTokenizer::ReadString() {
  RcToken token = Make(RcTokenKind::kString);
  ++pos_;  // opening quote
  while (true) {
    // The line feed is left in place, because SkipSpaceAndComments counts the lines.
    if (pos_ >= script_.size() || script_[pos_] == '\n') {
      token.kind = RcTokenKind::kError;
      token.text = "unterminated string";
      return token;
    }
    const char c = script_[pos_];
    if (c == '"') {
      // "" inside a string stands for one quote.
      if (script_.compare(pos_ + 1, 1, "\"") == 0) {
        token.text += '"';
        pos_ += 2;
        continue;
      }
      ++pos_;
      return token;
    }
    // A backslash as the very last character has nothing to escape; it is added as text and the
    // string then ends as unterminated.
    if (c == '\\' && pos_ + 1 < script_.size()) {
      const char e = script_[pos_ + 1];
      switch (e) {
        case 'n':
          token.text += '\n';
          break;
        case 't':
          token.text += '\t';
          break;
        case 'r':
          token.text += '\r';
          break;
        case 'a':
          token.text += '\a';
          break;
        case '\\':
          token.text += '\\';
          break;
        case '"':
          token.text += '"';
          break;
        case '\n':  // a backslash does not join lines inside a string
          token.kind = RcTokenKind::kError;
          token.text = "unterminated string";
          return token;
        default:
          // Unknown escapes keep their backslash, as the resource compiler does.
          token.text += '\\';
          token.text += e;
      }
      pos_ += 2;
      continue;
    }
    token.text += c;
    ++pos_;
  }
}

}  // namespace foundation
