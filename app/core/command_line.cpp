/*
 * Joins the program's arguments into one line and picks the options out of it by searching for
 * their text. The search runs on a lower-cased copy of the same length, while the path is cut from
 * the original line.
 */
#include "app/core/command_line.h"

#include <cctype>

namespace app {
namespace {

// Lower-cases ASCII letters only, so byte offsets stay those of `text` and
// a found position can cut the original.
std::string AsciiLower(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

constexpr char kOpen[] = "/open:";

}  // namespace

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc && argv; ++i) {
    // Null entries are skipped, and i starts at 1 to pass over the program name.
    if (!argv[i]) continue;
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  return line;
}

std::string ParseOpenArgument(const std::string& line) {
  const std::string lower = AsciiLower(line);
  const size_t at = lower.find(kOpen);
  if (at == std::string::npos) return {};
  // sizeof counts the closing zero byte, hence the - 1. In /OPEN: "/home/a b.tdr" the option ends
  // at 6, the blank and the quote move begin to 8, and the path runs to the closing quote.
  size_t begin = at + sizeof(kOpen) - 1;
  while (begin < line.size() && (line[begin] == ' ' || line[begin] == '"')) ++begin;
  size_t end = line.find('"', begin);
  if (end == std::string::npos) end = line.size();
  std::string path = line.substr(begin, end - begin);
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

CommandLine ParseCommandLine(const std::string& line) {
  CommandLine result;
  const std::string lower = AsciiLower(line);
  result.version = lower.find("/version") != std::string::npos;
  result.hasOpen = lower.find(kOpen) != std::string::npos;
  if (result.hasOpen) {
    result.openPath = ParseOpenArgument(line);
    result.container = AsciiLower(result.openPath).find(".tdrx") != std::string::npos;
  }
  return result;
}

}  // namespace app
