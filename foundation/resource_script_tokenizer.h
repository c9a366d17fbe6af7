#pragma once
// Splits a resource script (the familiar resource-compiler syntax, UTF-8)
// into tokens. Comments (// and /* */) and preprocessor lines are skipped; a
// `#line <n> "<file>"` line sets the file and line that later tokens report,
// which is how the embedded script, joined from several files, names the
// file of a fault. The tokenizer never fails: a fault becomes an Error token
// and reading goes on after it.

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

enum class RcTokenKind {
  kEnd,         // no more tokens
  kWord,        // a name or keyword (letters, digits, "_"), as written
  kNumber,      // decimal or 0x hex, with an optional L/U suffix
  kString,      // a quoted text, escapes already resolved
  kBlockOpen,   // "{" or BEGIN
  kBlockClose,  // "}" or END
  kPunct,       // one other character: , | + - ( ) ~ & = and so on
  kError,       // a fault; `text` says what
};

struct RcToken {
  RcTokenKind kind = RcTokenKind::kEnd;
  std::string text;    // the word, the resolved string, the punctuation or the fault
  int64_t number = 0;  // the value of a kNumber
  std::string file;    // file named by the last #line (may be empty)
  int line = 0;        // line within that file, counting from 1
};

class RcTokenizer {
 public:
  explicit RcTokenizer(std::string_view script);

  // The next token; kEnd at the end of the script, again on every later call.
  RcToken Next();

  // The token that Next() will return, without taking it.
  const RcToken& Peek();

  // True when the next token lies on a later line than `token` (statements
  // without a block end at the end of their line).
  bool NextIsOnLaterLine(const RcToken& token);

 private:
  RcToken Read();
  void SkipSpaceAndComments();
  void ReadDirective();
  RcToken Make(RcTokenKind kind) const;
  RcToken ReadString();
  RcToken ReadNumber();

  std::string_view script_;
  size_t pos_ = 0;
  std::string file_;
  int line_ = 1;
  bool atLineStart_ = true;
  bool hasPeeked_ = false;
  RcToken peeked_;
};

// True when `word` equals `keyword` ignoring ASCII case (resource keywords).
bool IsRcKeyword(std::string_view word, std::string_view keyword);

}  // namespace foundation
