/*
 * Keeps the named values of a FinTS run and fills message templates from them. A record carries
 * text or binary bytes, and its kind decides which of the two GetText and GetBase64 read.
 * FillFinTsTemplate looks names up without creating them, escapes text and writes binary data with
 * its length in front. Values stay unescaped in the table, so escaping belongs to output and
 * SetUnescapedText takes it off again on the way in. Converting between UTF-8 and wire bytes is a
 * separate step that the table does not do by itself.
 */
#include "onlinebanking/fints/fints_variables.h"

#include <cstring>
#include <limits>

#include "foundation/byte_array.h"
#include "platform/codepage.h"

namespace onlinebanking {
namespace {

// `from` must not be empty, or the search would stay at the same place for ever. Inserted text is
// not searched again.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  out.append(text, pos);
  return out;
}

std::string Base64(std::string_view bytes) {
  foundation::ByteArray array(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return array.ToBase64();
}

}  // namespace

std::string FinTsUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool FinTsSameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FinTsUpper(a) == FinTsUpper(b);
}

int64_t FinTsLeadingNumber(std::string_view text) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  int64_t value = 0;
  // Below this bound value * 10 plus a digit still fits into 64 bits. Once the value has reached
  // it, further digits are passed over without being counted.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 10 - 10;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    if (value < kMax) value = value * 10 + (text[pos] - '0');
  }
  return negative ? -value : value;
}

std::string FinTsEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '?' || c == '+' || c == ':' || c == '\'' || c == '@') out += '?';
    out += c;
  }
  return out;
}

std::string FinTsUnescape(std::string_view text) {
  std::string out(text);
  for (const char* special : {"+", ":", "'", "@"}) {
    out = ReplaceAll(out, std::string("?") + special, special);
  }
  return ReplaceAll(out, "??", "?");
}

std::string FinTsToWire(std::string_view utf8) {
  std::string out;
  char32_t cp = 0;
  for (size_t pos = 0; pos < utf8.size();) {
    pos += platform::DecodeUtf8At(utf8, pos, cp);
    // U+00E9 becomes the single byte E9, while the euro sign U+20AC lies above 0xFF and becomes
    // "?".
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
  }
  return out;
}

std::string FinTsFromWire(std::string_view bytes) {
  // Some servers send UTF-8 although FinTS speaks ISO-8859-1; Latin-1 text
  // practically never forms valid multi-byte UTF-8 sequences.
  if (platform::IsMultiByteUtf8(bytes)) return std::string(bytes);
  return platform::Cp1252ToUtf8(bytes);
}

void CFinTsVariable::Clear() {
  element = 0;
  kind = kFinTsText;
  value.clear();
  data.clear();
}

// Old bytes in `data` stay, but GetText, HasData and WriteBinary ignore them while the kind is
// text.
void CFinTsVariable::SetText(std::string_view text) {
  kind = kFinTsText;
  value = text;
}

void CFinTsVariable::SetInt(int64_t n) { SetText(std::to_string(n)); }

void CFinTsVariable::AddInt(int64_t n) { value = std::to_string(FinTsLeadingNumber(value) + n); }

void CFinTsVariable::SetBinary(std::string_view bytes) {
  kind = kFinTsBinary;
  data = bytes;
}

void CFinTsVariable::SetUnescapedText(std::string_view text) { SetText(FinTsUnescape(text)); }

std::string CFinTsVariable::GetText() const {
  if (kind == kFinTsBinary) return data.substr(0, data.find('\0'));
  return value;
}

int64_t CFinTsVariable::GetInt() const { return FinTsLeadingNumber(GetText()); }

std::string CFinTsVariable::GetEscaped() const { return FinTsEscape(value); }

std::string CFinTsVariable::GetBase64() const {
  if (kind == kFinTsBinary) return Base64(data);
  std::string bytes = value;
  // The zero byte is part of what gets encoded: the value "A" gives "QQA=", not "QQ==".
  bytes.push_back('\0');
  return Base64(bytes);
}

bool CFinTsVariable::WriteBinary(std::string& out) const {
  // Empty data writes nothing at all, not "@0@"; three bytes "abc" are written as "@3@abc".
  if (kind != kFinTsBinary || data.empty()) return false;
  out += "@" + std::to_string(data.size()) + "@";
  out += data;
  return true;
}

CFinTsVariable& CFinTsVariables::Find(std::string_view name) {
  if (name.empty()) return sentinel_;
  // The first free slot is only remembered, as the name may still turn up in a later slot.
  CFinTsVariable* free = nullptr;
  for (CFinTsVariable& slot : slots_) {
    if (slot.name.empty()) {
      if (!free) free = &slot;
      continue;
    }
    if (FinTsSameName(slot.name, name)) return slot;
  }
  if (!free) return sentinel_;
  free->Clear();
  free->name = name;
  return *free;
}

CFinTsVariable& CFinTsVariables::Lookup(std::string_view name) {
  if (name.empty()) return sentinel_;
  for (CFinTsVariable& slot : slots_) {
    if (!slot.name.empty() && FinTsSameName(slot.name, name)) return slot;
  }
  return sentinel_;
}

void CFinTsVariables::Reset() {
  for (CFinTsVariable& slot : slots_) {
    slot.name.clear();
    slot.Clear();
  }
  sentinel_.Clear();
  // Clear sets the kind to text, so the sentinel kind has to be set after it; FillFinTsTemplate
  // reports a name as missing by that kind.
  sentinel_.kind = kFinTsSentinel;
}

bool FillFinTsTemplate(std::string_view tmpl, CFinTsVariables& vars, std::string& out,
                       std::string* missing) {
  size_t pos = 0;
  while (pos < tmpl.size()) {
    if (tmpl[pos] != '<') {
      const size_t next = tmpl.find('<', pos);
      const size_t end = next == std::string_view::npos ? tmpl.size() : next;
      out.append(tmpl.substr(pos, end - pos));
      pos = end;
      continue;
    }
    const size_t close = tmpl.find('>', pos);
    if (close == std::string_view::npos) return true;
    const std::string_view name = tmpl.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    // Find would create an unknown name as empty text, and the gap in the message would go
    // unnoticed.
    const CFinTsVariable& variable = vars.Lookup(name);
    if (variable.kind == kFinTsText) {
      out += variable.GetEscaped();
    } else if (variable.kind == kFinTsBinary) {
      variable.WriteBinary(out);
    } else {
      if (missing) *missing = name;
      // What was filled in before the missing name stays in `out`, so a caller must not use it
      // after false.
      return false;
    }
  }
  return true;
}

}  // namespace onlinebanking
