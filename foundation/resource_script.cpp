/*
 * Turns the tokens of a resource script into string table entries and a list of faults, with one
 * token of lookahead. Run calls ParseStatement until the tokens run out, and the first token of a
 * statement decides between reading a string table, skipping a block and skipping a line. These
 * branches share one tokenizer, whose position is the parser's only place mark, so a branch that
 * takes too much or too little shifts the start of the next statement.
 */
#include "foundation/resource_script.h"

#include <cstdint>

namespace foundation {

namespace {

// Resource types whose block may follow header lines (STYLE, CAPTION, ...)
// before BEGIN; other statements end at their line's end.
constexpr std::string_view kBlockTypes[] = {
    "DIALOG",  "DIALOGEX",   "MENU",        "MENUEX", "ACCELERATORS", "VERSIONINFO",
    "TOOLBAR", "DESIGNINFO", "TEXTINCLUDE", "RCDATA", "DLGINIT",      "AFX_DIALOG_LAYOUT",
};

bool IsBlockType(std::string_view word) {
  for (std::string_view type : kBlockTypes) {
    if (IsRcKeyword(word, type)) return true;
  }
  return false;
}

class Parser {
 public:
  explicit Parser(std::string_view script) : tokens_(script) {}

  // ParseStatement takes at least one token per call, so the loop ends. The result is moved out,
  // so a parser serves one run.
  ResourceScript Run() {
    while (tokens_.Peek().kind != RcTokenKind::kEnd) ParseStatement();
    return std::move(result_);
  }

 private:
  void Error(const RcToken& at, std::string message) {
    result_.errors.push_back({at.file, at.line, std::move(message)});
  }

  void ParseStatement() {
    RcToken first = tokens_.Next();
    if (first.kind == RcTokenKind::kError) {
      Error(first, first.text);
      return;
    }
    if (first.kind == RcTokenKind::kWord && IsRcKeyword(first.text, "STRINGTABLE")) {
      ParseStringTable(first);
      return;
    }
    if (first.kind == RcTokenKind::kBlockOpen) {
      Error(first, "block without a resource");
      SkipRcBlock(tokens_);
      return;
    }
    if (first.kind == RcTokenKind::kBlockClose) {
      Error(first, "END without BEGIN");
      return;
    }
    // "<id> <TYPE> ...": a block resource is skipped up to the end of its
    // block, anything else (LANGUAGE, ICON "file", ...) to the end of its line.
    bool blockType = false;
    // The type counts only on the line of the first token: "101 MENU" leads to a block skip, while
    // a word on the next line starts a statement of its own.
    if (!tokens_.NextIsOnLaterLine(first) && tokens_.Peek().kind == RcTokenKind::kWord)
      blockType = IsBlockType(tokens_.Peek().text);
    if (blockType) {
      SkipToBlockAndOver(first);
      return;
    }
    RcToken last = first;
    while (!tokens_.NextIsOnLaterLine(last)) {
      last = tokens_.Next();
      if (last.kind == RcTokenKind::kBlockOpen) {
        SkipRcBlock(tokens_);
        return;
      }
    }
  }

  // Header tokens before BEGIN are dropped. If the script ends first, the fault is placed at
  // `start`, which shows the incomplete resource better than the script's last line.
  void SkipToBlockAndOver(const RcToken& start) {
    while (true) {
      RcToken token = tokens_.Next();
      if (token.kind == RcTokenKind::kBlockOpen) {
        SkipRcBlock(tokens_);
        return;
      }
      if (token.kind == RcTokenKind::kEnd) {
        Error(start, "resource without BEGIN");
        return;
      }
    }
  }

  // STRINGTABLE [options] BEGIN { <id> [,] "<text>" } END
  void ParseStringTable(const RcToken& start) {
    // Option lines (LANGUAGE, CHARACTERISTICS, ...) before the block.
    while (true) {
      RcToken token = tokens_.Next();
      if (token.kind == RcTokenKind::kBlockOpen) break;
      if (token.kind == RcTokenKind::kEnd) {
        Error(start, "STRINGTABLE without BEGIN");
        return;
      }
    }
    while (true) {
      RcToken token = tokens_.Next();
      if (token.kind == RcTokenKind::kBlockClose) return;
      if (token.kind == RcTokenKind::kEnd) {
        Error(start, "STRINGTABLE without END");
        return;
      }
      // Skipping the inner block whole keeps its END from closing the string table.
      if (token.kind == RcTokenKind::kBlockOpen) {
        Error(token, "unexpected block in STRINGTABLE");
        SkipRcBlock(tokens_);
        continue;
      }
      if (token.kind == RcTokenKind::kError) {
        Error(token, token.text);
        SkipRestOfLine(token);
        continue;
      }
      if (token.kind != RcTokenKind::kNumber) {
        Error(token, "string id expected, found \"" + token.text + "\"");
        SkipRestOfLine(token);
        continue;
      }
      if (token.number < 0 || token.number > UINT16_MAX) {
        Error(token, "string id " + token.text + " out of range 0..65535");
        SkipRestOfLine(token);
        continue;
      }
      // The comma is optional, and neither it nor the text has to share the id's line.
      if (tokens_.Peek().kind == RcTokenKind::kPunct && tokens_.Peek().text == ",") tokens_.Next();
      RcToken text = tokens_.Next();
      if (text.kind != RcTokenKind::kString) {
        Error(text.kind == RcTokenKind::kEnd ? token : text,
              text.kind == RcTokenKind::kError ? text.text
                                               : "text expected after string id " + token.text);
        // A block close has already been taken here, so the table is over; going on would read the
        // following statements as entries.
        if (text.kind == RcTokenKind::kBlockClose || text.kind == RcTokenKind::kEnd) return;
        SkipRestOfLine(text);
        continue;
      }
      // The range check above makes the cast lossless. Entries with the same id are both kept.
      result_.strings.push_back(
          {static_cast<unsigned>(token.number), std::move(text.text), token.file, token.line});
    }
  }

  // After a faulty entry: drop the tokens left on its line, but never the
  // END of the block.
  void SkipRestOfLine(const RcToken& token) {
    while (!tokens_.NextIsOnLaterLine(token)) {
      const RcTokenKind kind = tokens_.Peek().kind;
      // The block mark stays unread so that the loop in ParseStringTable can act on it.
      if (kind == RcTokenKind::kBlockClose || kind == RcTokenKind::kBlockOpen) return;
      tokens_.Next();
    }
  }

  RcTokenizer tokens_;
  ResourceScript result_;
};

}  // namespace

// Starts at depth 1 for the block already open: the remaining "a BEGIN b END c END" takes the
// depth to 2, 1 and 0. The end of the script stops the skip without a fault.
void SkipRcBlock(RcTokenizer& tokenizer) {
  int depth = 1;
  while (depth > 0) {
    const RcToken token = tokenizer.Next();
    if (token.kind == RcTokenKind::kEnd) return;
    if (token.kind == RcTokenKind::kBlockOpen) ++depth;
    if (token.kind == RcTokenKind::kBlockClose) --depth;
  }
}

ResourceScript ParseResourceScript(std::string_view script) { return Parser(script).Run(); }

}  // namespace foundation
