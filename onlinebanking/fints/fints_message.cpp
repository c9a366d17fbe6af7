/*
 * Turns a list of business segments into a complete FinTS request and takes the bank's answer
 * apart again, writing both to a plain text protocol. SignAndWrap puts signature head and
 * signature around the segments, fills the template from the variable table and hands the result
 * to BuildEnvelope, which adds the message head, the encryption segments and the end.
 * UnwrapFinTsAnswer stores the dialog id from the answer's head in the same table, where the next
 * BuildEnvelope picks it up. The logged request is a masked copy.
 */
#include "onlinebanking/fints/fints_message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "foundation/folders.h"
#include "onlinebanking/service_protocol.h"

namespace onlinebanking {
namespace {

// Cuts its result at 511 characters, so only short pieces go through it; texts of open length,
// such as the dialog id, are joined on as strings.
std::string Format(const char* format, auto... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

CFinTsProtocol::CFinTsProtocol() : path_(foundation::GetRootDirectory() + kFinTsProtocolFile) {}

// Keeps the PIN's length but gives a TAN the fixed length six: "HNSHA:5:2+1++12345:678'" becomes
// "HNSHA:5:2+1++PPPPP:TTTTTT'". The lengths stated inside the message are not adapted, so the
// result suits the protocol only.
std::string CFinTsProtocol::MaskSignature(std::string message) {
  // HNSHA is the last segment of the signed message: the one after the
  // last segment end that starts with its identifier.
  const size_t at = message.rfind("'HNSHA:");
  if (at == std::string::npos) return message;
  size_t pos = at + 1;
  // Over the header and data elements 2 and 3 to data element 4.
  for (int separators = 0; separators < 3; ++pos) {
    if (pos >= message.size() || message[pos] == '\'') return message;
    // A question mark escapes the next character, which then can't count as a separator.
    if (message[pos] == '?') {
      ++pos;
    } else if (message[pos] == '+') {
      ++separators;
    }
  }
  std::string out = message.substr(0, pos);
  int component = 1;
  size_t start = pos;
  auto flush = [&](size_t end) {
    const size_t length = end - start;
    if (component == 1) {
      out.append(length, 'P');
    } else if (component == 2 && length > 0) {
      out += "TTTTTT";
    } else {
      out.append(message, start, length);
    }
  };
  for (; pos < message.size(); ++pos) {
    const char c = message[pos];
    if (c == '?') {
      ++pos;
      continue;
    }
    if (c == '+' || c == '\'') break;
    if (c == ':') {
      flush(pos);
      out += ':';
      ++component;
      start = pos + 1;
    }
  }
  // An escape at the very end moves pos past the text, and append would throw for such a start.
  pos = std::min(pos, message.size());
  flush(pos);
  out.append(message, pos, std::string::npos);
  return out;
}

// Writes nothing without a path or once cut_ is set. Line ends become CR LF.
void CFinTsProtocol::Append(std::string_view text) {
  if (path_.empty()) return;
  if (cut_) return;
  const int fd = OpenProtocolFile(path_);
  if (fd < 0) return;
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  AppendToProtocol(fd, out, cut_);
  ::close(fd);
}

void CFinTsProtocol::Text(std::string_view text) { Append(std::string(text) + "\n"); }

void CFinTsProtocol::Message(std::string_view heading, std::string_view bytes) {
  std::string out(heading);
  for (char c : bytes) {
    // Without the cast, a signed char would make bytes from 128 up negative.
    const auto byte = static_cast<unsigned char>(c);
    out += (byte < 32 || byte >= 128) ? '.' : c;
    if (c == '\'') out += '\n';
  }
  Append(out);
}

bool CFinTsRequest::SignAndWrap(const std::vector<std::string>& segments, CFinTsVariables& vars,
                                std::string& out, std::string* missing) {
  const int n = static_cast<int>(segments.size());
  const bool v300 = vars.Int("hbciversion") == 300;
  std::string tmpl;
  if (v300) {
    tmpl =
        "HNSHK:2:4+PIN:<sicherheitsverfahren>+<itan>+1+1+1+1::<kundensystemid>+<signaturid>+1:"
        "<datum>:<uhrzeit>+1:999:1+6:10:16+280:<bankleitzahl>:<benutzerkennung>:S:0:0'";
  } else {
    tmpl =
        "HNSHK:2:3+<itan>+1+1+1+1::<kundensystemid>+<signaturid>+1:<datum>:<uhrzeit>+1:999:1+6:"
        "10:16+280:<bankleitzahl>:<benutzerkennung>:S:0:0'";
  }
  for (const std::string& segment : segments) tmpl += segment;
  if (v300) {
    tmpl += vars.Text("tan").empty() ? Format("HNSHA:%d:2+1++<pin>'", n + 3)
                                     : Format("HNSHA:%d:2+1++<pin>:<tan>'", n + 3);
  } else {
    // The TAN of a two-step procedure travels beside the PIN in HBCI 2.2 as
    // well: without it the bank can only answer "TAN ungültig".
    tmpl += vars.Text("tan").empty() ? Format("HNSHA:%d:1+1++<pin>'", n + 3)
                                     : Format("HNSHA:%d:1+1++<pin>:<tan>'", n + 3);
  }
  // HNSHK is segment 2 and the business segments start at 3, so with two of them HNSHA is 5 and
  // HNHBS is 6. BuildEnvelope reads this number, so it must be set before that call.
  vars.SetInt("segmentnr", n + 4);
  std::string signedMessage;
  if (!FillFinTsTemplate(tmpl, vars, signedMessage, missing)) return false;
  out = BuildEnvelope(signedMessage, vars);
  return true;
}

std::string CFinTsRequest::BuildEnvelope(std::string_view signedMessage, CFinTsVariables& vars) {
  const std::string end =
      Format("HNHBS:%lld:1+%lld'", static_cast<long long>(vars.Int("segmentnr")),
             static_cast<long long>(vars.Int("nachrichtnr")));
  const std::string systemId = FinTsEscape(vars.Text("kundensystemid"));
  const std::string date = vars.Text("datum");
  const std::string time = vars.Text("uhrzeit");
  std::string work;
  if (vars.Int("hbciversion") == 300) {
    work = "HNVSK:998:3+PIN:" + std::to_string(vars.Int("sicherheitsverfahren")) +
           "+998+1+1::" + systemId + "+1:" + date + ":" + time + "+2:2:13:@8@";
  } else {
    work = "HNVSK:998:2+998+1+1::" + systemId + "+1:" + date + ":" + time + "+2:2:13:@8@";
  }
  // The eight raw bytes announced by @8@; written in a literal, the first zero would end the
  // string.
  work.append(8, '\0');
  work += ":5:1+280:" + FinTsEscape(vars.Text("bankleitzahl")) + ":" +
          FinTsEscape(vars.Text("benutzerkennung")) + ":V:0:0+0'";
  // The length counts the bytes of the filled template, so signedMessage must not change
  // afterwards.
  work += "HNVSD:999:1+@" + std::to_string(signedMessage.size()) + "@";
  work += signedMessage;
  work += "'";
  auto head = [&](size_t total) {
    return Format("HNHBK:1:3+%012zu+%lld+", total,
                  static_cast<long long>(vars.Int("hbciversion"))) +
           FinTsEscape(vars.Text("dialogid")) + "+" + std::to_string(vars.Int("nachrichtnr")) + "'";
  };
  // The total includes the head itself. Its size field always has twelve digits, so a trial head
  // has the final length: 31 for the head, 400 for work and 12 for end give 000000000443.
  const size_t headLength = head(1).size();
  std::string message = head(headLength + work.size() + end.size()) + work + end;
  if (vars.protocol) {
    vars.protocol->Message("\n\nNACHRICHT AN BANK\n--------------------\n",
                           CFinTsProtocol::MaskSignature(message));
  }
  return message;
}

// Logs the answer before parsing, so an unreadable one is recorded too. On false, inner is
// untouched, though the dialog id may already be replaced.
bool UnwrapFinTsAnswer(std::string_view answer, CFinTsVariables& vars, std::string& inner) {
  if (vars.protocol) vars.protocol->Message("\n\nANTWORT VON BANK\n--------------------\n", answer);
  CFinTsMessage message;
  CFinTsParser parser(answer);
  if (!parser.ParseMessage(message)) return false;
  const CFinTsSegment& head = message.GetSegment(0);
  if (message.FindSegment("HNHBK") != 0) return false;
  vars.Set("dialogid", head.GetElement(4, 1).GetText());
  // Only an answer with HIRMG and no HNVSK passes unwrapped, and inner is then the whole message,
  // head included. Otherwise HNVSK and HNVSD must directly follow the head, and inner is just the
  // binary content.
  if (message.FindSegment("HNVSK") >= 0 || message.FindSegment("HIRMG") < 0) {
    if (message.FindSegment("HNVSK") != 1 || message.FindSegment("HNVSD") != 2) return false;
    const CFinTsVariable& data = message.GetSegment(2).GetElement(2, 1);
    if (data.kind != kFinTsBinary) return false;
    inner = data.data;
    return true;
  }
  inner = answer;
  return true;
}

}  // namespace onlinebanking
