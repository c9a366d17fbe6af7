#pragma once
// Helpers of the readers of block resources (dialogs, menus, accelerator
// tables): argument reading within one statement, style expressions and
// recovery after a fault. Faults go to the error list given at construction.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/resource_dialogs.h"
#include "foundation/resource_script_tokenizer.h"

namespace foundation {

bool IsRcPunct(const RcToken& token, char c);

class RcStatementReader {
 public:
  RcStatementReader(RcTokenizer& tokens, std::vector<ResourceScriptError>& errors)
      : t_(tokens), errors_(errors) {}

  RcTokenizer& tokens() { return t_; }

  // Records a fault at `at`'s file and line.
  void Error(const RcToken& at, std::string message);
  // Drops the tokens left on `token`'s line, but never a block mark.
  void SkipRestOfLine(const RcToken& token);
  // Skips header lines up to BEGIN and the block itself.
  void SkipResource(const RcToken& start);
  // Takes option lines up to BEGIN; false (with a fault) at the end.
  bool ReachBlock(const RcToken& start, const char* what);

  // The next argument of the statement that `last` belongs to. A statement
  // goes on to a later line only after ",", "|" or "-"; a block mark is
  // never an argument. Otherwise an end token on `last`'s line is returned
  // and nothing is taken.
  RcToken Arg(const RcToken& last);
  // An integer with an optional sign, or a known constant (IDOK, ...).
  bool ReadInt(RcToken& last, int64_t& value);
  bool ReadComma(RcToken& last);
  // Comma-separated integers in -32768..65535.
  bool ReadInts(RcToken& last, std::initializer_list<int*> values);
  // NAME | NOT NAME | number, joined by "|": sets and clears bits of `style`.
  bool ReadStyle(RcToken& last, uint32_t& style);

 private:
  RcTokenizer& t_;
  std::vector<ResourceScriptError>& errors_;
};

// Readers of one MENU or ACCELERATORS resource whose id and type were taken.
void ReadMenuResource(RcStatementReader& reader, const RcToken& start, unsigned id,
                      std::vector<MenuTemplate>& out);
void ReadAcceleratorResource(RcStatementReader& reader, const RcToken& start, unsigned id,
                             std::vector<AcceleratorTable>& out);

}  // namespace foundation
