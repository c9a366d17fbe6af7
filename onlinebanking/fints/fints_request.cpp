/*
 * Writes the segments of a request as text with <name> placeholders, then has SignAndWrap fill
 * them from the variable table and build the finished message. A typical job builder picks the
 * segment version from what the login answer stored, records its segment number in the table, lets
 * AddTanSegment append an HKTAN and finishes in Wrap. The recorded numbers are the link to the
 * evaluation, which compares the references in the answer with them. The order of the segments
 * therefore has to agree with the numbers written into the templates.
 */
#include "onlinebanking/fints/fints_request.h"

#include <algorithm>

#include "onlinebanking/fints/fints_message.h"

namespace onlinebanking {
namespace {

bool Wrap(std::vector<std::string>& segments, CFinTsVariables& vars, std::string& out) {
  std::string missing;
  if (CFinTsRequest::SignAndWrap(segments, vars, out, &missing)) return true;
  // The protocol is optional, so its pointer is tested before the name of the missing variable is
  // logged.
  if (vars.protocol) vars.protocol->Text("Variable nicht gefunden:\n" + missing);
  return false;
}

// Business segments start at number 3, so the next free number is the count plus 3: after HKIDN
// and HKVVB it is 5.
int Number(size_t count) { return static_cast<int>(count) + 3; }

}  // namespace

std::string CFinTsBuilders::BuildTanSegment(int number, std::string_view code,
                                            CFinTsVariables& vars) {
  const int version = static_cast<int>(std::clamp<int64_t>(vars.Int("hitans"), 4, 6));
  std::vector<std::string> fields = {
      "HKTAN:" + std::to_string(number) + ":" + std::to_string(version), "4"};
  if (!code.empty()) fields.emplace_back(code);
  if (!vars.Text("tanmedium").empty()) {
    // Position of the medium name as a data element, which differs by version. For version 6 the
    // list is padded to 11 fields and the name becomes the twelfth. Without a code, element 3 is
    // added empty first so that the later elements keep their places.
    const size_t element = version == 4 ? 11 : version == 5 ? 13 : 12;
    // fields[0] is data element 1.
    if (fields.size() < 3) fields.emplace_back();
    while (fields.size() < element - 1) fields.emplace_back();
    fields.emplace_back("<tanmedium>");
  }
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? "+" : "") + fields[i];
  return text + "'";
}

void CFinTsBuilders::AddTanSegment(std::string_view code, std::vector<std::string>& segments,
                                   CFinTsVariables& vars) {
  if (vars.Int("hktan6") == 0) return;
  // With the one-step procedure (999) no HKTAN is added until EvaluateReturn has set "psd999",
  // which it does when the bank rejects the segment composition with 9110.
  if (vars.Int("psd999") == 0 && vars.Int("itan") == 999) return;
  const std::string upper = FinTsUpper(code);
  // BuildInit passes "hktaninit" itself, so for the login this test holds and the two checks above
  // decide alone. Business codes are looked up in the "hipins" list that EvaluateInit collected
  // from the bank's parameters.
  const bool needed = upper == vars.Text("hktaninit") ||
                      (!upper.empty() && vars.Text("hipins").find(upper) != std::string::npos);
  if (!needed) return;
  const int number = Number(segments.size());
  segments.push_back(BuildTanSegment(number, upper, vars));
  // EvaluateReturn and ReadJobReturns use this number to recognise return messages about the TAN
  // segment.
  vars.SetInt("hktan", number);
}

bool CFinTsBuilders::BuildInit(CFinTsVariables& vars, std::string& out) {
  std::vector<std::string> segments = {"HKIDN:3:2+280:<bankleitzahl>+<kundenid>+<kundensystemid>+1'"};
  const std::string systemId = vars.Text("kundensystemid");
  const bool unsynchronised = systemId.empty() || systemId == "0";
  if (vars.Int("hbciversion") == 300) {
    segments.emplace_back("HKVVB:4:3+<hibpa>+<hiupa>+0+<apifintsid>+<apiversion>'");
    AddTanSegment(vars.Text("hktaninit"), segments, vars);
    // Numbered from the list because an HKTAN may or may not stand before it: HKSYN is 6 with one
    // and 5 without.
    if (unsynchronised) {
      segments.push_back("HKSYN:" + std::to_string(Number(segments.size())) + ":3+0'");
    }
  } else {
    segments.emplace_back("HKVVB:4:2+<hibpa>+<hiupa>+0+<apifintsid>+<apiversion>'");
    if (unsynchronised) segments.emplace_back("HKSYN:5:2+0'");
  }
  // Both have to be set before Wrap fills the placeholders: a login opens a new dialog, with
  // message number 1 and dialog id 0.
  vars.SetInt("nachrichtnr", 1);
  vars.Set("dialogid", "0");
  return Wrap(segments, vars, out);
}

bool CFinTsBuilders::BuildEnd(CFinTsVariables& vars, std::string& out) {
  std::vector<std::string> segments = {"HKEND:3:1+<dialogid>'"};
  return Wrap(segments, vars, out);
}

bool CFinTsBuilders::BuildBalance(CFinTsVariables& vars, std::string& out) {
  std::vector<std::string> segments;
  switch (vars.Int("hisals")) {
    case 5:
      segments.emplace_back("HKSAL:3:5+<kontonummer>::280:<localblz>+N'");
      break;
    case 6:
      segments.emplace_back("HKSAL:3:6+<kontonummer>::280:<localblz>+N'");
      break;
    // Version 7 names the account by IBAN and BIC; EvaluateInit selects it only when an IBAN is
    // already known.
    case 7:
      segments.emplace_back("HKSAL:3:7+<iban>:<bic>+N'");
      break;
    default:
      segments.emplace_back("HKSAL:3:4+<kontonummer>:280:<localblz>+N'");
  }
  vars.SetInt("hksal", 3);
  AddTanSegment("HKSAL", segments, vars);
  return Wrap(segments, vars, out);
}

bool CFinTsBuilders::BuildSepaInfo(CFinTsVariables& vars, std::string& out) {
  std::vector<std::string> segments = {"HKSPA:3:" + std::to_string(vars.Int("hispas")) + "'"};
  vars.SetInt("hkspa", 3);
  AddTanSegment("HKSPA", segments, vars);
  return Wrap(segments, vars, out);
}

bool CFinTsBuilders::BuildTanMedia(CFinTsVariables& vars, std::string& out) {
  std::string mediumClass = vars.Text("mediumklasse");
  if (mediumClass.empty()) mediumClass = "A";
  const int64_t requested = vars.Int("hitabs");
  std::vector<std::string> segments;
  if (requested == 3) {
    segments.emplace_back("HKTAB:3:3+0'");
  } else {
    // Requests above 5 become 5 and those below 3 become 4, so a table without "hitabs" asks with
    // version 4. Version 3 is handled above, as its template has no medium class.
    const int64_t version = requested > 5 ? 5 : requested < 3 ? 4 : requested;
    // The class is pasted into the template instead of going through a placeholder, so it is
    // escaped here.
    segments.push_back("HKTAB:3:" + std::to_string(version) + "+0+" + FinTsEscape(mediumClass) +
                       "'");
  }
  vars.SetInt("hktab", 3);
  AddTanSegment("HKTAB", segments, vars);
  return Wrap(segments, vars, out);
}

bool CFinTsBuilders::BuildStatements(CFinTsVariables& vars, std::string& out) {
  std::string segment;
  switch (vars.Int("hikazs")) {
    case 5:
      segment = "HKKAZ:3:5+<kontonummer>::280:<localblz>+N";
      break;
    case 6:
      segment = "HKKAZ:3:6+<kontonummer>::280:<localblz>+N";
      break;
    case 7:
      segment = "HKKAZ:3:7+<iban>:<bic>+N";
      break;
    default:
      segment = "HKKAZ:3:4+<kontonummer>:280:<localblz>+";
  }
  const bool from = !vars.Text("umsatzvon").empty();
  const bool resume = !vars.Text("aufsetzpunkt").empty();
  // The plus signs keep the continuation point in data element 7 with or without a start date.
  // "+N+<umsatzvon>" takes elements 3 and 4, then "+" and "++" lead to 7; without a date "++" and
  // "++" after element 3 lead there too. In version 4 the trailing "+" of the template stands for
  // an empty element 3.
  if (!from && resume) segment += "++";
  if (from) {
    segment += "+<umsatzvon>";
    if (resume) segment += "+";
  }
  if (resume) segment += "++<aufsetzpunkt>";
  segment += "'";
  std::vector<std::string> segments = {segment};
  vars.SetInt("hkkaz", 3);
  AddTanSegment("HKKAZ", segments, vars);
  return Wrap(segments, vars, out);
}

bool CFinTsBuilders::BuildTanSubmit(CFinTsVariables& vars, std::string& out) {
  std::vector<std::string> segments;
  switch (vars.Int("hitans")) {
    case 4:
      segments.emplace_back("HKTAN:3:4+2++<referenz>++N'");
      break;
    case 5:
      segments.emplace_back("HKTAN:3:5+2++++<referenz>++N'");
      break;
    default:
      segments.emplace_back("HKTAN:3:6+2++++<referenz>+N'");
  }
  // The HKTAN is the business segment here, so it has number 3, the same number the job builders
  // record for their own segment. The job's evaluation can thus be run on the answer to the TAN.
  vars.SetInt("hktan", 3);
  return Wrap(segments, vars, out);
}

}  // namespace onlinebanking
