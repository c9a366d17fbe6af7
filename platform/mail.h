#pragma once
// Handing a prepared mail to the desktop's mail program. The program never
// talks to a mail server: it starts `xdg-email` (or the program set with
// SetMailProgram) with an argument vector, and the mail program shows the
// message so that the user checks and sends it.

#include <string>
#include <vector>

namespace platform {

// Error codes written by SendMailViaMapi.
inline constexpr int kMailErrorNone = 0;
inline constexpr int kMailErrorNoMailProgram = 1;  // the mail program cannot be started
inline constexpr int kMailErrorNoEntry = 2;        // kept for callers; not produced here
inline constexpr int kMailErrorCancelled = 3;      // the user cancelled
inline constexpr int kMailErrorOther = 4;          // any other failure

inline constexpr int kMaxMailAttachments = 5;
inline constexpr int kMaxMailSubjectChars = 255;

// Sets the program that receives mails (a path, or a name looked up in PATH);
// empty restores "xdg-email". Tests point it at a fake program.
void SetMailProgram(const std::string& program);
// The program that receives mails.
std::string MailProgram();

// The argument vector for one mail: the subject (left out when empty) cut to its first 255 code
// points, the body (left out when empty), the first five of the ";"-separated
// attachment paths (empty pieces skipped; pieces that only joined with their
// ";" name an existing file are one path), then the recipient when it is not
// empty. An address that starts with "-" is left out so that it can never be
// read as an option; the mail program then asks for a recipient.
std::vector<std::string> BuildMailArguments(const std::string& address, const std::string& subject,
                                            const std::string& body,
                                            const std::string& attachments);

// Hands one prepared mail to the mail program and waits until it returns.
// `error` gets 0 on success, else one of the codes above. True on success.
bool SendMailViaMapi(int& error, const std::string& address, const std::string& subject,
                     const std::string& body, const std::string& attachments);

// Opens a new, empty mail to `address` in the mail program; true on success.
bool OpenMailToAddress(const std::string& address);

// Hands a mail with `subject`, the one attachment `attachment`, the recipient
// `address` (may be empty) and an empty body to the mail program.
bool SendPdfMail(const std::string& subject, const std::string& attachment,
                 const std::string& address);

}  // namespace platform
