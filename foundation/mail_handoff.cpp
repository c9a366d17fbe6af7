#include "foundation/mail_handoff.h"

#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/mail.h"

namespace foundation {

bool HandOffMail(const std::string& address, const std::string& subject, const std::string& body,
                 const std::string& attachments) {
  int error = 0;
  if (platform::SendMailViaMapi(error, address, subject, body, attachments)) return true;
  constexpr unsigned kMbIconExclamation = 0x30;
  const unsigned id =
      error == platform::kMailErrorNoMailProgram ? kMailNoProgramMessage : kMailNotHandedOffMessage;
  UserInterface().ShowMessage(ConstructTranslatedString(id), kMbIconExclamation);
  return false;
}

}  // namespace foundation
