#pragma once
// The named-value table of one FinTS run (CFinTsVariables) and its record
// (CFinTsVariable), which also serves as one component of a parsed segment.
// Values are held as they travel on the wire: ISO-8859-1 bytes, unescaped.
// FinTsToWire / FinTsFromWire convert at the edge to and from UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace onlinebanking {

class CFinTsProtocol;

enum FinTsKind : int32_t { kFinTsText = 0, kFinTsBinary = 1, kFinTsSentinel = 2 };

class CFinTsVariable {
 public:
  // Frees the data and sets element number, kind and length to 0 and the
  // value to empty; the name stays.
  void Clear();
  void SetText(std::string_view text);
  void SetInt(int64_t value);
  // value = (value read as a number) + n; the kind stays.
  void AddInt(int64_t n);
  // Kind 1 with `bytes` as its data.
  void SetBinary(std::string_view bytes);
  void SetUnescapedText(std::string_view text);

  // Binary: the data up to its first zero byte; otherwise the value.
  std::string GetText() const;
  // The leading decimal number of GetText (an optional sign allowed), 0
  // when there is none.
  int64_t GetInt() const;
  std::string GetEscaped() const;
  // Binary: Base64 of the data; text: Base64 of the value and one zero byte.
  std::string GetBase64() const;
  // For binary data: appends "@len@" and the bytes and returns true.
  bool WriteBinary(std::string& out) const;

  bool HasData() const { return kind == kFinTsBinary && !data.empty(); }

  std::string name;
  int32_t element = 0;  // data element number inside a parsed segment
  int32_t kind = kFinTsText;
  std::string value;
  std::string data;  // binary bytes; its size is the record's length
};

// FinTS escaping ("?" first, then "+", ":", "'", "@") and its reverse.
std::string FinTsEscape(std::string_view text);
std::string FinTsUnescape(std::string_view text);
// The leading decimal number of `text` (optional sign), 0 when none; values
// beyond 64 bits saturate.
int64_t FinTsLeadingNumber(std::string_view text);
// ASCII letters in upper case; other bytes as they are.
std::string FinTsUpper(std::string_view text);
// Equal when compared without regard to the case of ASCII letters.
bool FinTsSameName(std::string_view a, std::string_view b);
// UTF-8 to ISO-8859-1 ("?" for what does not fit) and back (read as
// Windows-1252, so a bank's typographic quotes survive; bytes that are
// valid UTF-8 with multi-byte sequences are taken as UTF-8, as some servers
// send it).
std::string FinTsToWire(std::string_view utf8);
std::string FinTsFromWire(std::string_view bytes);

class CFinTsVariables {
 public:
  static constexpr size_t kSlots = 500;

  CFinTsVariables() : slots_(kSlots) { Reset(); }

  // The slot of `name` (any letter case), created when new; the sentinel
  // for an empty name or a full table.
  CFinTsVariable& Find(std::string_view name);
  // The slot of an existing name, or the sentinel; creates nothing.
  CFinTsVariable& Lookup(std::string_view name);
  void Reset();

  // Shorthands over Find.
  std::string Text(std::string_view name) { return Find(name).GetText(); }
  int64_t Int(std::string_view name) { return Find(name).GetInt(); }
  void Set(std::string_view name, std::string_view text) { Find(name).SetText(text); }
  void SetInt(std::string_view name, int64_t value) { Find(name).SetInt(value); }

  // Where the run's protocol goes; null writes none.
  CFinTsProtocol* protocol = nullptr;

 private:
  std::vector<CFinTsVariable> slots_;
  CFinTsVariable sentinel_;
};

// Fills `tmpl` into `out`: literals as they are, "<name>" by the escaped
// value (text) or the binary element (binary). A name not in the table
// stops the filling with false and its name in `missing`. A "<" without
// ">" drops the rest of the template.
bool FillFinTsTemplate(std::string_view tmpl, CFinTsVariables& vars, std::string& out,
                       std::string* missing = nullptr);

}  // namespace onlinebanking
