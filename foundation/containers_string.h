#pragma once
// Text arrays with find, sort, join/split and file helpers.

#include <string>
#include <string_view>
#include <vector>

namespace foundation {

using CStringArray = std::vector<std::string>;

class CMyStringArray : public std::vector<std::string> {
 public:
  using std::vector<std::string>::vector;

  int GetCount() const { return static_cast<int>(size()); }
  // A copy of the element at `index`, the empty text outside 0 .. count-1.
  std::string GetAt(int index) const;
  // Appends `text`; returns its index.
  int Add(std::string text);
  // Index of the first element equal to `text` ignoring case, -1 when absent.
  int Find(std::string_view text) const;
  // Removes the first element Find() finds; true when one was removed.
  bool RemoveText(std::string_view text);
  // Orders the elements case-sensitively through the text index sort;
  // unchanged with fewer than two elements or when memory runs out.
  void Sort();
  // Appends `text` n times; the index of the last one added, 0 when n <= 0.
  int AddRepeated(std::string_view text, int n);
  int AddRepeatedString(const std::string& text, int n) { return AddRepeated(text, n); }
  // Appends the printf-formatted text; returns its index.
  int AddFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends the string-table text `id` (translated); returns its index. A
  // missing id appends the empty text.
  int AddTranslatedString(unsigned id);
  // The elements joined by `separator`. With keepEmpty false empty elements
  // leave no trace; with keepEmpty true n elements give n-1 separators.
  std::string Join(std::string_view separator, bool keepEmpty) const;
  // Empties the array and fills it with the pieces of `text` between the
  // occurrences of `separator` (case-sensitive): n occurrences give n+1
  // pieces. An empty separator gives the whole text. Returns the count.
  int Split(std::string_view text, std::string_view separator);
  // Writes every element followed by CR LF, as UTF-8 when asUtf8 is true,
  // else as Windows-1252 (characters without a Windows-1252 byte become
  // "?"), through foundation::WriteLineFile: an existing file is replaced
  // only when the whole new one was written. No byte-order mark. False on
  // any failure, the file left as it was; nothing is shown.
  bool WriteToFile(const std::string& path, bool asUtf8) const;
};

// A copy of the element at `index`, the empty text outside the array.
std::string GetStringArrayItem(const std::vector<std::string>& array, int index);
std::string GetStringArrayItemOrEmpty(const std::vector<std::string>& list, int index);

}  // namespace foundation
