/*
 * Builds the argument list for a mail and runs the mail program with it. Mails go out through
 * SendMailViaMapi; OpenMailToAddress and SendPdfMail call it with the unused parts empty and drop
 * the error code. The program name is one process-wide setting that is read anew for each mail, so
 * a change applies from the next mail on.
 */
#include "platform/mail.h"

#include "platform/paths.h"
#include "platform/process.h"

namespace platform {

namespace {

// xdg-email's exit codes that mean "no mail program could be found".
constexpr int kXdgToolsMissing = 3;

ReplaceableProgram& MailProgramSetting() {
  static ReplaceableProgram program("xdg-email");
  return program;
}

// The first `count` code points of UTF-8 text; a cut never splits a sequence.
std::string CutCodePoints(const std::string& text, int count) {
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // UTF-8 continuation bytes have the form 10xxxxxx, so any other byte starts a code point. With
    // count 2, the bytes 61 C3 A4 62 are cut before index 3, which keeps the two-byte character
    // whole.
    if ((byte & 0xC0) != 0x80) {
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

}  // namespace

void SetMailProgram(const std::string& program) { MailProgramSetting().Set(program); }

std::string MailProgram() { return MailProgramSetting().Get(); }

std::vector<std::string> BuildMailArguments(const std::string& address, const std::string& subject,
                                            const std::string& body,
                                            const std::string& attachments) {
  std::vector<std::string> args{"--utf8"};
  if (!subject.empty()) {
    args.push_back("--subject");
    args.push_back(CutCodePoints(subject, kMaxMailSubjectChars));
  }
  if (!body.empty()) {
    args.push_back("--body");
    args.push_back(body);
  }
  std::vector<std::string> pieces;
  // The "<=" lets an empty text, or the end after a trailing ";", yield one empty piece, which the
  // attachment loop skips.
  for (size_t start = 0; start <= attachments.size();) {
    size_t end = attachments.find(';', start);
    if (end == std::string::npos) end = attachments.size();
    pieces.push_back(attachments.substr(start, end - start));
    start = end + 1;
  }
  // A ";" inside a file name is not a separator: from each segment on, the
  // longest run of segments that names an existing file is one path.
  int attached = 0;
  for (size_t i = 0; i < pieces.size() && attached < kMaxMailAttachments;) {
    size_t last = i;
    std::string path = pieces[i];
    std::string joined = pieces[i];
    // The search goes on after a miss because a longer run may still name a file. If "a;b.pdf"
    // exists, "a;b.pdf;c.pdf" gives that path and then "c.pdf". A single piece is passed on
    // without an existence check.
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      joined += ";" + pieces[j];
      if (FileExists(joined)) {
        last = j;
        path = joined;
      }
    }
    i = last + 1;
    if (path.empty()) continue;
    args.push_back("--attach");
    args.push_back(path);
    ++attached;
  }
  if (!address.empty() && address.front() != '-') args.push_back(address);
  return args;
}

bool SendMailViaMapi(int& error, const std::string& address, const std::string& subject,
                     const std::string& body, const std::string& attachments) {
  error = kMailErrorNone;
  const int code =
      RunProgramAndWait(MailProgram(), BuildMailArguments(address, subject, body, attachments));
  if (code == 0) return true;
  // A negative code means that the program could not be started or waited for; 127 is the usual
  // shell status for a command that was not found.
  if (code < 0 || code == kXdgToolsMissing || code == 127) {
    error = kMailErrorNoMailProgram;
  } else {
    error = kMailErrorOther;
  }
  return false;
}

bool OpenMailToAddress(const std::string& address) {
  int error = 0;
  return SendMailViaMapi(error, address, std::string(), std::string(), std::string());
}

bool SendPdfMail(const std::string& subject, const std::string& attachment,
                 const std::string& address) {
  int error = 0;
  return SendMailViaMapi(error, address, subject, std::string(), attachment);
}

}  // namespace platform
