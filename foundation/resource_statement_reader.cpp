/*
 * Reads the arguments of resource statements one at a time and reports what does not fit. The
 * caller passes `last`, the token read most recently, through each call; Arg uses it to decide
 * whether the statement goes on, and the readers built on Arg move it forward. After a failed read
 * `last` is the offending token or an end marker on the same line, so the caller can pass it to
 * SkipRestOfLine and carry on.
 */
#include "foundation/resource_statement_reader.h"

namespace foundation {

bool IsRcPunct(const RcToken& token, char c) {
  // The kind is tested because a quoted "," has the same text as a comma.
  return token.kind == RcTokenKind::kPunct && token.text.size() == 1 && token.text[0] == c;
}

void RcStatementReader::Error(const RcToken& at, std::string message) {
  errors_.push_back({at.file, at.line, std::move(message)});
}

void RcStatementReader::SkipRestOfLine(const RcToken& token) {
  while (!t_.NextIsOnLaterLine(token)) {
    const RcTokenKind kind = t_.Peek().kind;
    if (kind == RcTokenKind::kBlockClose || kind == RcTokenKind::kBlockOpen ||
        kind == RcTokenKind::kEnd) {
      return;
    }
    t_.Next();
  }
}

void RcStatementReader::SkipResource(const RcToken& start) {
  while (true) {
    const RcToken token = t_.Next();
    if (token.kind == RcTokenKind::kBlockOpen) return SkipRcBlock(t_);
    if (token.kind == RcTokenKind::kEnd) return Error(start, "resource without BEGIN");
  }
}

RcToken RcStatementReader::Arg(const RcToken& last) {
  const RcToken& next = t_.Peek();
  const bool continues = IsRcPunct(last, ',') || IsRcPunct(last, '|') || IsRcPunct(last, '-');
  if (next.kind == RcTokenKind::kBlockOpen || next.kind == RcTokenKind::kBlockClose ||
      next.kind == RcTokenKind::kEnd || (!continues && t_.NextIsOnLaterLine(last))) {
    // The default kind is kEnd, and the text lets messages read: number expected, found "end of
    // line". The block mark or next statement stays unread for the caller.
    RcToken end;
    end.text = "end of line";
    end.file = last.file;
    end.line = last.line;
    return end;
  }
  return t_.Next();
}

bool RcStatementReader::ReadInt(RcToken& last, int64_t& value) {
  RcToken token = Arg(last);
  bool negative = false;
  if (IsRcPunct(token, '-')) {
    negative = true;
    token = Arg(token);
  }
  // Set before the checks so that a failure also leaves `last` at the token that caused it.
  last = token;
  if (token.kind == RcTokenKind::kNumber) {
    value = negative ? -token.number : token.number;
    return true;
  }
  uint32_t constant = 0;
  if (!negative && token.kind == RcTokenKind::kWord && LookUpRcConstant(token.text, constant)) {
    // A constant with all 32 bits set reads as -1, which passes the range check in ReadInts;
    // 4294967295 would not. A minus sign before a constant is refused.
    value = constant == 0xFFFFFFFF ? -1 : static_cast<int64_t>(constant);
    return true;
  }
  Error(token, "number expected, found \"" + token.text + "\"");
  return false;
}

bool RcStatementReader::ReadComma(RcToken& last) {
  const RcToken token = Arg(last);
  last = token;
  if (IsRcPunct(token, ',')) return true;
  Error(token, "\",\" expected, found \"" + token.text + "\"");
  return false;
}

bool RcStatementReader::ReadInts(RcToken& last, std::initializer_list<int*> values) {
  bool first = true;
  for (int* value : values) {
    if (!first && !ReadComma(last)) return false;
    first = false;
    int64_t v = 0;
    if (!ReadInt(last, v)) return false;
    // The range covers both signed and unsigned 16-bit values. On failure the values stored before
    // this one remain changed.
    if (v < -32768 || v > 65535) {
      Error(last, "value " + std::to_string(v) + " out of range");
      return false;
    }
    *value = static_cast<int>(v);
  }
  return true;
}

// Works on the bits the caller passes in, which gives NOT something to clear: from 5, "NOT 4 | 2"
// gives 1 and then 3.
bool RcStatementReader::ReadStyle(RcToken& last, uint32_t& style) {
  while (true) {
    RcToken token = Arg(last);
    bool clear = false;
    if (token.kind == RcTokenKind::kWord && IsRcKeyword(token.text, "NOT")) {
      clear = true;
      token = Arg(token);
    }
    last = token;
    uint32_t bits = 0;
    if (token.kind == RcTokenKind::kNumber) {
      bits = static_cast<uint32_t>(token.number);
    } else if (token.kind != RcTokenKind::kWord || !LookUpRcConstant(token.text, bits)) {
      Error(token, "unknown style \"" + token.text + "\"");
      return false;
    }
    style = clear ? (style & ~bits) : (style | bits);
    // The "|" must stand on the operand's line, but the operand after it may follow on the next.
    if (!IsRcPunct(t_.Peek(), '|') || t_.NextIsOnLaterLine(token)) return true;
    last = t_.Next();
  }
}

bool RcStatementReader::ReachBlock(const RcToken& start, const char* what) {
  while (true) {
    const RcToken token = t_.Next();
    if (token.kind == RcTokenKind::kBlockOpen) return true;
    if (token.kind == RcTokenKind::kEnd) {
      Error(start, std::string(what) + " without BEGIN");
      return false;
    }
  }
}

}  // namespace foundation
