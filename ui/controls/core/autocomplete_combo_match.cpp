/*
 * Decides what a completing combo box offers and when. Account entries are stored in two orders,
 * and the first typed character selects the list that is filtered by prefix. Separately, texts are
 * kept unique by searching only the bucket of their first character. Comparisons ignore case.
 */
#include "ui/controls/core/autocomplete_combo_match.h"

#include "platform/unicase.h"

namespace controls {

namespace {

// Number of bytes of the first `count` code points of `text` (the whole
// text when it is shorter).
size_t BytesOfCodePoints(std::string_view text, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < text.size(); ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

bool StartsWithNoCase(std::string_view entry, std::string_view prefix) {
  if (prefix.empty()) return true;
  const size_t count = CodePoints(prefix);
  if (CodePoints(entry) < count) return false;
  // The entry is cut by code points, not bytes, because the two cases of a letter may differ in
  // UTF-8 length.
  return platform::EqualsNoCase(entry.substr(0, BytesOfCodePoints(entry, count)), prefix);
}

void AccountCompletionLists::AddAccount(const std::string& paddedNumber, const std::string& name) {
  if (paddedNumber.empty()) {
    numberFirst_.push_back(name);
    nameFirst_.push_back(name);
    return;
  }
  numberFirst_.push_back(paddedNumber + " " + name);
  nameFirst_.push_back(name + " " + paddedNumber);
}

std::vector<std::string> AccountCompletionLists::Filter(std::string_view text) const {
  const bool byNumber = text.empty() || (text[0] >= '0' && text[0] <= '9');
  std::vector<std::string> out;
  for (const std::string& entry : byNumber ? numberFirst_ : nameFirst_) {
    if (StartsWithNoCase(entry, text)) out.push_back(entry);
  }
  return out;
}

// With a remembered length of 3, a text of 2 stores 2 and returns false; growing back to 3 then
// completes.
bool ShouldComplete(int& typedLength, int newLength) {
  const bool complete = typedLength < 0 || newLength > typedLength;
  typedLength = newLength;
  return complete;
}

int CompletionBucket(std::string_view text) {
  if (text.empty()) return 36;
  const char c = text[0];
  if (c >= '0' && c <= '9') return c - '0';
  // Both cases of an ASCII letter share a bucket: 'A' gives 90 - 65 = 25 and 'a' gives 122 - 97 =
  // 25. Without that, Add would miss duplicates that differ in case.
  if (c >= 'A' && c <= 'Z') return 90 - c;
  if (c >= 'a' && c <= 'z') return 122 - c;
  return 36;
}

bool UniqueTextBuckets::Add(const std::string& text) {
  if (text.empty()) return false;
  std::vector<std::string>& bucket = buckets_[size_t(CompletionBucket(text))];
  for (const std::string& known : bucket) {
    if (platform::EqualsNoCase(known, text)) return false;
  }
  bucket.push_back(text);
  return true;
}

}  // namespace controls
