#pragma once
// Handing a mail to the desktop's mail program, telling the user when that
// did not work (no mail program, or it refused the mail), so a mail is never
// taken as sent when it was not handed over.

#include <string>

namespace foundation {

// String-table ids of the messages.
inline constexpr unsigned kMailNoProgramMessage = 29974;
inline constexpr unsigned kMailNotHandedOffMessage = 29975;
inline constexpr unsigned kMailFileSavedMessage = 31355;

// Hands the mail to the mail program (platform::SendMailViaMapi; the
// attachments are ";"-separated paths). On failure shows why, names each
// attachment's file and folder (they stay where they were written), and
// gives false.
bool HandOffMail(const std::string& address, const std::string& subject, const std::string& body,
                 const std::string& attachments);

}  // namespace foundation
