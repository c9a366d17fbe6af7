#pragma once
// Error texts of a banking run: lines of "code,text" separated by "<br>".

#include <string>
#include <vector>

namespace onlinebanking {

// Codes of the run's own failures.
inline constexpr int kRunErrorInvalidAccess = 10001;
inline constexpr int kRunErrorNoMessage = 10002;

// The bank messages, each followed by "<br>", into `text`; returns the code
// of the first message of 9000 or more, else of the first access lock
// (IsAccessLockCode), else the code at the start of the first message, and
// never less than 1. Without any message: the text of a failed connection
// and kRunErrorNoMessage.
int GetFinTsErrorText(const std::vector<std::string>& bankMessages, std::string& text);

// True for the bank's codes of an access locked for now (3931, 3938); banks
// send them as warnings, under a message-level 0010, 0020 or 3060.
bool IsAccessLockCode(int code);

// The error text as the error page shows it: with two or more lines, a line
// "code,text" with a code above 0 becomes "text (code)", two equal first
// lines are shown once and empty lines are dropped. One line stays as it is.
std::string FormatBankingErrorLines(const std::string& errorText);

}  // namespace onlinebanking
