/*
 * Plays a FinTS bank in memory for a client under test. Handle unpacks the envelope of a message,
 * notes protocol mistakes as problems, records the request and then passes a login to Init and
 * everything else to Business. Both fill an Answer from the configuration and the state of the
 * dialog, which Handle numbers and Wrap puts into a new envelope. Between messages the bank
 * remembers the dialog id, the next message number and an answer withheld until its TAN arrives.
 * Clients reach it through FakeTransport inside the process or through FakeBankHttpBody behind an
 * HTTP server.
 */
#include "tests/onlinebanking/fake_bank/fake_fints_bank.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "onlinebanking/fints/fints_variables.h"

namespace taldor::test {

std::string FakePhotoTanPng() {
  static const char kPng[] =
      "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00"
      "\x64\x00\x00\x00\x64\x08\x02\x00\x00\x00\xFF\x80\x02\x03\x00\x00\x02\x8F\x49"
      "\x44\x41\x54\x78\xDA\xED\xDC\xC1\x71\xAB\x40\x10\x45\x51\x45\x42\x24\x8E\xC4"
      "\xD1\x39\x1C\x07\xE1\x5C\xE4\x9D\x6A\x58\x3C\xD7\x7D\x1A\xA8\x41\xF2\xA5\x58"
      "\x51\x32\x1F\x0E\xBF\x9A\xEE\xE9\x19\x6E\xB7\x13\xB6\x9F\x6D\x7B\xEC\xE3\xF1"
      "\xED\xF3\xFB\xB1\x8F\xBF\x19\xF7\xED\xEB\xE3\xB1\x8F\xC7\xEF\x61\xDB\x9D\x7F"
      "\xF8\xDB\xDB\xAB\x6C\x62\x89\x25\xD6\xD3\xDB\x7D\x62\x4B\xE7\x49\xC7\x47\xB8"
      "\x04\x3D\xFE\x66\xB7\x0F\x28\xBB\x73\x06\xAC\xA3\xEE\x4B\x2C\xB1\xC4\xBA\x2E"
      "\x56\x1B\xE3\xD2\x0D\xA7\x9B\x49\x81\x3C\x41\xA4\xDF\xA4\xF3\x9C\x71\x5F\x62"
      "\x89\x25\xD6\x7B\x62\xA5\x44\x94\x24\xAE\xE9\x78\x7C\x51\x8C\x5E\xE1\xDF\x12"
      "\x4B\x2C\xB1\xC4\xFA\xEB\xF7\xE3\x45\xA7\x1B\x23\x89\x6B\x4A\x62\xC9\xF9\xC5"
      "\x12\x4B\xAC\xFF\x85\x75\x54\x21\x4D\x12\xD7\x34\x28\x98\x12\x4E\xF2\x12\x78"
      "\xC9\x51\x07\xB1\xC4\x12\xAB\xC2\x3A\x63\x2C\xBF\x4D\x50\x49\x81\xFD\xF2\x1D"
      "\x1D\xB1\xC4\x12\xEB\xE9\x8D\x5C\x44\xDC\x41\x60\x6E\x5F\x08\x29\xE1\x24\x09"
      "\x2A\x79\x00\xED\x00\xA4\x58\x62\x89\x75\x5D\x2C\xD2\xD4\x24\xC5\x70\x3C\x0F"
      "\x28\x86\x49\x93\x22\x35\x44\x10\x56\xB8\x06\xD4\xEC\x10\x4B\x2C\xB1\xD6\x63"
      "\x81\x09\x66\xA4\x81\x4A\x02\x3C\x79\x00\x6D\xC1\xDC\x0E\xF8\x45\x38\xF2\x1F"
      "\x42\x2C\xB1\xC4\x5A\x8E\x45\x6E\x26\x0D\xD4\xA1\x26\x68\x08\xE4\x09\x85\x3C"
      "\x0C\x12\xBC\xDB\x24\x96\x20\x8A\x25\x96\x58\xEB\xB1\x52\x80\x8F\x45\x6C\x19"
      "\x50\x49\x02\x99\x2E\x1A\x4D\x8A\x23\x85\x37\x01\x05\x03\x04\x62\x89\x25\xD6"
      "\x05\xB0\x42\x32\x86\x0A\x63\x30\x28\xD8\xC2\x91\x17\x4B\xDB\xA0\x25\x83\x9A"
      "\x68\x82\x9C\x58\x62\x89\x75\x29\xAC\xB6\x51\x4A\x92\x43\x92\x4C\x92\xC1\x3F"
      "\x02\x81\x5E\x50\xE9\x61\x93\x89\xC2\x62\x89\x25\xD6\x7A\xAC\xB2\xA9\xD9\x16"
      "\xC3\x24\x18\x93\x05\x07\x71\x91\x3A\x08\xE4\x6D\x13\x37\xBE\x88\xC4\x12\x4B"
      "\xAC\xE5\x58\x64\x90\x8C\x04\xC5\x76\x81\x12\x19\x78\x43\x85\x31\x48\x2C\x67"
      "\x8A\xF9\x5D\xE0\x17\x4B\x2C\xB1\x96\x63\x91\x60\x4C\x2E\x82\x4C\xB4\x9D\x99"
      "\xF4\xD1\x36\x62\x51\x51\x0D\x1E\xF6\xEE\xB8\x58\x62\x89\xB5\x1C\x8B\xDC\x00"
      "\x59\xA0\xD4\x06\x4E\x52\xDC\x92\xA4\xB1\x2D\xF2\x49\x52\x1D\x93\x5E\xB1\xC4"
      "\x12\x6B\x39\xD6\xD9\x0B\x9D\xDA\x85\xE0\xA4\x09\x42\x9A\x17\xED\x07\x80\xC8"
      "\xF5\x88\x25\x96\x58\xD7\xC2\x3A\x63\xE1\x35\xF9\x28\xE2\xCC\x07\x31\x62\x33"
      "\x98\x2C\x68\x9A\x48\xBC\xC5\x12\x4B\xAC\x6B\x61\x4D\x2D\x1C\x07\x93\x59\x5B"
      "\x74\x32\x71\x36\x16\xE1\x65\x63\x95\x24\xC0\x62\x89\x25\xD6\x1B\x61\x1D\xB4"
      "\xA0\x89\x4C\xF6\x47\xCD\xD1\xF2\xFA\xC9\x43\x12\x4B\x2C\xB1\xDE\x08\x0B\x14"
      "\xB1\xED\x42\x24\x32\x69\xAD\xFE\x80\x46\xB9\x50\x5E\x2C\xB1\xC4\xBA\x2E\xD6"
      "\x4C\x21\x4D\x02\x39\xB9\x50\xD2\x00\x3E\x2A\x89\xAD\x9B\x14\x62\x89\x25\xD6"
      "\x72\xAC\xC3\xBE\x23\x08\x02\x2D\x69\x8E\x12\xA0\x76\xA2\x0A\x81\x9E\x79\xE9"
      "\x89\x25\x96\x58\xA7\x62\xFD\x02\xDB\x16\x2F\xA2\xD1\x6F\x37\xC3\x00\x00\x00"
      "\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";
  // The picture contains zero bytes, so the length has to come from the array, less its closing
  // NUL; building the string from the bare pointer would stop at the first zero.
  return std::string(kPng, sizeof kPng - 1);
}

namespace {

using onlinebanking::CFinTsMessage;
using onlinebanking::CFinTsParser;
using onlinebanking::CFinTsSegment;
using onlinebanking::FinTsEscape;
using onlinebanking::FinTsToWire;

// Empty parts keep their separators, which matters because FinTS components are found by position:
// "a", "" and "b" give "a::b".
std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// Whether the bank answering on this thread writes its texts in UTF-8, as
// some servers do, rather than ISO-8859-1.
thread_local bool t_utf8Texts = false;

// A return message "code::text[:parameter...]".
std::string Return(const std::string& code, const std::string& text,
                   const std::vector<std::string>& parameters = {}) {
  // The text is converted first and escaped afterwards, so that a delimiter inside it cannot split
  // the segment. With t_utf8Texts set, the UTF-8 of the source goes out unconverted.
  std::string out = code + "::" + FinTsEscape(t_utf8Texts ? text : FinTsToWire(text));
  for (const std::string& p : parameters) out += ":" + FinTsEscape(p);
  return out;
}

// Elements and components count from 1, and element 1 is the segment head. In
// "HNHBK:1:3+000000000345+300" the length is therefore element 2, component 1.
int Int(const CFinTsSegment& segment, int n, int k) {
  return static_cast<int>(segment.GetElement(n, k).GetInt());
}

std::string Text(const CFinTsSegment& segment, int n, int k) {
  return segment.GetElement(n, k).GetText();
}

// The id and the name go into the HITANS parameter data, while the ask text is sent with each
// challenge.
struct ProcedureNames {
  const char* id;
  const char* name;
  const char* ask;  // the challenge text
};

ProcedureNames NamesOf(int procedure) {
  switch (procedure) {
    case 942:
      return {"HHD1.4OPT", "chipTAN optisch", "Bitte geben Sie die TAN ein (Gerät)"};
    case 921:
      return {"MS1.0.0", "photoTAN", "Bitte scannen Sie die Grafik und geben Sie die TAN ein"};
    case 946:
      return {"pushTAN", "pushTAN",
              "Bitte prüfen Sie den Auftrag in Ihrer TAN-App und geben Sie die dort "
              "angezeigte TAN ein"};
    // Takes 944 and also any code without a case of its own.
    default:
      return {"mobileTAN", "smsTAN", "Bitte geben Sie die TAN ein (Gerät)"};
  }
}

// Challenge data: a flicker code for chipTAN optical, the photoTAN container
// (length and MIME type, length and picture) for photoTAN, nothing for the
// procedures whose TAN comes by another road (SMS, an app).
std::string ChallengeData(int procedure) {
  if (procedure == 921) {
    const std::string type = "image/png";
    const std::string png = FakePhotoTanPng();
    std::string data;
    // Each length is two bytes, high byte first: the nine characters of "image/png" give 0 and 9.
    // A length written this way can be at most 65535.
    data += static_cast<char>(type.size() >> 8);
    data += static_cast<char>(type.size() & 0xFF);
    data += type;
    data += static_cast<char>(png.size() >> 8);
    data += static_cast<char>(png.size() & 0xFF);
    return data + png;
  }
  // HHD 1.4: start code 87654321 with control byte 01, account and amount.
  if (procedure == 942) return "033880187654321101234567890071234,56";
  // An empty result makes AddChallenge leave the data element out altogether.
  return {};
}

}  // namespace

// Collects one answer before it is numbered. The global returns become the HIRMG segment, and the
// segments follow in the order in which they were added. A segment's reference is the number of
// the client's segment it answers; 0 stands for none and is left out of the head.
struct FakeFinTsBank::Answer {
  struct Segment {
    std::string id;
    int version;
    int reference;
    std::string body;
  };
  void Add(std::string id, int version, int reference, std::string body) {
    segments.push_back({std::move(id), version, reference, std::move(body)});
  }
  // Replaces the message-level returns instead of adding to them, because 9050 must come first:
  // Handle reads the front code to decide whether a login opened a dialog. Segments already added
  // stay in the answer.
  void Fail(const std::string& code, const std::string& text, int reference, int version = 2) {
    global = {Return("9050", "Die Nachricht enthält Fehler.")};
    Add("HIRMS", version, reference, Return(code, text));
  }
  // Accepted is the starting point, so a branch only sets this when it has something else to say.
  std::vector<std::string> global = {Return("0010", "Nachricht entgegengenommen.")};
  std::vector<Segment> segments;
};

int FakeFinTsBank::CountWith(std::string_view identifier) const {
  int count = 0;
  for (const FakeBankRequest& request : requests_) {
    for (const std::string& id : request.segments) {
      if (id == identifier) {
        ++count;
        // Counts messages, not segments: one that carries the identifier twice still counts once.
        break;
      }
    }
  }
  return count;
}

// Puts finished inner segments into the encrypted-message envelope. FinTS wants the total size at
// the very start, head included, so the other parts are built first and the head last.
std::string FakeFinTsBank::Wrap(const std::vector<std::string>& inner, int messageNumber) {
  std::string data;
  for (const std::string& segment : inner) data += segment;
  std::string work = "HNVSK:998:3+PIN:1+998+1+2::" + FinTsEscape(config_.systemId) +
                     "+1:20240101:120000+2:2:13:@8@";
  // Fills the eight binary bytes announced by "@8@". They are appended by count because a string
  // literal would end at its first zero byte.
  work.append(8, '\0');
  work += ":5:1+280:" + config_.bankCode + ":" + FinTsEscape(config_.userId) + ":V:0:0+0'";
  // The byte count lets the parser step over the inner segments without reading their delimiters
  // as its own.
  work += "HNVSD:999:1+@" + std::to_string(data.size()) + "@" + data + "'";
  // The outer segments 998 and 999 stand outside the count. The head is 1 and the inner segments
  // start at 2, so three inner ones take 2 to 4 and the trailer gets 5.
  const std::string end =
      "HNHBS:" + std::to_string(inner.size() + 2) + ":1+" + std::to_string(messageNumber) + "'";
  // The dialog id is escaped here because Handle builds it with delimiter characters in it.
  auto head = [&](size_t total) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "HNHBK:1:3+%012zu+300+", total);
    return std::string(buffer) + FinTsEscape(dialogId_) + "+" + std::to_string(messageNumber) +
           "+" + FinTsEscape(dialogId_) + ":" + std::to_string(messageNumber) + "'";
  };
  // The length field always has twelve digits, so a head made with a dummy total is as long as the
  // final one and can be used to measure it.
  const size_t headLength = head(1).size();
  return head(headLength + work.size() + end.size()) + work + end;
}

// Answers with a TAN question instead of a result. The new reference, REF1 for the first question,
// is what the client must send back with the TAN. A caller that withholds an answer stores it in
// the pending members after this call.
void FakeFinTsBank::AddChallenge(Answer& answer, int hktanNumber, int procedure) {
  ++tanQuestions_;
  pendingReference_ = "REF" + std::to_string(tanQuestions_);
  answer.global = {Return("3060", "Bitte beachten Sie die enthaltenen Warnungen/Hinweise.")};
  answer.Add("HIRMS", 2, hktanNumber,
             Return("0030", "Auftrag empfangen - Sicherheitsfreigabe erforderlich"));
  const std::string data = ChallengeData(procedure);
  std::string body =
      "4++" + pendingReference_ + "+" + FinTsEscape(FinTsToWire(NamesOf(procedure).ask));
  // The element exists only when there is data, sent as binary with its size because a picture may
  // contain delimiter bytes.
  if (!data.empty()) body += "+@" + std::to_string(data.size()) + "@" + data;
  answer.Add("HITAN", 6, hktanNumber, body);
}

// Adds the bank and user parameters which a successful login receives. The versions listed here
// have to match those in Announced, or the client is offered a segment that is then refused.
void FakeFinTsBank::AddParameterData(Answer& answer, int hkvvbNumber) {
  std::vector<std::string> allowed;
  for (int code : config_.procedures) allowed.push_back(std::to_string(code));
  // 999 stands for the one-step procedure, which works without a TAN.
  if (config_.allowOneStep) allowed.push_back("999");
  answer.Add("HIRMS", 2, hkvvbNumber,
             Return("3920", "Zugelassene Zwei-Schritt-Verfahren für den Benutzer.", allowed));
  answer.Add("HIRMS", 2, hkvvbNumber, Return("0020", "Der Auftrag wurde ausgeführt."));
  answer.Add("HIBPA", 3, hkvvbNumber, "78+280:" + config_.bankCode + "+Testbank+0+1+300+500");
  answer.Add("HIKOM", 4, hkvvbNumber, "280:" + config_.bankCode + "+1+3:fints?:?/?/bank.test");
  answer.Add("HIPINS", 1, hkvvbNumber,
             "1+1+0+" + std::to_string(config_.minPinLength) +
                 ":20:6:Benutzerkennung:Kunden-ID:HKKAZ:J:HKSAL:J:HKSPA:N:HKTAB:N:HKTAN:N");
  // Procedure groups in the layout of each HITANS version (FinTS PIN/TAN
  // formals): group size and the places of name, length, back name,
  // medium required and number of media.
  struct Layout {
    size_t size;
    int name, length, back, medium, count;
  };
  // The places are zero-based positions within one procedure group, and -1 marks a field the
  // version does not have. In the default layout the name is at 5 and the number of media at 20,
  // the last of 21 components.
  auto layoutOf = [](int version) -> Layout {
    switch (version) {
      case 1:
        return {11, 3, 4, 6, -1, -1};
      case 2:
        return {15, 3, 4, 6, -1, -1};
      case 3:
        return {18, 3, 4, 6, 16, 17};
      case 4:
      case 5:
        return {22, 5, 6, 8, 20, 21};
      default:
        return {21, 5, 6, 8, 18, 20};
    }
  };
  const std::string oneStep = config_.allowOneStep ? "J" : "N";
  for (int version : config_.tanVersions) {
    if (version >= 7) {
      // A version the client reads no procedures from.
      answer.Add("HITANS", version, hkvvbNumber, "1+1+1+" + oneStep + ":N:0:999:2:X:::Neu");
      continue;
    }
    const Layout layout = layoutOf(version);
    std::string groups;
    for (int code : config_.procedures) {
      // Version 1 knows only the first procedure; the others came later.
      if (version == 1 && code != config_.procedures.front()) continue;
      const ProcedureNames names = NamesOf(code);
      // The group is created at full size, so that fields left unset are still sent as empty
      // components. A shorter group would shift each procedure after it.
      std::vector<std::string> c(layout.size);
      c[0] = std::to_string(code);
      c[1] = "2";
      c[2] = names.id;
      c[layout.name] = FinTsEscape(FinTsToWire(names.name));
      c[layout.length] = "6";
      c[layout.back] = "TAN";
      // Place 0 holds the procedure code, so a test for greater than 0 is enough to skip the -1 of
      // a missing field.
      if (layout.medium > 0) c[layout.medium] = "2";
      if (layout.count > 0) c[layout.count] = std::to_string(config_.mediaAnnounced);
      // Each group begins with its own colon, since all of them continue the one element that
      // starts before the first group.
      groups += ":" + Join(c, ':');
    }
    // Version 1 has the bank signature's security profile before the groups.
    answer.Add("HITANS", version, hkvvbNumber,
               "1+1+1+" + oneStep + ":N:0" + (version == 1 ? ":0" : "") + groups);
  }
  for (int v : {5, 6, 7}) answer.Add("HIKAZS", v, hkvvbNumber, "1+1+1+90:N:N");
  for (int v : {5, 6, 7}) answer.Add("HISALS", v, hkvvbNumber, "1+1+1");
  answer.Add("HISPAS", 1, hkvvbNumber, "1+1+1+J:N:N:sepade?:xsd?:pain.001.001.03.xsd");
  answer.Add("HITABS", config_.hitabVersion, hkvvbNumber, "1+1+1");
  answer.Add("HIUPA", 4, hkvvbNumber, FinTsEscape(config_.userId) + "+3+0");
  // The account number gets blanks and zeros in front here, unlike in the balance answer, so the
  // client has to match differently written forms of the same account.
  answer.Add("HIUPD", 6, hkvvbNumber,
             "  00" + config_.accountNumber + "::280:" + config_.bankCode + "+" + config_.iban +
                 "+" + FinTsEscape(config_.userId) + "++EUR+Kunde");
  // A second account without an IBAN, and with a blank after its number.
  answer.Add("HIUPD", 6, hkvvbNumber, "987 ::280:" + config_.bankCode + "++user++EUR+Kunde");
  bpdGiven_ = true;
}

// Tells whether the bank offers this version of a segment. Identifiers it does not list pass,
// which lets signature segments through and leaves an unknown job to the 9120 answer in Business.
bool FakeFinTsBank::Announced(const CFinTsSegment& segment) const {
  const std::string& id = segment.identifier;
  const int v = segment.version;
  if (id == "HKKAZ" || id == "HKSAL") return v >= 5 && v <= 7;
  if (id == "HKSPA") return v == 1;
  if (id == "HKTAB") return v == config_.hitabVersion;
  if (id == "HKTAN") {
    return std::find(config_.tanVersions.begin(), config_.tanVersions.end(), v) !=
           config_.tanVersions.end();
  }
  return true;
}

// Waits out the configured delay and returns false if cancelled. Sleeping in slices of 5 ms keeps
// a long delay quick to cancel, and the steady clock is not affected by changes of the system
// time.
bool FakeFinTsBank::Stall(const std::atomic<bool>* cancel) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(config_.stallMs);
  while (std::chrono::steady_clock::now() < until) {
    if (cancel && cancel->load()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Asked once more after the loop, which does not run at all when the delay is 0.
  return !(cancel && cancel->load());
}

// Answers a login. The refusals are tried from top to bottom and the first that applies ends the
// method, so their order decides which code the client sees when several apply. Only a login that
// passes them all receives the parameter data.
void FakeFinTsBank::Init(const CFinTsMessage& inner, FakeBankRequest& request, Answer& answer) {
  const int hkidn = inner.FindSegment("HKIDN");
  const int hkvvbIndex = inner.FindSegment("HKVVB");
  const int hkvvb = inner.GetSegment(hkvvbIndex).number;
  const int hktanIndex = inner.FindSegment("HKTAN");
  const CFinTsSegment& hktan = inner.GetSegment(hktanIndex);
  const int itan = request.securityFunction;
  // Guards the use of hktan: without an HKTAN in the message the index is negative and the
  // reference stands for no segment of the client.
  const bool withTan = hktanIndex >= 0;
  // The customer id as the bank knows it; an unknown one is refused before
  // anything else, as the user id of the signature is.
  const std::string customer = config_.customerId.empty() ? config_.userId : config_.customerId;
  if (Text(inner.GetSegment(hkidn), 3, 1) != customer) {
    answer.Fail("9210", "Benutzerkennung oder Kunden-ID unbekannt.",
                inner.GetSegment(hkidn).number);
    return;
  }
  // A version of HKTAN the bank did not announce is refused, as any
  // segment's.
  if (withTan && !Announced(hktan)) {
    answer.Fail("9010", "Segmentversion wird nicht unterstützt.", hktan.number);
    return;
  }
  if (config_.requireProductId && Text(inner.GetSegment(hkvvbIndex), 5, 1).empty()) {
    answer.Fail("9078",
                "Produkt nicht registriert. Bitte verwenden Sie eine registrierte "
                "Produktbezeichnung.",
                hkvvb);
    return;
  }
  // The refusal comes with an HIKOM that names the new address; the URL is escaped because its
  // colon is a FinTS delimiter.
  if (!config_.redirectTo.empty()) {
    answer.Fail("9010", "Bitte nutzen Sie den neuen Server.", 0);
    answer.Add("HIKOM", 4, 0,
               "280:" + config_.bankCode + "+1+3:" + FinTsEscape(config_.redirectTo) + "::MIM:1");
    return;
  }
  // A client without a system id sends "0", which is not looked up among the stale ones, so it can
  // still ask for a new id.
  if (request.systemId != "0" && config_.staleSystemIds.count(request.systemId)) {
    answer.Fail("9210", "Kundensystem-ID ungültig.", inner.GetSegment(hkidn).number);
    return;
  }
  if (config_.forbiddenProcedures.count(itan)) {
    answer.Fail("9200", "Gewähltes Zwei-Schritt-Verfahren nicht zugelassen.", 2);
    // Segment 2 is the signature head, where the client states the procedure it chose.
    return;
  }
  if (config_.notScaOnce && itan == 999 && !notScaGiven_) {
    // Set before the refusal is sent, so that the same login succeeds when it is repeated.
    notScaGiven_ = true;
    answer.Fail("9315", "Client ist nicht SCA-fähig.", 2);
    return;
  }
  if (config_.wantsHktanWith999 && itan == 999 && !withTan) {
    answer.Fail("9110", "Falsche Segmentzusammenstellung.", 0);
    return;
  }
  if (config_.hktanRefusal && withTan) {
    answer.Fail(std::to_string(config_.hktanRefusal), "HKTAN nicht zulässig.", hktan.number);
    return;
  }
  if (config_.demandSca && !withTan) {
    answer.Fail(std::to_string(config_.demandSca), "Starke Kundenauthentifizierung notwendig.", 0);
    return;
  }
  // Only an HKTAN meant for the login itself needs a medium. Both the segment code and the medium
  // were filled in by Handle before this call.
  if (config_.mediumRequired && withTan && request.tanSegmentCode == "HKIDN" && itan != 999 &&
      request.tanMedium.empty()) {
    answer.Fail("9210", "TAN-Medium erforderlich.", hktan.number);
    return;
  }
  AddParameterData(answer, hkvvb);
  const int hksyn = inner.FindSegment("HKSYN");
  // The system id is handed out only when the login asks for it with HKSYN.
  if (hksyn >= 0) {
    answer.Add("HISYN", 4, inner.GetSegment(hksyn).number, FinTsEscape(config_.systemId));
  }
  if (config_.accessCode && config_.accessCodeOn == "HKIDN") {
    // Locked access as some banks report it: a warning under an accepted
    // message, with the parameter data and the customer system id.
    AddAccessCode(answer, inner.GetSegment(hkidn).number);
    return;
  }
  // One-step logins and logins without an HKTAN pass without a TAN question. For the others an
  // exemption is reported as 3076 in place of the challenge.
  if (config_.tanOnLogin && withTan && itan != 999) {
    if (config_.scaExempt) {
      answer.Add("HIRMS", 2, hktan.number,
                 Return("3076", "Starke Kundenauthentifizierung nicht notwendig."));
    } else {
      AddChallenge(answer, hktan.number, itan);
      // A login withholds no job result, and leftovers of an earlier order must not come out with
      // its TAN.
      pendingSegments_.clear();
    }
  }
}

// The lock code goes into HIRMS alone, while the message level carries the configured
// accessGlobal. A client that looks only at the message level does not see the lock.
void FakeFinTsBank::AddAccessCode(Answer& answer, int reference) {
  answer.global = {Return(config_.accessGlobal, config_.accessGlobal == "0020"
                                                    ? "Der Auftrag wurde ausgeführt."
                                                    : "Bitte beachten Sie die enthaltenen "
                                                      "Warnungen/Hinweise.")};
  answer.Add("HIRMS", 2, reference,
             Return(std::to_string(config_.accessCode),
                    config_.accessCode == 3938
                        ? "Ihr Zugang ist vorläufig gesperrt - Bitte PIN-Sperre aufheben."
                        : "Zugang vorläufig gesperrt."));
}

// Answers a message within an open dialog: its end, a submitted TAN or a job. A job that needs a
// TAN is worked out at once, but its result is kept in the pending members until the TAN message
// fetches it.
void FakeFinTsBank::Business(const CFinTsMessage& inner, FakeBankRequest& request, Answer& answer) {
  // Segment 0 is the signature head, so the job comes right after it.
  const CFinTsSegment& business = inner.GetSegment(1);
  const std::string id = business.identifier;
  const int hktanIndex = inner.FindSegment("HKTAN");
  const CFinTsSegment& hktan = inner.GetSegment(hktanIndex);
  if (id == "HKEND") {
    answer.global = {Return("0100", "Dialog beendet.")};
    // Handle marks the dialog as closed once this returns.
    dialogId_.clear();
    return;
  }
  // One segment in an unannounced version refuses the whole message, so no job in it is carried
  // out.
  for (const CFinTsSegment& segment : inner.segments) {
    if (!Announced(segment)) {
      answer.Fail("9010", "Segmentversion wird nicht unterstützt.", segment.number);
      return;
    }
  }
  // Process 2 submits a TAN for an earlier question; an HKTAN with another process is not handled
  // here.
  if (id == "HKTAN" && Int(business, 2, 1) == 2) {
    // HKTAN version 4 has the order reference in element 4, the others in element 6.
    const std::string reference = Text(business, business.version == 4 ? 4 : 6, 1);
    // carriedTan holds only for the configured TAN, so a missing one and a wrong one both end
    // here. This variant leaves the message level at 0010, and the refusal shows in HIRMS alone.
    if (!request.carriedTan && config_.wrongTanUnder0010) {
      answer.Add("HIRMS", 2, business.number, Return("9941", "TAN ungültig."));
    } else if (!request.carriedTan) {
      answer.Fail("9941", "TAN ungültig.", business.number);
    } else if (reference != pendingReference_) {
      answer.Fail("9999", "Auftragsreferenz unbekannt.", business.number);
    } else {
      // One HIRMS for the submitted order: its own result and what the
      // order's answer had to say.
      std::string returns = Return("0020", "Der Auftrag wurde ausgeführt.");
      for (const std::string& segment : pendingSegments_) {
        const size_t plus = segment.find('+');
        if (segment.starts_with("HIRMS")) {
          // The head is cut off and only the return is joined on: "HIRMS:0:2+3040::..." adds
          // "+3040::..." to the order's own 0020.
          returns += "+" + segment.substr(plus + 1);
        } else {
          answer.Add(segment.substr(0, segment.find(':')), 5, business.number,
                     segment.substr(plus + 1));
        }
      }
      answer.Add("HIRMS", 2, business.number, returns);
      if (!pendingGlobal_.empty()) answer.global = {pendingGlobal_};
    }
    // A withheld answer serves one attempt. It is dropped after a refusal too, so a later TAN does
    // not bring it.
    pendingSegments_.clear();
    pendingGlobal_.clear();
    return;
  }
  const int ref = business.number;
  if (config_.accessCode && config_.accessCodeOn == id) {
    // The lock comes with the answer to a job, under an accepted message.
    AddAccessCode(answer, ref);
    return;
  }
  if (id == "HKSAL") {
    // A failure of the job itself, reported as 9000 under a 9050; returning here also leaves out
    // the 3076 for the HKTAN.
    if (config_.technicalErrorOnBalance) {
      answer.global = {Return("9050", "Die Nachricht enthält Fehler.")};
      answer.Add("HIRMS", 2, ref, Return("9000", "Technischer Fehler, bitte später versuchen."));
      return;
    }
    answer.Add("HISAL", 5, ref,
               config_.accountNumber + "::280:" + config_.bankCode + "+Girokonto+EUR+" +
                   config_.balanceMark + ":" + config_.balanceAmount + ":EUR:20240131");
  } else if (id == "HKSPA") {
    if (config_.sepaNoEntries) {
      answer.global = {Return("3060", "Bitte beachten Sie die enthaltenen Warnungen/Hinweise.")};
      answer.Add("HIRMS", 2, ref, Return("3010", "Keine Einträge vorhanden."));
    } else {
      // Another account comes first, so a client that simply takes the first entry gets the wrong
      // IBAN. The switches vary the SEPA mark and the zeros before the account number.
      answer.Add("HISPA", 1, ref,
                 "N:DE99999:XBIC:55::280:" + config_.bankCode + "+" +
                     (config_.sepaAccount ? "J:" : "N:") + config_.iban + ":" + config_.bic + ":" +
                     (config_.hispaPadded ? "0000" : "") + config_.accountNumber +
                     "::280:" + config_.bankCode);
    }
  } else if (id == "HKTAB") {
    // A medium: class, status, (version 5: security function,) card number,
    // sequence number, card type, account (4 components), valid from and
    // until, list number, name.
    const size_t name = config_.hitabVersion == 5 ? 13 : 12;
    // The first element stands before the media, so an empty list of media still gives a valid
    // segment body.
    std::vector<std::string> elements = {"0"};
    for (const std::string& medium : config_.media) {
      std::vector<std::string> c(name + 1);
      c[0] = "G";
      c[1] = "1";
      c[name] = FinTsEscape(FinTsToWire(medium));
      elements.push_back(Join(c, ':'));
    }
    answer.Add("HITAB", config_.hitabVersion, ref, Join(elements, '+'));
  } else if (id == "HKKAZ") {
    const std::string& token = request.continuation;
    // Reads back the token made further down: "PAGE1" without its first four characters is page 1,
    // and no token means page 0. Anything that is not PAGE and a number makes substr or stoul
    // throw.
    const size_t page = token.empty() ? 0 : static_cast<size_t>(std::stoul(token.substr(4)));
    std::vector<std::string> segments;
    std::string global;
    if (config_.statementsWithoutHikaz) {
      segments.push_back("HIRMS:0:2+" + Return("0020", "Der Auftrag wurde ausgeführt."));
    } else if (page < config_.statementPages.size()) {
      const std::string& data = config_.statementPages[page];
      // Kept as text with 0 for the segment number, because the result may have to wait for a TAN
      // and Handle numbers what is finally sent.
      segments.push_back("HIKAZ:0:5+@" + std::to_string(data.size()) + "@" + data);
    } else {
      global = Return("3060", "Bitte beachten Sie die enthaltenen Warnungen/Hinweise.");
      segments.push_back("HIRMS:0:2+" + Return("3010", "Keine Umsätze gefunden."));
    }
    // With two pages, page 0 is followed by the token PAGE1 and page 1 ends the list. With
    // repeatContinuation the same token comes back each time, which shows whether a client stops
    // by itself.
    const bool further = page + 1 < config_.statementPages.size() || config_.repeatContinuation;
    if (further && !config_.statementsWithoutHikaz) {
      // Under pagingUnder0010 the message level stays at 0010 and only the 3040 in HIRMS tells of
      // further pages.
      if (!config_.pagingUnder0010) {
        global = Return("3060", "Bitte beachten Sie die enthaltenen Warnungen/Hinweise.");
      }
      const std::string next = config_.repeatContinuation ? "1" : std::to_string(page + 1);
      segments.push_back("HIRMS:0:2+" +
                         Return("3040", "Es liegen weitere Informationen vor.", {"PAGE" + next}));
    }
    // Asks once per dialog, as Handle resets the flag at each login, so the following pages come
    // without another TAN. A message without HKTAN is answered directly.
    if (config_.tanOnStatements && !statementsTanGiven_ && hktanIndex >= 0) {
      statementsTanGiven_ = true;
      AddChallenge(answer, hktan.number, request.securityFunction);
      // Stored only after the question was made; the TAN message then delivers this page together
      // with its message-level return.
      pendingSegments_ = segments;
      pendingGlobal_ = global;
      return;
    }
    if (!global.empty()) answer.global = {global};
    // Takes the stored text apart again: the identifier up to the colon, the body after the first
    // plus. Only the HIKAZ segments have version 5 here.
    for (const std::string& segment : segments) {
      answer.Add(segment.substr(0, segment.find(':')), segment.starts_with("HIKAZ") ? 5 : 2, ref,
                 segment.substr(segment.find('+') + 1));
    }
  } else {
    answer.Fail("9120", "Geschäftsvorfall nicht unterstützt.", ref);
  }
  // Tells the client that the HKTAN sent along with the job needs no TAN. Statements are left out,
  // since they may have been answered with a challenge.
  if (hktanIndex >= 0 && id != "HKKAZ") {
    answer.Add("HIRMS", 2, hktan.number,
               Return("3076", "Keine starke Authentifizierung notwendig."));
  }
}

// Takes one complete message and returns the complete answer. Mistakes in the form of the message
// are noted in problems_ and mostly do not stop the work, so a test sees them all at the end. What
// the bank refuses is decided further down, after the request has been recorded.
std::string FakeFinTsBank::Handle(std::string_view message) {
  // Must come before the first Return, which reads this flag to choose the encoding.
  t_utf8Texts = config_.utf8Texts;
  FakeBankRequest request;
  auto problem = [&](const std::string& text) { problems_.push_back(text); };
  CFinTsMessage outer;
  CFinTsParser parser(message);
  parser.ParseMessage(outer);
  const CFinTsSegment& head = outer.GetSegment(0);
  // A message needs at least its head, HNVSK, HNVSD and the trailer. Anything less is answered at
  // once and does not appear among the requests.
  if (outer.Count() < 4 || head.identifier != "HNHBK") {
    problem("message does not start with HNHBK");
    return Wrap({"HIRMG:2:2+" + Return("9010", "Nachricht nicht lesbar.") + "'"}, 0);
  }
  const std::string length = Text(head, 2, 1);
  // The size test comes first, so only a text of twelve characters is converted. Going through a
  // number drops the padding: 000000000345 matches a message of 345 bytes.
  if (length.size() != 12 ||
      std::to_string(message.size()) != std::to_string(std::stoull(length))) {
    problem("HNHBK length " + length + " for " + std::to_string(message.size()) + " bytes");
  }
  request.dialogId = Text(head, 4, 1);
  request.messageNumber = Int(head, 5, 1);
  const CFinTsSegment& hnvsk = outer.GetSegment(1);
  const CFinTsSegment& hnvsd = outer.GetSegment(2);
  const CFinTsSegment& hnhbs = outer.GetSegment(outer.Count() - 1);
  if (head.number != 1 || hnvsk.identifier != "HNVSK" || hnvsk.number != 998 ||
      hnvsd.identifier != "HNVSD" || hnvsd.number != 999 || hnhbs.identifier != "HNHBS") {
    problem("envelope segments out of order");
  }
  if (Int(hnhbs, 2, 1) != request.messageNumber) problem("HNHBS message number");
  CFinTsMessage inner;
  // The inner segments travel as the binary content of HNVSD and need a parser of their own.
  CFinTsParser innerParser(hnvsd.GetElement(2, 1).data);
  innerParser.ParseMessage(inner);
  if (innerParser.StoppedEarly()) problem("inner message damaged");
  for (int i = 0; i < inner.Count(); ++i) {
    request.segments.push_back(inner.GetSegment(i).identifier);
    // The message head is number 1, so the inner segment with index 0 must carry number 2.
    if (inner.GetSegment(i).number != i + 2)
      problem("segment number of " + request.segments.back());
  }
  if (hnhbs.number != inner.Count() + 2) problem("HNHBS segment number");
  const CFinTsSegment& hnshk = inner.GetSegment(0);
  const CFinTsSegment& hnsha = inner.GetSegment(inner.Count() - 1);
  if (hnshk.identifier != "HNSHK" || hnsha.identifier != "HNSHA") problem("signature missing");
  // Version 4 of the signature head has the security profile as an additional element 2, which
  // moves the function from 2 to 3 and the user id from 11 to 12.
  const bool v4 = hnshk.version == 4;
  request.securityFunction = Int(hnshk, v4 ? 3 : 2, 1);
  // The profile version must agree with the procedure: 1 for the one-step 999, 2 for the two-step
  // ones.
  if (v4 && Int(hnshk, 2, 2) != (request.securityFunction == 999 ? 1 : 2)) {
    problem("HNSHK security profile");
  }
  if (hnvsk.version == 3 && Int(hnvsk, 2, 2) != (request.securityFunction == 999 ? 1 : 2)) {
    problem("HNVSK profile");
  }
  if (Text(hnshk, v4 ? 12 : 11, 3) != config_.userId) {
    problem("user id in HNSHK: " + Text(hnshk, v4 ? 12 : 11, 3));
  }
  const std::string pin = Text(hnsha, 4, 1);
  // True only if the TAN is the configured one; a wrong TAN looks the same as none from here on.
  request.carriedTan = hnsha.HasElement(4, 2) && Text(hnsha, 4, 2) == config_.tan;
  const int hkidn = inner.FindSegment("HKIDN");
  bool wrongNumber = false;
  // A second dialog of the user beside the open one.
  const bool parallel = hkidn >= 0 && dialogOpen_;
  if (hkidn >= 0) {
    // A new login while a dialog is open means the client never ended the old one.
    if (dialogOpen_) ++unended_;
    dialogOpen_ = false;
    request.systemId = Text(inner.GetSegment(hkidn), 4, 1);
    if (request.messageNumber != 1) problem("initialisation is not message 1");
    if (request.dialogId != "0") problem("initialisation with dialog id " + request.dialogId);
    // The id contains the FinTS delimiters and the escape character on purpose: a client that does
    // not escape it when sending it back fails the comparison below.
    dialogId_ = "DIALOG" + std::to_string(++dialogs_) + "?+:'@";
    // The login is message 1, so the dialog goes on with 2.
    nextMessage_ = 2;
    statementsTanGiven_ = false;
  } else {
    if (request.dialogId != dialogId_) problem("dialog id " + request.dialogId + " not echoed");
    if (request.messageNumber != nextMessage_) {
      problem("message number " + std::to_string(request.messageNumber) + ", expected " +
              std::to_string(nextMessage_));
      wrongNumber = true;
    }
    ++nextMessage_;
  }
  const int hktan = inner.FindSegment("HKTAN");
  if (hktan >= 0) request.tanVersion = inner.GetSegment(hktan).version;
  // Only process 4 names the segment to be approved and the medium; with other processes both stay
  // empty in the record.
  if (hktan >= 0 && Int(inner.GetSegment(hktan), 2, 1) == 4) {
    const CFinTsSegment& segment = inner.GetSegment(hktan);
    request.tanSegmentCode = Text(segment, 3, 1);
    request.tanMedium = Text(segment,
                             segment.version == 4   ? 11
                             : segment.version == 5 ? 13
                                                    : 12,
                             1);
  }
  const int hkkaz = inner.FindSegment("HKKAZ");
  if (hkkaz >= 0) {
    const CFinTsSegment& segment = inner.GetSegment(hkkaz);
    request.hkkazVersion = segment.version;
    request.fromDate = Text(segment, segment.version == 4 ? 4 : 4, 1);
    request.continuation = Text(segment, segment.version == 4 ? 7 : 7, 1);
  }
  // Recorded before the PIN and the dialog are checked, so that refused messages are counted too.
  requests_.push_back(request);

  Answer answer;
  const bool knownUser = Text(hnshk, v4 ? 12 : 11, 3) == config_.userId;
  if (!knownUser) {
    // A bank checks no PIN of a user it does not know.
    answer.Fail("9210", "Benutzerkennung oder Kunden-ID unbekannt.", 2);
  } else if (pin != config_.pin) {
    answer.Fail("9942", "PIN falsch.", 0);
  } else if (parallel && config_.refuseParallelDialogs) {
    answer.Fail("9010", "Es ist bereits ein Dialog dieses Benutzers offen.", 0);
  } else if (wrongNumber) {
    // The bank ends a dialog whose messages come out of order.
    answer.global = {Return("9800", "Dialog abgebrochen - Nachrichtennummer ungültig.")};
    dialogOpen_ = false;
  } else if (hkidn >= 0) {
    Init(inner, request, answer);
    // atoi stops at the first colon: "3060::..." gives 3060 and leaves the dialog open, while 9050
    // from Fail keeps it closed.
    dialogOpen_ = std::atoi(answer.global.front().c_str()) < 9000;
  } else {
    Business(inner, request, answer);
    if (request.segments.size() > 1 && request.segments[1] == "HKEND") dialogOpen_ = false;
  }
  std::vector<std::string> segments = {"HIRMG:2:2+" + Join(answer.global, '+') + "'"};
  // HIRMG has taken number 2, so the collected segments start at 3.
  int number = 3;
  for (const Answer::Segment& s : answer.segments) {
    segments.push_back(s.id + ":" + std::to_string(number++) + ":" + std::to_string(s.version) +
                       (s.reference > 0 ? ":" + std::to_string(s.reference) : "") + "+" + s.body +
                       "'");
  }
  return Wrap(segments, request.messageNumber);
}

FakeFinTsBank* FakeBankNetwork::Find(const std::string& url) const {
  const auto it = banks_.find(url);
  // The URL has to match exactly; an unknown one gives null, which the transport treats as a
  // missing server.
  return it == banks_.end() ? nullptr : it->second;
}

namespace {

// Connects a client to the bank registered under a URL without any network. The order is Open,
// Connect, then Post. It keeps a reference to the network, which therefore has to outlive it.
class FakeTransport : public onlinebanking::IFinTsTransport {
 public:
  explicit FakeTransport(FakeBankNetwork& network) : network_(network) {}
  bool Open() override {
    open_ = true;
    return true;
  }
  bool Connect(const std::string& url) override {
    if (!open_) return false;
    network_.connects.push_back(url);
    bank_ = network_.Find(url);
    noServer_ = bank_ == nullptr;
    return true;  // as over HTTPS, a missing server shows when posting
  }
  // Fails without a bank or when the delay is cancelled, and then leaves the answer as it was.
  bool Post(std::string_view request, std::string& answer) override {
    if (!bank_) return false;
    if (!bank_->Stall(network_.cancel)) return false;
    // The wire form both ways, as the HTTPS transport sends it.
    const std::string body = onlinebanking::EncodeFinTsBody(request);
    answer = onlinebanking::DecodeFinTsBody(
        onlinebanking::EncodeFinTsBody(bank_->Handle(onlinebanking::DecodeFinTsBody(body))));
    return true;
  }
  // noServer_ is kept, so the reason for a failed post can still be asked for after disconnecting.
  void Disconnect() override { bank_ = nullptr; }
  void Close() override {
    bank_ = nullptr;
    open_ = false;
  }
  bool LastPostFoundNoServer() const override { return noServer_; }

 private:
  FakeBankNetwork& network_;
  FakeFinTsBank* bank_ = nullptr;
  bool open_ = false;
  bool noServer_ = false;
};

}  // namespace

std::unique_ptr<onlinebanking::IFinTsTransport> FakeBankNetwork::NewTransport() {
  return std::make_unique<FakeTransport>(*this);
}

std::string FakeBankHttpBody(FakeFinTsBank& bank, std::string_view body) {
  // Nothing can cancel the delay here, so the call blocks for the whole of stallMs.
  bank.Stall(nullptr);
  return onlinebanking::EncodeFinTsBody(bank.Handle(onlinebanking::DecodeFinTsBody(body)));
}

// Wraps ready-made inner segments without a bank object. Dialog id, user and message number are
// fixed, and only the two lengths follow the content.
std::string FakeBankAnswer(const std::string& inner) {
  const std::string work = "HNVSK:998:3+PIN:1+998+1+2::0+1:20240101:120000+2:2:13:@8@" +
                           std::string(8, '\0') + ":5:1+280:12345678:user1:V:0:0+0'HNVSD:999:1+@" +
                           std::to_string(inner.size()) + "@" + inner + "'";
  const std::string end = "HNHBS:5:1+1'";
  const std::string tail = "+300+DLG+1+DLG:1'";
  // Adds twelve for the length field itself, which counts towards the total it states.
  const size_t total =
      std::string("HNHBK:1:3+").size() + 12 + tail.size() + work.size() + end.size();
  char length[16];
  std::snprintf(length, sizeof length, "%012zu", total);
  return "HNHBK:1:3+" + std::string(length) + tail + work + end;
}

// Builds a statement with a single booking. The sign turns into C or D and the amount is written
// without it: -1234 becomes "D12,34". The day must have two digits, as it is appended directly to
// year and month.
std::string FakeMt940(int statementNumber, const std::string& day, int amountCents,
                      const std::string& name, const std::string& purpose) {
  const bool credit = amountCents >= 0;
  // Made positive before it is split, since -1234 % 100 would give -34 and put a second sign into
  // the amount.
  const int cents = credit ? amountCents : -amountCents;
  char amount[32];
  std::snprintf(amount, sizeof amount, "%d,%02d", cents / 100, cents % 100);
  const std::string n = std::to_string(statementNumber);
  return ":20:STARTUMS\r\n:25:12345678/1234567890\r\n:28C:" + n + "/1\r\n:60F:C2401" + day +
         "EUR1000,00\r\n:61:2401" + day + (credit ? "C" : "D") + amount +
         "NMSCNONREF\r\n:86:105?00UEBERWEISUNG?20" + FinTsToWire(purpose) +
         "?30TESTDEFFXXX?31DE001234?32" + FinTsToWire(name) + "\r\n:62F:C2401" + day +
         "EUR1000,00\r\n-\r\n";
}

}  // namespace taldor::test
