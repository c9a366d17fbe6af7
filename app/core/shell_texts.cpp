/*
 * Cuts book names, window titles, labels and container paths out of paths and prompts. The
 * functions keep no state, and both the file bar name and the window title start from
 * FileNameOfPath.
 */
#include "app/core/shell_texts.h"

namespace app {
namespace {

constexpr size_t kMaxBookNameLength = 18;
constexpr size_t kBookNameKeep = 16;

// Byte offset of code point `count` in `text` (the end when shorter).
size_t OffsetOfCodePoint(const std::string& text, size_t count) {
  size_t at = 0;
  for (size_t n = 0; n < count && at < text.size(); ++n) {
    // Steps over the lead byte and then its UTF-8 continuation bytes (10xxxxxx), so a cut never
    // splits a character.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

size_t CodePointCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string FileNameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string BookNameForFileBar(const std::string& bookPath) {
  std::string name = FileNameOfPath(bookPath);
  // A name of 18 characters stays whole; one of 19 becomes 16 characters plus "...".
  if (CodePointCount(name) > kMaxBookNameLength) {
    name = name.substr(0, OffsetOfCodePoint(name, kBookNameKeep)) + "...";
  }
  return name;
}

std::string WindowTitleForBook(const std::string& bookPath, const std::string& appTitle) {
  return bookPath.empty() ? appTitle : FileNameOfPath(bookPath);
}

std::string NavigationLabel(const std::string& prompt) {
  const size_t newline = prompt.find('\n');
  if (newline == std::string::npos) return prompt;
  const size_t next = prompt.find('\n', newline + 1);
  return prompt.substr(newline + 1,
                       next == std::string::npos ? std::string::npos : next - newline - 1);
}

std::string MailContainerPath(const std::string& bookPath) {
  const size_t dot = bookPath.rfind('.');
  if (dot != std::string::npos && dot != 0 && dot + 1 != bookPath.size()) {
    return bookPath.substr(0, dot) + ".tdrx";
  }
  return bookPath + ".tdrx";
}

int FontSizeBox(int size) {
  // Without this test 85 would pass as box 0, because 85 / 10 is 8 in integer division. 80 gives
  // box 0 and 110 gives box 3.
  if (size % 10 != 0) return -1;
  const int box = size / 10 - 8;
  return box >= 0 && box < 4 ? box : -1;
}

}  // namespace app
