/*
 * Implements a text array on top of std::vector, with accessors that answer a bad index with the
 * empty text. Methods that append one built text finish it first and hand it to Add, which returns
 * the new index. Finding and removing ignore case, while sorting applies a permutation from the
 * text index sort. Splitting and file output are passed on to helpers.
 */
#include "foundation/containers_string.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

#include "foundation/index_sort.h"
#include "foundation/line_file.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace foundation {

std::string CMyStringArray::GetAt(int index) const { return GetStringArrayItem(*this, index); }

int CMyStringArray::Add(std::string text) {
  push_back(std::move(text));
  return GetCount() - 1;
}

int CMyStringArray::Find(std::string_view text) const {
  for (size_t i = 0; i < size(); ++i) {
    if (platform::EqualsNoCase((*this)[i], text)) return static_cast<int>(i);
  }
  return -1;
}

bool CMyStringArray::RemoveText(std::string_view text) {
  const int index = Find(text);
  if (index < 0) return false;
  erase(begin() + index);
  return true;
}

void CMyStringArray::Sort() {
  if (size() < 2) return;
  try {
    const std::vector<int> perm = SortTextIndexes(*this);
    if (perm.empty()) return;
    // The permutation names each source index once, so every text can be moved out of the copy
    // instead of being copied again.
    std::vector<std::string> copy(begin(), end());
    for (size_t i = 0; i < perm.size(); ++i) {
      (*this)[i] = std::move(copy[static_cast<size_t>(perm[i])]);
    }
  } catch (const std::bad_alloc&) {
    // The copy could not be made before anything was moved: order unchanged.
  }
}

int CMyStringArray::AddRepeated(std::string_view text, int n) {
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) emplace_back(text);
  return GetCount() - 1;
}

int CMyStringArray::AddFormat(const char* format, ...) {
  std::string text;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    // The measuring call uses up the argument list it is given, so it gets a copy and `args`
    // remains fresh for the real formatting.
    va_list copy;
    va_copy(copy, args);
    const int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (len > 0) {
      // vsnprintf also writes a terminating null, so the buffer needs one more char, which the
      // second resize drops: "%d" with 42 measures 2, uses 3 and leaves 2.
      text.resize(static_cast<size_t>(len) + 1);
      std::vsnprintf(text.data(), text.size(), format, args);
      text.resize(static_cast<size_t>(len));
    }
    va_end(args);
  }
  return Add(std::move(text));
}

int CMyStringArray::AddTranslatedString(unsigned id) {
  std::string text;
  LoadTranslatedString(text, id);
  return Add(std::move(text));
}

std::string CMyStringArray::Join(std::string_view separator, bool keepEmpty) const {
  std::string result;
  for (size_t i = 0; i < size(); ++i) {
    const std::string& element = (*this)[i];
    if (!keepEmpty && element.empty()) continue;
    // With keepEmpty the index must decide, since the result may still be empty after a leading
    // empty element: "" and "a" joined by ";" give ";a".
    if (!result.empty() || (keepEmpty && i > 0)) result += separator;
    result += element;
  }
  return result;
}

int CMyStringArray::Split(std::string_view text, std::string_view separator) {
  // `text` must not refer to an element of this array, because the elements are destroyed before
  // it is read.
  clear();
  for (std::string_view part : SplitText(text, separator)) emplace_back(part);
  return GetCount();
}

bool CMyStringArray::WriteToFile(const std::string& path, bool asUtf8) const {
  return WriteLineFile(path, *this, asUtf8) == 0;
}

std::string GetStringArrayItem(const std::vector<std::string>& array, int index) {
  if (index < 0 || static_cast<size_t>(index) >= array.size()) return {};
  return array[static_cast<size_t>(index)];
}

std::string GetStringArrayItemOrEmpty(const std::vector<std::string>& list, int index) {
  return GetStringArrayItem(list, index);
}

}  // namespace foundation
