#pragma once
// Error texts of a banking run: lines of "code,text" separated by "<br>".

#include <string>
#include <vector>

namespace onlinebanking {

// Codes of the run's own failures.
inline constexpr int kRunErrorInvalidAccess = 10001;
inline constexpr int kRunErrorNoMessage = 10002;

// The bank messages, each followed by "<br>", into `text`; returns the code
// at the start of the first message. Without any message: the text of a
// failed connection and kRunErrorNoMessage.
int GetFinTsErrorText(const std::vector<std::string>& bankMessages, std::string& text);

// The error text as the error page shows it: with two or more lines, a line
// "code,text" with a code above 0 becomes "text (code)", two equal first
// lines are shown once and empty lines are dropped. One line stays as it is.
std::string FormatBankingErrorLines(const std::string& errorText);

}  // namespace onlinebanking
