/*
 * Reads the bank's answers and puts the outcome into the variable table, where the client and the
 * request builders pick it up. Evaluate does the shared part: it unwraps and parses the message,
 * clears the flags of the previous answer and turns return codes into variables. The job methods
 * call it first and then read the segment they expect, found by the number the builder recorded.
 * ReadJobReturns needs that order, because it fills "auftragsfehler" only while it is empty.
 * Outside EvaluateTanMedia a refused message (9000 and above) still returns true, with the reason
 * in the table.
 */
#include "onlinebanking/fints/fints_response.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "onlinebanking/fints/fints_message.h"

namespace onlinebanking {
namespace {

// Folds ASCII letters without regard to the locale. Bytes from 128 up stay as they are, so umlauts
// need separate care in EvaluateReturn.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// Data element numbers of the return messages of HIRMG and HIRMS.
constexpr int kFirstReturn = 2;
constexpr int kLastReturn = 19;

// Turns one return message into flags. Component 1 is the code, 3 the wording and 4 onwards the
// parameters. The order of the tests matters: codes handled before the `refersToTan` block mean
// the same wherever they stand, while 9110 depends on the segment it refers to.
void EvaluateReturn(const CFinTsSegment& segment, int element, CFinTsVariables& vars) {
  const int64_t code = segment.GetElement(element, 1).GetInt();
  // The wording is compared in lower case; an upper-case umlaut of the
  // wire (0xDC) is folded like its small letter (0xFC).
  std::string text = Lower(segment.GetElement(element, 3).GetText());
  for (char& c : text) {
    if (static_cast<unsigned char>(c) == 0xDC) c = static_cast<char>(0xFC);
  }
  const int64_t hktan = vars.Int("hktan");
  // The reference must be above 0, otherwise a message without a reference would match while
  // "hktan" is still 0.
  const bool refersToTan = segment.reference > 0 && segment.reference == hktan;
  // The list of TAN procedures open to the user. The current one gets a flag under its own number,
  // and the first other one becomes "newitan". With "itan" 921 and the parameters 910, 921, 922
  // this gives "newitan" 910, "921" set to 1 and "3920" as "910,921,922". The first value outside
  // 900 to 999 ends the list.
  if (code == 3920) {
    std::vector<std::string> codes;
    vars.Set("newitan", "");
    const int64_t itan = vars.Int("itan");
    for (int k = 4; k <= 13 && segment.HasElement(element, k); ++k) {
      const int64_t procedure = segment.GetElement(element, k).GetInt();
      if (procedure < 900 || procedure > 999) break;
      if (procedure == itan) {
        vars.SetInt(vars.Text("itan"), 1);
      } else {
        const int64_t current = vars.Int("newitan");
        if (current < 900 || current > 999) vars.SetInt("newitan", procedure);
      }
      codes.push_back(std::to_string(procedure));
    }
    vars.Set("3920", Join(codes, ","));
    return;
  }
  if (code == 9210) {
    // ISO-8859-1 as FinTS has it, UTF-8 as some servers send it.
    const bool invalid = Contains(text, "ung\xfcltig") || Contains(text, "ungueltig") ||
                         Contains(text, "ung\xc3\xbcltig") || Contains(text, "ung\xc3\x9cltig");
    // The code alone is too general, so the wording has to say that an id is invalid before the
    // flag is set.
    if (invalid && Contains(text, "id")) {
      vars.SetInt("9210", 1);
    }
    if (refersToTan && Contains(text, "tan-medium") && Contains(text, "erforderlich")) {
      vars.SetInt("9210_medium", 1);
    }
    return;
  }
  if (code == 30) {
    vars.SetInt("tanerforderlich", 1);
    return;
  }
  if (code == 3076) {
    vars.SetInt("tanerforderlich", 0);
    return;
  }
  if (code == 3075 || code == 9075) {
    vars.SetInt("9075", 1);
    return;
  }
  // Return messages about the TAN segment end here, so a 9110 for it counts as a TAN failure
  // ("9180") and does not reach the one-step check below.
  if (refersToTan) {
    if (code == 9010 || code == 9110 || code == 9180) vars.SetInt("9180", 1);
    return;
  }
  if (code == 9110) {
    // The bank wants an HKTAN even with the one-step procedure. "psd999" makes AddTanSegment
    // include it in later requests.
    if (vars.Int("itan") == 999 && Contains(text, "falsche") &&
        Contains(text, "segmentzusammenstellung")) {
      vars.SetInt("psd999", 1);
    }
    return;
  }
  // Segment 2 is the signature header, ahead of the first business segment 3, so these messages
  // concern the chosen security procedure or the client and not a job.
  if (segment.reference == 2) {
    if (code == 9200 && Contains(text, "zwei-schritt-verfahren nicht")) vars.SetInt("9200", 1);
    if (code == 9315 && Contains(text, "client ist nicht sca")) vars.SetInt("9075", 1);
  }
}

std::string ReturnText(const CFinTsSegment& segment, int element) {
  return segment.GetElement(element, 1).GetText() + "," + segment.GetElement(element, 3).GetText();
}

// "%04d,text" of a return message, as the client lists the bank's messages.
std::string ListedReturn(const CFinTsSegment& segment, int element) {
  char line[16];
  // The remainder leaves at most five digits, which fit into the buffer with sign, comma and
  // terminator. Code 20 becomes "0020,".
  std::snprintf(line, sizeof line, "%04lld,",
                static_cast<long long>(segment.GetElement(element, 1).GetInt() % 100000));
  return line + segment.GetElement(element, 3).GetText();
}

// Codes by which banks lock or refuse the access itself (wrong PIN, PIN or
// access locked). Banks send some of them as warnings under a message-level
// 0020 or 3060; whatever the level, the dialog has failed.
bool IsAccessCode(int64_t code) {
  switch (code) {
    case 3931:  // access temporarily locked
    case 3938:  // access temporarily locked, PIN lock to be lifted
    case 9930:  // access locked
    case 9931:  // locked after too many failed attempts
    case 9938:  // access locked
    case 9942:  // PIN wrong
      return true;
    default:
      return false;
  }
}

// A refusal that names the product registration (banks refuse clients
// without a registered product id in these words).
bool NamesProductRegistration(int64_t code, std::string text) {
  if (code < 9000) return false;
  text = Lower(text);
  if (Contains(text, "produkt")) return true;
  return Contains(text, "registrier") &&
         (Contains(text, "software") || Contains(text, "client") || Contains(text, "anwendung"));
}

// The layout of the procedure groups in HITANS data element 5 by version.
struct TanLayout {
  // `start` is the component of the first group and `step` the width of a group; the rest are
  // offsets from the first component of a group, -1 where the version has no such field. In
  // version 6 the first group begins at component 4, its name is component 9 and the next group
  // begins at 25.
  int start, step, id, name, length, back, medium, count;
};

TanLayout LayoutOf(int version) {
  switch (version) {
    case 1:
      return {5, 11, 2, 3, 4, 6, -1, -1};
    case 2:
      return {4, 15, 2, 3, 4, 6, -1, -1};
    case 3:
      return {4, 18, 2, 3, 4, 6, 16, 17};
    case 4:
    case 5:
      return {4, 22, 2, 5, 6, 8, 20, 21};
    case 6:
      return {4, 21, 2, 5, 6, 8, 18, 20};
    default:
      return {4, 12, 2, 5, 6, 8, 18, 20};
  }
}

// Strips leading blanks, then leading zeros, then trailing blanks: "  00012 " becomes "12". Text
// of nothing but blanks or zeros becomes empty, and EvaluateSepaInfo does not match by an empty
// account number.
std::string TrimAccount(std::string text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text.erase(0, first);
  first = text.find_first_not_of('0');
  text.erase(0, first == std::string::npos ? text.size() : first);
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// What the bank said about one job: the return messages of the HIRMS
// segments that refer to the job's request segment `job` or to the TAN
// segment that went with it (or, in the answer to a TAN, carried it). The
// first refusal (9000 and above) becomes "auftragsfehler", whatever the
// message-level code was.
struct JobReturns {
  std::string continuation;  // parameter of 3040
  bool noEntries = false;    // 3010
};

JobReturns ReadJobReturns(const CFinTsMessage& message, int job, CFinTsVariables& vars) {
  JobReturns result;
  const int64_t hktan = vars.Int("hktan");
  for (const CFinTsSegment& segment : message.segments) {
    const std::string id = FinTsUpper(segment.identifier);
    // The reference must be above 0 so that a job number or "hktan" of 0 matches nothing.
    // EvaluateInit uses this: it passes job 0 and thereby reads the messages about the TAN segment
    // alone.
    const bool own = id == "HIRMS" && segment.reference > 0 &&
                     (segment.reference == job || segment.reference == hktan);
    // HIRMG is let through for code 3010 only; continuation points and refusals are taken from the
    // job's own HIRMS.
    if (!own && id != "HIRMG") continue;
    for (int e = kFirstReturn; e <= kLastReturn && segment.HasElement(e, 1); ++e) {
      const int64_t code = segment.GetElement(e, 1).GetInt();
      if (code == 3010) result.noEntries = true;
      if (!own) continue;
      if (code == 3040 && result.continuation.empty()) {
        result.continuation = segment.GetElement(e, 4).GetText();
      }
      // The first refusal wins. Evaluate has emptied the variable before, so a value found here
      // comes from this answer.
      if (code >= 9000 && vars.Text("auftragsfehler").empty()) {
        vars.Set("auftragsfehler", ListedReturn(segment, e));
      }
    }
  }
  return result;
}

// True when the answer's verdict is already a failure the client reports
// from the bank's messages: a refused message or a locked access.
bool AnswerRefused(CFinTsVariables& vars) {
  // "hirmg" holds "code,text", so this relies on Int reading the number at its front.
  return vars.Int("hirmg") >= 9000 || !vars.Text("zugang").empty();
}

}  // namespace

// False means that the answer could not be read: no envelope, too many segments or no HIRMG. A
// refusal by the bank returns true and shows in "hirmg", "zugang" and the listed messages. The
// table's flags are reset only once HIRMG is found, so after a false result they may still
// describe an earlier answer.
bool CFinTsResponse::Evaluate(std::string_view answer, CFinTsMessage& message,
                              CFinTsVariables& vars) {
  std::string inner;
  if (!UnwrapFinTsAnswer(answer, vars, inner)) return false;
  CFinTsParser parser(inner);
  if (!parser.ParseMessage(message)) return false;
  const int first = message.FindSegment("HIRMG");
  if (first < 0) return false;
  const CFinTsSegment& hirmg = message.GetSegment(first);
  vars.Set("hirmg", ReturnText(hirmg, kFirstReturn));
  // A refusal may stand behind a harmless first code. With 0010 followed by 9050, "hirmg" becomes
  // the 9050 entry, so that later tests against 9000 see the failure.
  if (hirmg.GetElement(kFirstReturn, 1).GetInt() < 9000) {
    for (int e = kFirstReturn + 1; e <= kLastReturn && hirmg.HasElement(e, 1); ++e) {
      if (hirmg.GetElement(e, 1).GetInt() >= 9000) {
        vars.Set("hirmg", ReturnText(hirmg, e));
        break;
      }
    }
  }
  // These describe a single answer and must not carry over. "psd999" is not among them, so what
  // the bank taught about HKTAN still holds for the next request.
  for (const char* flag :
       {"tanerforderlich", "tanprozess", "9180", "9200", "9210", "9210_medium"}) {
    vars.SetInt(flag, 0);
  }
  for (const char* text : {"referenz", "challenge", "challenge_uc", "zugang", "auftragsfehler"}) {
    vars.Set(text, "");
  }
  vars.SetInt("produktfehler", 0);
  // This pass covers the whole message before the job methods look at it. EvaluateInit depends on
  // that, since its HITANS handling needs the "newitan" that a 3920 may have set.
  for (const CFinTsSegment& segment : message.segments) {
    const std::string id = FinTsUpper(segment.identifier);
    if (id == "HIRMS" || id == "HIRMG") {
      for (int e = kFirstReturn; e <= kLastReturn && segment.HasElement(e, 1); ++e) {
        EvaluateReturn(segment, e, vars);
        const int64_t code = segment.GetElement(e, 1).GetInt();
        // Only the first access code is kept, as the reason shown for the locked or refused
        // access.
        if (IsAccessCode(code) && vars.Text("zugang").empty()) {
          vars.Set("zugang", ListedReturn(segment, e));
        }
        if (NamesProductRegistration(code, segment.GetElement(e, 3).GetText())) {
          vars.SetInt("produktfehler", 1);
        }
      }
    } else if (id == "HITAN") {
      vars.Set("tanprozess", segment.GetElement(2, 1).GetText());
      vars.Set("referenz", segment.GetElement(4, 1).GetText());
      vars.Set("challenge", segment.GetElement(5, 1).GetText());
      // Element 6 is stored as Base64, which keeps binary challenge data usable as text in the
      // table and in the protocol.
      vars.Set("challenge_uc",
               segment.HasElement(6, 1) ? segment.GetElement(6, 1).GetBase64() : std::string());
    }
  }
  if (vars.Int("tanprozess") == 2 && vars.protocol) {
    vars.protocol->Text("\n\nChallangeUC: " + vars.Text("challenge_uc") + "\n\n");
  }
  // The bank's messages the user sees: all of them when the message was
  // refused; otherwise every refusal of a single segment (9000 and above)
  // and every access code, whatever the message-level code says.
  const bool refused = vars.Int("hirmg") >= 9000;
  int count = 0;
  // Adds the listed messages of one segment as "hirms0", "hirms1" and so on, 99 at most. HIRMG is
  // collected first, so the message-level codes lead the list.
  auto collect = [&](const CFinTsSegment& segment) {
    for (int e = kFirstReturn; e <= kLastReturn && segment.HasElement(e, 1) && count < 99; ++e) {
      const int64_t code = segment.GetElement(e, 1).GetInt();
      if (!refused && code < 9000 && !IsAccessCode(code)) continue;
      vars.Set("hirms" + std::to_string(count++), ListedReturn(segment, e));
    }
  };
  collect(hirmg);
  for (const CFinTsSegment& segment : message.segments) {
    if (FinTsUpper(segment.identifier) == "HIRMS") collect(segment);
  }
  // Readers must stop at this count: higher "hirms" entries are not cleared and may stem from an
  // earlier, longer answer.
  vars.SetInt("hirmscount", count);
  if (refused) {
    // The communication data of HIKOM are looked at only when the message was refused.
    const int hikom = message.FindSegment("HIKOM");
    if (hikom >= 0 && message.GetSegment(hikom).GetElement(4, 1).GetInt() == 3) {
      vars.Set("hikom", message.GetSegment(hikom).GetElement(4, 2).GetText());
    }
  }
  return true;
}

bool CFinTsResponse::EvaluateEnd(std::string_view answer, CFinTsVariables& vars) {
  CFinTsMessage message;
  return Evaluate(answer, message, vars);
}

void CFinTsResponse::ReadTanProcedure(const CFinTsSegment& hitans, int g, CFinTsVariables& vars) {
  const TanLayout layout = LayoutOf(hitans.version);
  // The procedure's number is part of the variable names: the name of procedure 921 is stored as
  // "hitans921_name".
  const std::string prefix = "hitans" + std::to_string(hitans.GetElement(5, g).GetInt());
  auto text = [&](int offset, const char* fallback) {
    // The fallback applies when the component is absent from the segment. One that is present but
    // empty is stored as it is.
    if (offset < 0 || !hitans.HasElement(5, g + offset)) return std::string(fallback);
    return hitans.GetElement(5, g + offset).GetText();
  };
  auto number = [&](int offset, int64_t fallback) {
    if (offset < 0 || !hitans.HasElement(5, g + offset)) return fallback;
    return hitans.GetElement(5, g + offset).GetInt();
  };
  vars.Set(prefix + "_id", text(layout.id, ""));
  vars.Set(prefix + "_name", text(layout.name, ""));
  // A TAN length of 6 is assumed when the segment does not give one.
  vars.SetInt(prefix + "_len", number(layout.length, 6));
  vars.Set(prefix + "_backname", text(layout.back, "TAN"));
  vars.SetInt(prefix + "_mediumerforderlich", number(layout.medium, 0));
  vars.SetInt(prefix + "_medienanzahl", number(layout.count, 0));
}

void CFinTsResponse::ReadAccount(const CFinTsSegment& hiupd, CFinTsVariables& vars) {
  // Stored without leading zeros, in the form EvaluateSepaInfo uses for its comparison.
  const std::string account = TrimAccount(hiupd.GetElement(2, 1).GetText());
  std::string list = vars.Text("weiterekonten");
  if (!list.empty()) list += ",";
  vars.Set("weiterekonten", list + account);
}

bool CFinTsResponse::EvaluateInit(std::string_view answer, CFinTsVariables& vars) {
  CFinTsMessage message;
  if (!Evaluate(answer, message, vars)) return false;
  bool firstAccount = true;
  int tanVersion = 0;
  std::vector<int> announced;  // every HITANS version of the answer
  // Read once before the loop. It decides whether version 7 of HIKAZS and HISALS may be chosen, as
  // those requests name the account by IBAN.
  const bool haveIban = !vars.Text("iban").empty();
  for (const CFinTsSegment& segment : message.segments) {
    const std::string id = FinTsUpper(segment.identifier);
    const int v = segment.version;
    if (id == "HIBPA") {
      vars.SetInt("hibpa", segment.GetElement(2, 1).GetInt());
    } else if (id == "HIUPA") {
      vars.SetInt("hiupa", segment.GetElement(3, 1).GetInt());
    } else if (id == "HIKAZS") {
      // The stored version can only rise, so the order of the parameter segments does not matter.
      // "hikazs6" below keeps the best version that works without an IBAN.
      if (v >= 4 && v <= 7 && v > vars.Int("hikazs") && (v != 7 || haveIban)) {
        vars.SetInt("hikazs", v);
      }
      if (v >= 4 && v <= 6 && v > vars.Int("hikazs6")) vars.SetInt("hikazs6", v);
    } else if (id == "HISALS") {
      if (v >= 4 && v <= 7 && v > vars.Int("hisals") && (v != 7 || haveIban)) {
        vars.SetInt("hisals", v);
      }
    } else if (id == "HISPAS") {
      if (v >= 1 && v <= 3 && v > vars.Int("hispas")) vars.SetInt("hispas", v);
    } else if (id == "HITABS") {
      if (v >= vars.Int("hitabs") && v <= 5) vars.SetInt("hitabs", v);
    } else if (id == "HIUPD") {
      // Cleared at the first account segment, so ReadAccount builds the list anew. An answer
      // without HIUPD leaves the earlier list in place.
      if (firstAccount) vars.Set("weiterekonten", "");
      firstAccount = false;
      ReadAccount(segment, vars);
    } else if (id == "HITANS") {
      announced.push_back(v);
      const int64_t newitan = vars.Int("newitan");
      const TanLayout layout = LayoutOf(v);
      // The highest version up to 6 supplies the procedure data. If 4 comes before 6, both are
      // read and 6 overwrites the shared fields; if 6 comes first, 4 is skipped. 999 is left out
      // of the inner test because it is the one-step procedure and has no entry to describe.
      if (v >= tanVersion && v <= 6) {
        tanVersion = v;
        for (int g = layout.start; segment.HasElement(5, g); g += layout.step) {
          const int64_t code = segment.GetElement(5, g).GetInt();
          if (code >= 900 && code < 999) ReadTanProcedure(segment, g, vars);
        }
      }
      // A 3920 has already named the permitted procedures, so the general list of the bank is not
      // used to guess them.
      if (newitan != 0) continue;
      const int64_t itan = vars.Int("itan");
      // Without a 3920, one-step counts as allowed only if no group names a procedure other than
      // the current one and component 1 of element 5 is "J". Numbers outside 900 to 999 are passed
      // over.
      bool oneStep = true;
      for (int g = layout.start; segment.HasElement(5, g); g += layout.step) {
        const int64_t code = segment.GetElement(5, g).GetInt();
        if (code < 900 || code > 999) continue;
        if (code == itan) {
          vars.SetInt(vars.Text("itan"), 1);
        } else {
          oneStep = false;
          break;
        }
      }
      if (oneStep) oneStep = FinTsUpper(segment.GetElement(5, 1).GetText()) == "J";
      if (oneStep && itan == 999) vars.SetInt("999", 1);
    } else if (id == "HIPINS" && v == 1) {
      // Minimum and maximum PIN length, then the pairs.
      const int64_t minimum = segment.GetElement(5, 1).GetInt();
      // Values outside 1 to 99 are ignored and leave the earlier limit in the table.
      if (minimum > 0 && minimum <= 99) vars.SetInt("pinmin", minimum);
      const int64_t maximum = segment.GetElement(5, 2).GetInt();
      if (maximum > 0 && maximum <= 99) vars.SetInt("pinmax", maximum);
      std::vector<std::string> codes;
      // From component 6 on, a segment code alternates with "J" or "N" for whether it needs a TAN.
      // "HKSAL:N:HKCCS:J" leaves "HKCCS" in "hipins", the list AddTanSegment searches.
      for (int k = 6; segment.HasElement(5, k); k += 2) {
        if (FinTsUpper(segment.GetElement(5, k + 1).GetText()) == "J") {
          codes.push_back(FinTsUpper(segment.GetElement(5, k).GetText()));
        }
      }
      vars.Set("hipins", Join(codes, ","));
    }
  }
  if (tanVersion > 0) vars.SetInt("hitans", tanVersion);
  if (!announced.empty()) {
    // Highest first, each once: what the access record keeps.
    std::sort(announced.begin(), announced.end(), std::greater<int>());
    // unique removes neighbouring duplicates only, so the sort has to come first: 4, 6, 6, 5 ends
    // as "6,5,4".
    announced.erase(std::unique(announced.begin(), announced.end()), announced.end());
    std::vector<std::string> texts;
    for (int version : announced) texts.push_back(std::to_string(version));
    vars.Set("hitansversionen", Join(texts, ","));
  }
  // A refused TAN (also under a message-level 0010) fails the login.
  ReadJobReturns(message, 0, vars);
  const int hisyn = message.FindSegment("HISYN");
  if (vars.Int("hirmg") < 9000) {
    if (hisyn >= 0) {
      vars.Set("kundensystemid", message.GetSegment(hisyn).GetElement(2, 1).GetText());
    } else {
      const std::string id = vars.Text("kundensystemid");
      // An accepted login without HISYN is usable only if a system id is already known. BuildInit
      // treats empty and "0" as unsynchronised in the same way.
      if (id.empty() || id == "0") return false;
    }
    const int64_t newitan = vars.Int("newitan");
    // When the bank offers a two-step procedure as well, the one-step flag is withdrawn.
    if (vars.Int("itan") == 999 && vars.Int("999") == 1 && newitan >= 900 && newitan <= 998) {
      vars.SetInt("999", 0);
    }
  } else if (hisyn >= 0) {
    vars.Set("kundensystemid", message.GetSegment(hisyn).GetElement(2, 1).GetText());
  }
  return true;
}

// Converts a FinTS amount to signed cents, C as positive and D as negative. "1234,5" gives 12345
// with one decimal and is padded to 123450; "12," and "12" both give 1200. More than two decimals,
// another mark or a value beyond int32_t return false and leave `cents` alone.
bool CFinTsResponse::ParseAmount(std::string_view mark, std::string_view amount, int32_t& cents) {
  if (mark.size() != 1) return false;
  int64_t value = 0;
  int decimals = -1;
  for (char c : amount) {
    if (c == ',') {
      if (decimals < 0) decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') continue;
    // Tested before each digit, so the 64-bit value cannot overflow however long the text is.
    if (value > std::numeric_limits<int32_t>::max()) return false;
    value = value * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (decimals > 2) return false;
  for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) value *= 10;
  if (value > std::numeric_limits<int32_t>::max()) return false;
  if (mark == "C" || mark == "c") {
    cents = static_cast<int32_t>(value);
  } else if (mark == "D" || mark == "d") {
    cents = static_cast<int32_t>(-value);
  } else {
    return false;
  }
  return true;
}

bool CFinTsResponse::EvaluateBalance(std::string_view answer, CFinTsVariables& vars) {
  CFinTsMessage message;
  if (!Evaluate(answer, message, vars)) return false;
  // True without a new "saldo": the caller has to look at "hirmg", "zugang" and "auftragsfehler"
  // before using the balance.
  if (AnswerRefused(vars)) return true;
  const int hksal = static_cast<int>(vars.Int("hksal"));
  ReadJobReturns(message, hksal, vars);
  if (!vars.Text("auftragsfehler").empty()) return true;
  const int index = message.FindSegment("HISAL", hksal);
  // This is also the way out when the bank first asks for a TAN, as no HISAL is there yet.
  // Evaluate has set "tanerforderlich" by then, which tells the two cases apart.
  if (index < 0) return false;
  const CFinTsSegment& hisal = message.GetSegment(index);
  int32_t cents = 0;
  if (!ParseAmount(hisal.GetElement(5, 1).GetText(), hisal.GetElement(5, 2).GetText(), cents)) {
    return false;
  }
  vars.SetInt("saldo", cents);
  vars.Set("waehrung", hisal.GetElement(4, 1).GetText());
  return true;
}

bool CFinTsResponse::EvaluateSepaInfo(std::string_view answer, CFinTsVariables& vars) {
  CFinTsMessage message;
  if (!Evaluate(answer, message, vars)) return false;
  if (AnswerRefused(vars)) return true;
  const int hkspa = static_cast<int>(vars.Int("hkspa"));
  // Read before HISPA is looked for, because a refusal or "no entries" explains why the segment is
  // missing.
  const JobReturns job = ReadJobReturns(message, hkspa, vars);
  if (!vars.Text("auftragsfehler").empty()) return true;
  const int index = message.FindSegment("HISPA", hkspa);
  if (index < 0) {
    // "No entries": the user has no SEPA account at this bank.
    if (!job.noEntries) return false;
    vars.SetInt("sepa", 0);
    return true;
  }
  const CFinTsSegment& hispa = message.GetSegment(index);
  const std::string iban = FinTsUpper(vars.Text("iban"));
  // Account numbers compare as the user parameter data are read: without
  // leading zeros ("1" and "00001" are one account).
  const std::string account = FinTsUpper(TrimAccount(vars.Text("kontonummer")));
  bool sepa = false;
  // Looks through the listed accounts for the user's own, by IBAN or by account number, and lets
  // the first match decide. No match leaves "sepa" at 0.
  for (int e = 2; hispa.HasElement(e, 1); ++e) {
    const bool byIban = hispa.HasElement(e, 2) && !iban.empty() &&
                        FinTsUpper(hispa.GetElement(e, 2).GetText()) == iban;
    const bool byAccount = hispa.HasElement(e, 4) && !account.empty() &&
                           FinTsUpper(TrimAccount(hispa.GetElement(e, 4).GetText())) == account;
    if (!byIban && !byAccount) continue;
    sepa = FinTsUpper(hispa.GetElement(e, 1).GetText()) == "J";
    if (sepa) {
      // Empty fields do not overwrite an IBAN or BIC that is already known.
      if (!hispa.GetElement(e, 2).GetText().empty())
        vars.Set("iban", hispa.GetElement(e, 2).GetText());
      if (!hispa.GetElement(e, 3).GetText().empty())
        vars.Set("bic", hispa.GetElement(e, 3).GetText());
    }
    break;
  }
  vars.SetInt("sepa", sepa ? 1 : 0);
  return true;
}

bool CFinTsResponse::EvaluateTanMedia(std::string_view answer, CFinTsVariables& vars) {
  CFinTsMessage message;
  if (!Evaluate(answer, message, vars)) return false;
  // Unlike the other jobs, a refusal returns false here, and "tabs" keeps its earlier content.
  if (AnswerRefused(vars)) return false;
  const int hktab = static_cast<int>(vars.Int("hktab"));
  ReadJobReturns(message, hktab, vars);
  if (!vars.Text("auftragsfehler").empty()) return false;
  const int index = message.FindSegment("HITAB", hktab);
  if (index < 0) return false;
  const CFinTsSegment& hitab = message.GetSegment(index);
  // The medium name is component 13 of a version 4 medium and 14 of a
  // version 5 medium, which adds the security function as component 3.
  const int nameComponent = hitab.version == 4 ? 13 : 14;
  std::vector<std::string> entries;
  for (int e = 3; hitab.HasElement(e, 1); ++e) {
    const std::string mediumClass = hitab.GetElement(e, 1).GetText();
    const std::string name = hitab.GetElement(e, nameComponent).GetText();
    // Media without a name are left out. The result reads like "Handy=M;Karte=G".
    if (!mediumClass.empty() && !name.empty()) entries.push_back(name + "=" + mediumClass);
  }
  vars.Set("tabs", Join(entries, ";"));
  return true;
}

bool CFinTsResponse::EvaluateStatements(std::string_view answer, CFinTsVariables& vars) {
  CFinTsMessage message;
  // Cleared before anything can fail, so BuildStatements does not resume from the point of an
  // earlier page after an unreadable answer.
  vars.Set("aufsetzpunkt", "");
  if (!Evaluate(answer, message, vars)) return false;
  if (AnswerRefused(vars)) return true;
  const int hkkaz = static_cast<int>(vars.Int("hkkaz"));
  // The continuation point stands in the job's own HIRMS; servers send it
  // under a message-level 0010 as well as under 3060.
  const JobReturns job = ReadJobReturns(message, hkkaz, vars);
  vars.Set("aufsetzpunkt", job.continuation);
  if (!vars.Text("auftragsfehler").empty()) return true;
  const int hikaz = message.FindSegment("HIKAZ", hkkaz);
  if (hikaz >= 0) {
    const CFinTsVariable& booked = message.GetSegment(hikaz).GetElement(2, 1);
    CFinTsVariable& target = vars.Find("umsatz");
    // Banks may send the statement as binary data or as plain text; storing both as binary gives
    // later readers one form. If the component is missing, the sentinel makes "umsatz" empty.
    target.SetBinary(booked.kind == kFinTsBinary ? booked.data : booked.value);
    return true;
  }
  // Without statement data only "no entries" is an answer; anything else
  // (a TAN still to give, or nothing at all) is not a fetched page.
  return job.noEntries;
}

}  // namespace onlinebanking
