/*
 * Turns the bank's messages into one error code and one text, and rewrites such a text for
 * display. The halves are linked only by that text: GetFinTsErrorText puts a break after each
 * message, and FormatBankingErrorLines splits at the same breaks. Codes are read from the start of
 * a line.
 */
#include "onlinebanking/run/banking_error_text.h"

#include <cstdlib>

#include "foundation/text_lookup.h"

namespace onlinebanking {
namespace {

constexpr unsigned kTextNoConnection = 29095;
constexpr char kBreak[] = "<br>";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(kBreak, start);
    lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    // The 4 is the length of "<br>" and must change with kBreak. A closing break yields a last
    // empty line: "a<br>" gives "a" and "".
    start = at + 4;
  }
  return lines;
}

}  // namespace

bool IsAccessLockCode(int code) { return code == 3931 || code == 3938; }

int GetFinTsErrorText(const std::vector<std::string>& bankMessages, std::string& text) {
  text.clear();
  for (const std::string& line : bankMessages) text += line + kBreak;
  if (bankMessages.empty()) {
    text = foundation::ConstructTranslatedString(kTextNoConnection);
    return kRunErrorNoMessage;
  }
  // A refusal stands behind the message-level code when the bank answers
  // "0010" or "3060" at the top (a locked access often comes so).
  int lock = 0;
  for (const std::string& line : bankMessages) {
    // atol stops at the first non-digit: "0010,text" counts as 10, a line without a leading number
    // as 0.
    const int code = static_cast<int>(std::atol(line.c_str()));
    if (code >= 9000) return code;
    if (lock == 0 && IsAccessLockCode(code)) lock = code;
  }
  if (lock != 0) return lock;
  const int first = static_cast<int>(std::atol(bankMessages.front().c_str()));
  // A failed run is never taken for a success, whatever its first line.
  return first > 0 ? first : kRunErrorNoMessage;
}

std::string FormatBankingErrorLines(const std::string& errorText) {
  std::vector<std::string> lines = SplitLines(errorText);
  // A single bank message still passes, as its closing break makes two lines: "9942,Wrong PIN<br>"
  // ends as "Wrong PIN (9942)".
  if (lines.size() < 2) return errorText;
  for (std::string& line : lines) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const int code = std::atoi(line.substr(0, comma).c_str());
    if (code > 0) line = line.substr(comma + 1) + " (" + std::to_string(code) + ")";
  }
  // Compared after the rewriting, so code and text must both match.
  if (lines[0] == lines[1]) lines.erase(lines.begin());
  std::string joined;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (!joined.empty()) joined += kBreak;
    joined += line;
  }
  return joined;
}

}  // namespace onlinebanking
