/*
 * Offers the mail to the desktop's mail program and, when that fails, gathers the reason and the
 * whereabouts of the attachments into one text shown in a single box.
 */
#include "foundation/mail_handoff.h"

#include "foundation/file_helpers.h"
#include "foundation/markup_escape.h"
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
  std::string text = ConstructTranslatedString(id);
  // The attachments were written all the same: say where, so the user can
  // send them another way.
  size_t start = 0;
  // Empty pieces between separators are skipped, so "a.pdf;;b.pdf" names two files. Without a
  // further ";" the piece runs to the end of the string, and start then becomes size + 1, which
  // ends the loop.
  while (start < attachments.size()) {
    size_t end = attachments.find(';', start);
    if (end == std::string::npos) end = attachments.size();
    const std::string path = attachments.substr(start, end - start);
    start = end + 1;
    if (path.empty()) continue;
    std::string saved;
    // The message box reads markup, so a "<" in a file or folder name must not start a tag.
    FormatTranslatedString(saved, kMailFileSavedMessage, EscapeMarkup(GetFileNameFromPath(path)),
                           EscapeMarkup(GetFolderFromPath(path)));
    text += saved;
  }
  UserInterface().ShowMessage(text, kMbIconExclamation);
  return false;
}

}  // namespace foundation
