#include "onlinebanking/fints/fints_client.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

#include "banking/mt940_parser.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/fints/fints_request.h"
#include "onlinebanking/fints/fints_response.h"
#include "platform/codepage.h"

namespace onlinebanking {
namespace {

// Restarts of a run or an opening after a change of TAN procedure or
// medium; a bank that keeps asking for changes cannot loop forever.
constexpr int kMaxRestarts = 4;

std::string W(const std::string& utf8) { return FinTsToWire(utf8); }

void SetError(CFinTsVariables& vars, const char* text) { vars.Set("hirmg", W(text)); }

bool Unsynchronised(const std::string& systemId) { return systemId.empty() || systemId == "0"; }

bool InTwoStepRange(int64_t code) { return code >= 900 && code <= 998; }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// The HKTAN versions this client builds.
constexpr int32_t kLowestTanVersion = 4;
constexpr int32_t kHighestTanVersion = 6;

// The HKTAN version of a login: the highest the bank announced (`announced`)
// that the client builds and that lies below `below` (0: no bound). When the
// bank announced none the client builds, or nothing is known of it yet, the
// highest the client builds below `below`. 0 when no version is left.
int32_t LoginTanVersion(const std::vector<int32_t>& announced, int32_t below) {
  const auto built = [](int32_t v) { return v >= kLowestTanVersion && v <= kHighestTanVersion; };
  const bool known = std::any_of(announced.begin(), announced.end(), built);
  const int32_t top = below > 0 ? std::min(below - 1, kHighestTanVersion) : kHighestTanVersion;
  for (int32_t v = top; v >= kLowestTanVersion; --v) {
    if (!known || std::find(announced.begin(), announced.end(), v) != announced.end()) return v;
  }
  return 0;
}

std::string Ymd(int year, int month, int day) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
  return buffer;
}

}  // namespace

std::string FinTsRepeatedContinuationText() {
  return "10005," + foundation::ConstructTranslatedString(kTextRepeatedContinuation);
}

void TidyFailureMessages(std::vector<std::string>& messages) {
  std::vector<std::string> kept;
  std::set<std::pair<int64_t, std::string>> seen;
  for (std::string& line : messages) {
    const size_t comma = line.find(',');
    const bool coded = comma != std::string::npos && comma > 0 &&
                       std::all_of(line.begin(), line.begin() + static_cast<ptrdiff_t>(comma),
                                   [](char c) { return c >= '0' && c <= '9'; });
    const int64_t code = coded ? FinTsLeadingNumber(line.substr(0, comma)) : -1;
    // The bank's success messages (0000 to 0999) are no part of a failure.
    if (coded && code < 1000) continue;
    if (!seen.emplace(code, coded ? line.substr(comma + 1) : line).second) continue;
    kept.push_back(std::move(line));
  }
  messages = std::move(kept);
}

std::string FinTsPinProblem(const CFinTsAccess& access) {
  const int32_t minimum = access.m_furtherNumber1 >= 1 && access.m_furtherNumber1 <= 99
                              ? access.m_furtherNumber1
                              : kFinTsDefaultMinPinLength;
  const std::string& pin = access.m_pin.empty() ? access.m_runPin : access.m_pin;
  if (platform::CountCodePoints(pin) >= static_cast<size_t>(minimum)) return {};
  return "10001,Die PIN fehlt oder ist zu kurz: die Bank verlangt mindestens " +
         std::to_string(minimum) + " Zeichen.";
}

CFinApi::CFinApi(CFinTsSettings settings, ITanUi* ui) : settings_(std::move(settings)), ui_(ui) {
  tan_.Reset();
}

std::unique_ptr<IFinTsTransport> CFinApi::NewTransport() {
  if (factory_) return factory_();
  return std::make_unique<CFinTsTransport>(settings_.transport);
}

void CFinApi::Log(const std::string& text) { protocol_.Text(text); }

bool CFinApi::ServerListed(const std::vector<std::string>& list, const std::string& url) const {
  for (const std::string& entry : list) {
    if (!entry.empty() && url.find(entry) != std::string::npos) return true;
  }
  return false;
}

bool CFinApi::Post(IFinTsTransport& transport, const std::string& request, std::string& answer,
                   CFinTsVariables& vars) {
  answer.clear();
  if (transport.Post(request, answer)) return true;
  // The server is out of reach: a dialog end could not reach it either.
  vars.SetInt("dialogoffen", 0);
  return false;
}

void CFinApi::EndDialog(IFinTsTransport& transport, CFinTsVariables& vars) {
  if (vars.Int("dialogoffen") == 1) {
    CFinTsVariables scratch = vars;
    CloseBankDialog(transport, scratch);
    vars.SetInt("dialogoffen", 0);
  }
  transport.Disconnect();
  transport.Close();
}

bool CFinApi::SetDialogVariables(CFinTsAccess& access, CFinTsVariables& vars) {
  vars.Reset();
  vars.protocol = &protocol_;
  vars.Set("localblz", W(access.m_bankCode));
  vars.Set("bankleitzahl", W(access.m_bankCode));
  for (const auto& [server, bankCode] : settings_.bankCodeReplacements) {
    if (!server.empty() && access.m_serverAddress.find(server) != std::string::npos) {
      vars.Set("bankleitzahl", W(bankCode));
      break;
    }
  }
  vars.SetInt("psd999", ServerListed(settings_.psd999Servers, access.m_serverAddress) ? 1 : 0);
  vars.Set("kontonummer", W(access.m_accountNumber));
  vars.Set("kundenid", W(access.m_customerId.empty() ? access.m_userId : access.m_customerId));
  vars.Set("benutzerkennung", W(access.m_userId));
  const std::string pin = W(access.m_pin.empty() ? access.m_runPin : access.m_pin);
  vars.Set("pin", pin);
  vars.Set("kundensystemid", W(access.m_customerSystemId));
  if (vars.Text("kundensystemid").empty()) vars.SetInt("kundensystemid", 0);
  vars.SetInt("hikazs", 4);
  vars.SetInt("hisals", 4);
  vars.SetInt("hispas", 1);
  vars.SetInt("hisals6", 4);
  vars.SetInt("hikazs6", 4);
  vars.SetInt("hibpa", access.m_bpdVersion);
  vars.SetInt("hiupa", access.m_updVersion);
  vars.Set("apiversion", W(settings_.productVersion));
  vars.Set("apifintsid", W(settings_.productId));
  vars.SetInt("hbciversion", access.m_hbciVersion == 300 ? 300 : 220);
  vars.SetInt("signaturid", 1);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  vars.Set("datum", Ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec);
  vars.Set("uhrzeit", time);
  vars.Set("url", W(access.m_serverAddress));
  const int32_t procedure = access.m_tanProcedure < 900 ? 999 : access.m_tanProcedure;
  vars.SetInt("itan", procedure);
  vars.Set("tanmedium", access.m_tanProcedure == 999 ? std::string() : W(access.m_tanMedium));
  vars.SetInt(vars.Text("itan"), 0);
  vars.SetInt("sicherheitsverfahren", procedure == 999 ? 1 : 2);
  vars.Set("iban", W(access.m_iban));
  vars.Set("bic", W(access.m_bic));
  vars.SetInt("hktan6", access.m_strongAuthentication != 0 ? 1 : 0);
  // HKTAN of the initialisation: a version the bank announced (kept with the
  // access data), below one it refused in this run. "hitans" follows the
  // answer's parameter data; "hitanslogin" keeps what the login sent.
  const int32_t tanVersion = LoginTanVersion(access.m_tanVersions, tanVersionBelow_);
  vars.SetInt("hitans", tanVersion > 0 ? tanVersion : kLowestTanVersion);
  vars.SetInt("hitanslogin", vars.Int("hitans"));
  vars.SetInt("changeitan", 0);
  vars.Set("hktaninit", "HKIDN");
  vars.Set("itanname", W(access.m_tanProcedureName));
  vars.Set("itanid", W(access.m_tanProcedureId));
  vars.Set("sepaurn", "");
  return true;
}

bool CFinApi::SendDialogInit(IFinTsTransport& transport, CFinTsVariables& vars) {
  const std::string line(70, '-');
  const foundation::CDate today = [] {
    foundation::CDate date;
    date.SetToday();
    return date;
  }();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  Log("\n\n\n" + line + "\nmorvane hbciapi - " + FinTsFromWire(vars.Text("apiversion")) + "\n" +
      today.Format() + " - " + time + "\nURL: " + FinTsFromWire(vars.Text("url")) + "\n" + line);
  std::string request;
  if (!CFinTsBuilders::BuildInit(vars, request)) {
    SetError(vars, fints_errors::kBuildInit);
    return false;
  }
  if (!transport.Open()) {
    SetError(vars, fints_errors::kInternet);
    return false;
  }
  if (!transport.Connect(FinTsFromWire(vars.Text("url")))) {
    SetError(vars, fints_errors::kConnect);
    transport.Close();
    return false;
  }
  std::string answer;
  if (!Post(transport, request, answer, vars)) {
    SetError(vars,
             transport.LastPostFoundNoServer() ? fints_errors::kConnect : fints_errors::kPost);
    transport.Disconnect();
    transport.Close();
    return false;
  }
  vars.Find("nachrichtnr").AddInt(1);
  vars.Set("hirmg", "");
  CFinTsResponse::EvaluateInit(answer, vars);
  if (vars.Text("hirmg").empty()) {
    // Not a FinTS answer at all: never taken for a success.
    SetError(vars, fints_errors::kEvaluate);
    transport.Disconnect();
    transport.Close();
    return false;
  }
  // The bank accepted the message: a dialog exists until HKEND ends it.
  if (vars.Int("hirmg") < 9000) vars.SetInt("dialogoffen", 1);
  // No TAN is asked for an access the bank has locked.
  if (vars.Int("tanerforderlich") == 1 && vars.Text("zugang").empty()) {
    if (!ProcessTanChallenge(transport, answer, vars)) {
      if (vars.Int("verbindungverloren") == 1) SetError(vars, fints_errors::kConnectionLost);
      EndDialog(transport, vars);
      return false;
    }
    if (!CFinTsResponse::EvaluateInit(answer, vars)) {
      SetError(vars, fints_errors::kEvaluateLogin);
      EndDialog(transport, vars);
      return false;
    }
  }
  return vars.Int("hirmg") < 9000 && vars.Text("zugang").empty() &&
         vars.Text("auftragsfehler").empty();
}

bool CFinApi::RetryInit(CFinTsAccess& access, IFinTsTransport& transport, CFinTsVariables& vars,
                        const std::function<void(CFinTsVariables&)>& adjust) {
  EndDialog(transport, vars);
  SetDialogVariables(access, vars);
  vars.SetInt("hibpa", 0);
  if (adjust) adjust(vars);
  const bool accepted = SendDialogInit(transport, vars);
  // The HKTAN versions the bank announced (also along with a refusal) stay
  // with the access data, so that the next run's first login uses one.
  if (const std::string versions = vars.Text("hitansversionen"); !versions.empty()) {
    access.m_tanVersions.clear();
    for (const std::string& part : Split(versions, ',')) {
      access.m_tanVersions.push_back(static_cast<int32_t>(FinTsLeadingNumber(part)));
    }
  }
  return accepted;
}

bool CFinApi::ReactToAuthentication(CFinTsAccess& access, CFinTsVariables& vars, bool& result,
                                    const std::function<bool()>& retry,
                                    const std::function<bool()>& stop) {
  const auto tanRefused = [&] { return vars.Int("9180") == 1 && vars.Int("hktan6") == 1; };
  if (!tanRefused() && vars.Int("9075") == 1) {
    access.m_strongAuthentication = 1;
    if (access.m_hbciVersion < 300) access.m_hbciVersion = 300;
    Log("\n\nAutoCorrect: PSD2 enabled\n");
    result = retry();
    if (stop()) return true;
  }
  // A refused HKTAN version says nothing about strong authentication: the
  // login tries each lower version the bank announced before it goes
  // without HKTAN.
  while (!result && tanRefused()) {
    const int32_t sent = static_cast<int32_t>(vars.Int("hitanslogin"));
    const int32_t lower = LoginTanVersion(access.m_tanVersions, sent);
    if (lower == 0) break;
    tanVersionBelow_ = sent;
    Log("\n\nAutoCorrect: HKTAN " + std::to_string(lower) + "\n");
    result = retry();
    if (stop()) return true;
  }
  if (!result && tanRefused()) {
    access.m_strongAuthentication = 0;
    Log("\n\nAutoCorrect: PSD2 disabled\n");
    result = retry();
    if (stop()) return true;
  }
  return false;
}

bool CFinApi::OpenBankDialog(CFinTsAccess& access, IFinTsTransport& transport,
                             CFinTsVariables& vars) {
  return OpenBankDialogAt(access, transport, vars, 0);
}

bool CFinApi::OpenBankDialogAt(CFinTsAccess& access, IFinTsTransport& transport,
                               CFinTsVariables& vars, int depth) {
  if (access.m_pin.empty() && access.m_runPin.empty() && ui_) {
    std::string pin;
    const std::string name = access.m_accountLabel.empty() ? access.m_iban : access.m_accountLabel;
    if (ui_->AskPin(name, pin)) access.m_runPin = pin;
  }
  // A PIN the bank would refuse is not sent (each refusal counts towards
  // locking the access).
  if (const std::string problem = FinTsPinProblem(access); !problem.empty()) {
    access.m_bankMessages.insert(access.m_bankMessages.begin(), problem);
    return false;
  }
  if (!access.Validate()) return false;
  accountName_ = access.m_accountLabel.empty() ? access.m_iban : access.m_accountLabel;
  access.m_changed = 0;
  const auto anew = [&]() {
    if (depth >= kMaxRestarts) return false;
    return OpenBankDialogAt(access, transport, vars, depth + 1);
  };
  // A locked access or a refused PIN: no automatic reaction may send the
  // PIN again, and nothing of the dialog (no customer system id) is kept.
  const auto locked = [&]() {
    if (vars.Text("zugang").empty()) return false;
    CollectBankMessages(access, vars);
    EndDialog(transport, vars);
    return true;
  };
  bool result = RetryInit(access, transport, vars);
  if (locked()) return false;
  if (!result) {
    // a: the user picked another procedure or medium while a TAN was asked.
    if (vars.Int("changeitan") == 1) {
      access.m_tanProcedure = static_cast<int32_t>(vars.Int("newitan"));
      access.m_tanMedium = FinTsFromWire(vars.Text("tanmedium"));
      return anew();
    }
    // b: the client's own failure.
    if (vars.Int("hirmg") > 10000) {
      access.m_bankMessages.push_back(FinTsFromWire(vars.Text("hirmg")));
      return false;
    }
    // c: the bank gave a customer system id along with its refusal.
    if (Unsynchronised(access.m_customerSystemId) && vars.Text("kundensystemid").size() > 1) {
      access.m_customerSystemId = FinTsFromWire(vars.Text("kundensystemid"));
      result = RetryInit(access, transport, vars);
      if (locked()) return false;
    }
    // d: the stored customer system id is no longer valid.
    if (vars.Int("9210") == 1 && access.m_customerSystemId.size() > 1) {
      access.m_customerSystemId.clear();
      result = RetryInit(access, transport, vars);
      if (locked()) return false;
    }
    // e: the bank names another server.
    const std::string hikom = FinTsFromWire(vars.Text("hikom"));
    if (!result && !hikom.empty() && hikom != access.m_serverAddress) {
      access.m_serverAddress = hikom;
      result = RetryInit(access, transport, vars);
      if (locked()) return false;
    }
    // f: the server wants HKTAN with the one-step procedure too.
    if (vars.Int("psd999") == 1) {
      Log("\n\nAutoCorrect: PSD2-999 enabled\n");
      result = RetryInit(access, transport, vars,
                         [](CFinTsVariables& table) { table.SetInt("psd999", 1); });
      if (locked()) return false;
    }
    // g: strong customer authentication demanded, or HKTAN refused.
    if (ReactToAuthentication(
            access, vars, result, [&] { return RetryInit(access, transport, vars); }, locked)) {
      return false;
    }
    // h: the chosen two-step procedure is not allowed.
    if (vars.Int("9200") == 1 && vars.Int("itan") != 999 && vars.Int(vars.Text("itan")) == 0) {
      access.m_tanProcedure = 999;
      access.m_tanMedium.clear();
      Log("\n\nAutoCorrect: Neues Tan-Verfahren wählen\n");
      return anew();
    }
    // i: the bank wants a TAN medium named.
    if (vars.Int("9210_medium") == 1 && vars.Int("itan") != 999) {
      Log("\n\nAutoCorrect: TAN-Medium\n");
      // The media come in a dialog of their own, never beside an open one.
      EndDialog(transport, vars);
      if (!SelectiMedium(access, vars)) {
        Log("\n\nSelectiMedium() failed\n\n");
        return false;
      }
      result = RetryInit(access, transport, vars);
      if (locked()) return false;
    }
    // j: the bank allows another procedure than the chosen one.
    const int64_t newitan = vars.Int("newitan");
    if (!result && vars.Int("itan") != 999 && vars.Int(vars.Text("itan")) == 0 &&
        InTwoStepRange(newitan) && newitan != access.m_tanProcedure) {
      access.m_tanProcedure = 999;
      access.m_tanMedium.clear();
      Log("\n\nAutoCorrect: iTan: 999\n");
      return anew();
    }
  }
  CollectBankMessages(access, vars);
  if (!result) {
    EndDialog(transport, vars);
    return false;
  }

  access.m_bankMessages.clear();
  access.m_bpdVersion = static_cast<int32_t>(vars.Int("hibpa"));
  if (vars.Int("pinmin") > 0) access.m_furtherNumber1 = static_cast<int32_t>(vars.Int("pinmin"));
  const int32_t hiupa = static_cast<int32_t>(vars.Int("hiupa"));
  if (access.m_updVersion < hiupa) access.m_sepaState = 0;
  access.m_updVersion = hiupa;
  const std::string systemId = FinTsFromWire(vars.Text("kundensystemid"));
  if (Unsynchronised(access.m_customerSystemId) && systemId.size() > 1) access.m_changed = 1;
  access.m_customerSystemId = systemId;
  const int64_t newitan = vars.Int("newitan");
  if (vars.Int("itan") == 999 && vars.Int("999") == 0 && InTwoStepRange(newitan) &&
      newitan != access.m_tanProcedure) {
    access.m_tanProcedure = static_cast<int32_t>(newitan);
    access.m_tanMedium.clear();
    access.m_tanProcedureId.clear();
    if (!SelectiTan(access, vars)) {
      Log("\n\nSelectiTan() failed\n\n");
      CloseBankDialog(transport, vars);
      return false;
    }
    if (tan_.procedures.GetById(access.m_tanProcedure).mediumRequired) {
      // The media come in a dialog of their own: this one ends first, as
      // banks refuse a second dialog of one user beside an open one. The
      // caller opens the next with the new procedure (the changed flag).
      EndDialog(transport, vars);
      if (!SelectiMedium(access, vars)) {
        Log("\n\nSelectiMedium() failed\n\n");
        return false;
      }
    }
    access.m_changed = 1;
  }
  const std::string prefix = "HITANS" + std::to_string(vars.Int("itan"));
  const std::string name = vars.Text(prefix + "_name");
  if (!name.empty()) access.m_tanProcedureName = FinTsFromWire(name);
  vars.Set("itanname", W(access.m_tanProcedureName));
  const std::string id = vars.Text(prefix + "_id");
  if (!id.empty()) access.m_tanProcedureId = FinTsFromWire(id);
  vars.Set("itanid", W(access.m_tanProcedureId));
  return true;
}

bool CFinApi::CloseBankDialog(IFinTsTransport& transport, CFinTsVariables& vars) {
  std::string request, answer;
  // Only a dialog the bank accepted is ended; nothing is logged as sent
  // that never left.
  bool ok = vars.Int("dialogoffen") == 1;
  if (ok) ok = CFinTsBuilders::BuildEnd(vars, request);
  if (ok) ok = Post(transport, request, answer, vars);
  if (ok) ok = CFinTsResponse::EvaluateEnd(answer, vars);
  vars.SetInt("dialogoffen", 0);
  transport.Disconnect();
  transport.Close();
  return ok;
}

bool CFinApi::CollectBankMessages(CFinTsAccess& access, CFinTsVariables& vars) {
  access.m_bankMessages.clear();
  // The deciding message first: the message-level error, else a locked
  // access, else the bank's refusal of the job (both may come under a
  // message-level 0010, 0020 or 3060).
  const bool refused = vars.Int("hirmg") >= 9000;
  std::string first = vars.Text("hirmg");
  if (!refused && !vars.Text("zugang").empty()) {
    first = vars.Text("zugang");
  } else if (!refused && !vars.Text("auftragsfehler").empty()) {
    first = vars.Text("auftragsfehler");
  }
  access.m_bankMessages.push_back(FinTsFromWire(first));
  if (vars.Int("produktfehler") == 1 && settings_.productId.empty()) {
    access.m_bankMessages.push_back(FinTsProductIdHint());
  }
  const bool marking = vars.Int("hirmg") == 9050 &&
                       ServerListed(settings_.technicalErrorServers, access.m_serverAddress);
  vars.SetInt("pb_technikerror", 0);
  const int64_t count = vars.Int("hirmscount");
  for (int64_t i = 0; i < count && i < 99; ++i) {
    CFinTsVariable& message = vars.Find("hirms" + std::to_string(i));
    if (!refused && message.GetText() == first) continue;
    access.m_bankMessages.push_back(FinTsFromWire(message.GetText()));
    if (marking && message.GetInt() == 9000) vars.SetInt("pb_technikerror", 1);
  }
  const std::string accounts = vars.Text("weiterekonten");
  if (!accounts.empty()) {
    access.m_furtherAccounts.clear();
    for (const std::string& account : Split(accounts, ',')) {
      access.m_furtherAccounts.push_back(FinTsFromWire(account));
    }
  }
  return !refused && vars.Text("zugang").empty() && vars.Text("auftragsfehler").empty();
}

bool CFinApi::EvaluateWithTan(bool (*evaluate)(std::string_view, CFinTsVariables&),
                              IFinTsTransport& transport, std::string& answer,
                              CFinTsVariables& vars) {
  if (evaluate(answer, vars)) return true;
  if (vars.Int("tanerforderlich") != 1) return false;
  if (!ProcessTanChallenge(transport, answer, vars)) return false;
  return evaluate(answer, vars);
}

bool CFinApi::FetchSepaAccounts(CFinTsAccess& access, IFinTsTransport& transport,
                                CFinTsVariables& vars) {
  std::string request, answer;
  if (!CFinTsBuilders::BuildSepaInfo(vars, request) || !Post(transport, request, answer, vars)) {
    EndDialog(transport, vars);
    return false;
  }
  vars.Find("nachrichtnr").AddInt(1);
  if (!EvaluateWithTan(&CFinTsResponse::EvaluateSepaInfo, transport, answer, vars)) {
    if (vars.Int("changeitan") == 1) {
      access.m_tanProcedure = static_cast<int32_t>(vars.Int("newitan"));
      access.m_tanMedium = FinTsFromWire(vars.Text("tanmedium"));
    }
    EndDialog(transport, vars);
    return false;
  }
  // A refused request says nothing about the accounts: the SEPA state stays
  // unknown, so that a later run asks again.
  if (!CollectBankMessages(access, vars)) {
    EndDialog(transport, vars);
    return false;
  }
  if (vars.Int("sepa") == 1) {
    access.m_sepaState = 1;
    if (!vars.Text("iban").empty()) access.m_iban = FinTsFromWire(vars.Text("iban"));
    if (!vars.Text("bic").empty()) access.m_bic = FinTsFromWire(vars.Text("bic"));
  } else {
    access.m_sepaState = 2;
  }
  return true;
}

bool CFinApi::SyncRun(CFinTsAccess& access, bool chooseProcedure) {
  CFinTsVariables vars;
  std::unique_ptr<IFinTsTransport> transport = NewTransport();
  if (chooseProcedure) {
    access.m_askForProcedure = 1;
  } else {
    access.m_customerSystemId.clear();
    access.m_sepaState = 0;
  }
  access.m_tanMedium.clear();
  access.m_tanProcedureId.clear();
  access.m_tanProcedure = 999;
  const bool opened = OpenBankDialog(access, *transport, vars);
  access.m_askForProcedure = 0;
  if (!opened) {
    transport->Close();
    return false;
  }
  CloseBankDialog(*transport, vars);
  if (access.m_sepaState != 0) return true;
  if (!OpenBankDialog(access, *transport, vars)) {
    transport->Close();
    return false;
  }
  if (FetchSepaAccounts(access, *transport, vars)) CloseBankDialog(*transport, vars);
  // A locked access fails the synchronisation; other failures of the SEPA
  // request leave it to a later run.
  return vars.Text("zugang").empty();
}

bool CFinApi::Synchronize(CFinTsAccess& access) { return Finished(access, SyncRun(access, false)); }

bool CFinApi::ChooseNewTanProcedure(CFinTsAccess& access) {
  return Finished(access, SyncRun(access, true));
}

bool CFinApi::FetchStatements(CFinTsAccess& access, CFinTsStatementList& lines) {
  lines.clear();
  return Finished(access, FetchStatementsAt(access, lines, 0));
}

bool CFinApi::Finished(CFinTsAccess& access, bool succeeded) {
  if (!succeeded) TidyFailureMessages(access.m_bankMessages);
  return succeeded;
}

bool CFinApi::FetchStatementsAt(CFinTsAccess& access, CFinTsStatementList& lines, int depth) {
  const bool balance = access.m_balanceNotRequested != 1;
  CFinTsVariables vars;
  std::unique_ptr<IFinTsTransport> transport = NewTransport();
  IFinTsTransport& t = *transport;
  auto fail = [&](std::string_view message) {
    // The client's own failure decides: it goes before what the bank said.
    if (!message.empty())
      access.m_bankMessages.insert(access.m_bankMessages.begin(), std::string(message));
    EndDialog(t, vars);
    return false;
  };
  // A connection lost after the TAN is the one message: what the bank said
  // before it ("Nachricht entgegengenommen") is stale.
  auto lost = [&] {
    access.m_bankMessages.clear();
    return fail(fints_errors::kConnectionLost);
  };
  // A message that cannot be sent once the TAN went through (the next page
  // of statements) is the same lost connection.
  auto lostOrFailed = [&] {
    return vars.Int("tangesendet") == 1 ? lost() : fail(fints_errors::kPost);
  };
  if (!OpenBankDialog(access, t, vars)) return fail({});
  if (access.m_changed == 1) {
    CloseBankDialog(t, vars);
    if (!OpenBankDialog(access, t, vars)) return fail({});
  }
  if (access.m_sepaState == 0) {
    FetchSepaAccounts(access, t, vars);
    CloseBankDialog(t, vars);
    if (!OpenBankDialog(access, t, vars)) return fail({});
  }
  std::string request, answer;
  if (balance) {
    if (!CFinTsBuilders::BuildBalance(vars, request)) return fail(fints_errors::kBuildBalance);
    if (!Post(t, request, answer, vars)) return lostOrFailed();
    vars.Find("nachrichtnr").AddInt(1);
    if (!EvaluateWithTan(&CFinTsResponse::EvaluateBalance, t, answer, vars)) {
      if (vars.Int("verbindungverloren") == 1) return lost();
      EndDialog(t, vars);
      if (vars.Int("changeitan") == 1 && depth < kMaxRestarts) {
        access.m_tanProcedure = static_cast<int32_t>(vars.Int("newitan"));
        access.m_tanMedium = FinTsFromWire(vars.Text("tanmedium"));
        return FetchStatementsAt(access, lines, depth + 1);
      }
      access.m_bankMessages.push_back(fints_errors::kEvaluate);
      return false;
    }
    if (!CollectBankMessages(access, vars)) {
      EndDialog(t, vars);
      if (vars.Int("pb_technikerror") == 1 && depth < kMaxRestarts) {
        access.m_balanceNotRequested = 1;
        return FetchStatementsAt(access, lines, depth + 1);
      }
      return false;
    }
  }
  access.m_balance = static_cast<int32_t>(vars.Int("saldo"));
  access.m_currency = FinTsFromWire(vars.Text("waehrung"));
  if (ServerListed(settings_.hkkaz6Servers, access.m_serverAddress) && vars.Int("hikazs6") == 6) {
    vars.SetInt("hikazs", 6);
    Log("\n\nAutoCorrect: using HKKAZ 6\n");
  }
  std::string statements;
  const foundation::CDate& from = access.m_statementsFrom;
  if (from.GetStoredDay() > 0) {
    vars.Set("umsatzvon", Ymd(from.GetYear(), from.GetMonth(), from.GetStoredDay()));
  }
  vars.Set("aufsetzpunkt", "");
  // Pages of one fetch; a bank that never stops handing out continuation
  // points is cut off.
  constexpr int kMaxPages = 1000;
  // The continuation points of this fetch: one handed out again would only
  // bring the same pages again, so it ends the fetch at once.
  std::set<std::string> continuations;
  for (int page = 0;; ++page) {
    if (page >= kMaxPages) return fail(fints_errors::kEvaluate);
    // A cancelled run asks for no further page (and sends no dialog end).
    if (settings_.transport.cancel && settings_.transport.cancel->load()) return fail({});
    // A page without HIKAZ must not add the previous page's data again.
    vars.Find("umsatz").SetBinary({});
    if (!CFinTsBuilders::BuildStatements(vars, request))
      return fail(fints_errors::kBuildStatements);
    if (!Post(t, request, answer, vars)) return lostOrFailed();
    vars.Find("nachrichtnr").AddInt(1);
    if (!EvaluateWithTan(&CFinTsResponse::EvaluateStatements, t, answer, vars)) {
      // The user chose another procedure or medium in the TAN dialog: the
      // fetch starts again with it, as after the balance.
      if (vars.Int("changeitan") == 1 && depth < kMaxRestarts) {
        EndDialog(t, vars);
        access.m_tanProcedure = static_cast<int32_t>(vars.Int("newitan"));
        access.m_tanMedium = FinTsFromWire(vars.Text("tanmedium"));
        lines.clear();
        return FetchStatementsAt(access, lines, depth + 1);
      }
      if (vars.Int("verbindungverloren") == 1) return lost();
      return fail(fints_errors::kEvaluate);
    }
    if (!CollectBankMessages(access, vars)) return fail({});
    const CFinTsVariable& data = vars.Find("umsatz");
    if (data.HasData()) {
      if (data.data.size() > settings_.maxStatementBytes - statements.size()) {
        lines.clear();
        return fail(fints_errors::kTooMuchStatementData);
      }
      statements += data.data;
    }
    const std::string continuation = vars.Text("aufsetzpunkt");
    if (continuation.empty()) break;
    if (!continuations.insert(continuation).second) {
      lines.clear();
      return fail(FinTsRepeatedContinuationText());
    }
  }
  if (!CloseBankDialog(t, vars)) return false;
  banking::CMt940Parser parser(statements);
  std::vector<banking::CMt940Entry> entries;
  parser.Parse(entries);
  // Statements the parser refused (a line without a sign, an amount beyond
  // the book's range) give no lines: the fetch failed, it did not find
  // nothing. So does a balance line the parser could not read: the bank's
  // answer is broken, and a balance left out would be shown as none.
  const bool balanceUnread =
      std::any_of(entries.begin(), entries.end(),
                  [](const banking::CMt940Entry& entry) { return entry.unread; });
  if (parser.Malformed() || parser.AmountTooLarge() || parser.FieldTooLong() || balanceUnread) {
    lines.clear();
    access.m_bankMessages.insert(access.m_bankMessages.begin(), fints_errors::kEvaluate);
    return false;
  }
  lines.reserve(entries.size());
  for (const banking::CMt940Entry& entry : entries) {
    CFinTsStatementLine line;
    line.kind = entry.kind;
    line.creditMark = entry.markLetterCredit;
    line.bookingDate = entry.date.Format();
    line.amount = entry.amount;
    line.balance = entry.balance;
    line.statementNumber = entry.statementNumber;
    line.bookingCode = entry.businessCode;
    line.counterpartyAccount = FinTsFromWire(entry.counterpartyAccount);
    line.counterpartyBankCode = FinTsFromWire(entry.counterpartyBank);
    line.currency = FinTsFromWire(entry.currency);
    line.purpose = FinTsFromWire(entry.purpose);
    line.bookingText = FinTsFromWire(entry.bookingText);
    line.counterpartyName = FinTsFromWire(entry.counterpartyName);
    if (!balance && line.kind == banking::kMt940Balance) {
      access.m_balance = line.balance;
      access.m_currency = line.currency;
    }
    lines.push_back(std::move(line));
  }
  return true;
}

bool CFinApi::FetchTanMedia(CFinTsAccess& access, std::vector<FinTanMediumItem>& media) {
  return Finished(access, TanMediaRun(access, media));
}

bool CFinApi::TanMediaRun(CFinTsAccess& access, std::vector<FinTanMediumItem>& media) {
  media.clear();
  if (!access.Validate()) return false;
  accountName_ = access.m_accountLabel.empty() ? access.m_iban : access.m_accountLabel;
  access.m_changed = 0;
  CFinTsVariables vars;
  std::unique_ptr<IFinTsTransport> transport = NewTransport();
  IFinTsTransport& t = *transport;
  auto init = [&] {
    return RetryInit(access, t, vars,
                     [](CFinTsVariables& table) { table.Set("hktaninit", "HKTAB"); });
  };
  bool result = init();
  if (!result) {
    if (vars.Int("hirmg") > 10000) {
      access.m_bankMessages.push_back(FinTsFromWire(vars.Text("hirmg")));
      return false;
    }
    ReactToAuthentication(access, vars, result, init, [&] { return !vars.Text("zugang").empty(); });
  }
  if (!vars.Text("zugang").empty()) {
    CollectBankMessages(access, vars);
    EndDialog(t, vars);
    return false;
  }
  vars.Set("hktaninit", "HKIDN");
  FinTanArray procedures;
  procedures.LoadFromVariables(vars);
  vars.Set("mediumklasse",
           GetTanMediumClass(procedures.GetById(static_cast<int32_t>(vars.Int("itan")))));
  std::string request, answer;
  if (!CFinTsBuilders::BuildTanMedia(vars, request)) {
    SetError(vars, fints_errors::kBuildTab);
    access.m_bankMessages.push_back(fints_errors::kBuildTab);
    EndDialog(t, vars);
    return false;
  }
  if (!Post(t, request, answer, vars)) {
    SetError(vars, fints_errors::kPost);
    access.m_bankMessages.push_back(fints_errors::kPost);
    t.Disconnect();
    t.Close();
    return false;
  }
  vars.Find("nachrichtnr").AddInt(1);
  result = CFinTsResponse::EvaluateTanMedia(answer, vars);
  const std::string tabs = vars.Text("tabs");
  if (!tabs.empty()) {
    for (const std::string& part : Split(tabs, ';')) {
      const std::vector<std::string> pieces = Split(part, '=');
      if (pieces.size() >= 2) media.push_back({FinTsFromWire(pieces[1]), FinTsFromWire(pieces[0])});
    }
  }
  if (!CollectBankMessages(access, vars)) {
    EndDialog(t, vars);
    return false;
  }
  CloseBankDialog(t, vars);
  return result;
}

bool CFinApi::SelectiTan(CFinTsAccess& access, CFinTsVariables& vars) {
  std::vector<std::string> allowed = Split(vars.Text("3920"), ',');
  if (vars.Text("3920").empty()) allowed.clear();
  if (allowed.size() == 1 && FinTsLeadingNumber(allowed[0]) == 999) {
    access.m_tanProcedure = 999;
    return true;
  }
  for (auto it = allowed.begin(); it != allowed.end(); ++it) {
    if (*it == "999") {
      allowed.erase(it);
      break;
    }
  }
  tan_.Reset();
  tan_.procedures.LoadFromVariables(vars);
  tan_.procedures.RemoveById(999);
  if (tan_.procedures.items.empty()) return false;
  if (tan_.procedures.items.size() >= 2 || access.m_askForProcedure) {
    tan_.procedure = access.m_tanProcedure;
    if (!ui_ || !ui_->AskTanProcedure(accountName_, tan_)) return false;
    access.m_tanProcedure = tan_.procedure;
  } else if (allowed.size() == 1) {
    access.m_tanProcedure = tan_.procedures.items.front().code;
  }
  const FinTanItem& item = tan_.procedures.GetById(access.m_tanProcedure);
  Log("\n\niTAN-Verfahren: " + item.name + " (" + std::to_string(access.m_tanProcedure) + ")\n\n");
  access.m_tanMedium.clear();
  access.m_tanProcedureId = item.technicalId;
  return true;
}

bool CFinApi::SelectiMedium(CFinTsAccess& access, CFinTsVariables& vars) {
  (void)vars;
  std::vector<FinTanMediumItem> media;
  const std::string name = accountName_;
  const bool fetched = FetchTanMedia(access, media);
  accountName_ = name;
  if (!fetched || media.empty()) return false;
  tan_.media = media;
  std::string chosen;
  if (media.size() == 1) {
    chosen = media.front().name;
  } else {
    tan_.medium = access.m_tanMedium;
    if (!ui_ || !ui_->AskTanMedium(accountName_, tan_)) return false;
    chosen = tan_.medium;
  }
  access.m_tanMedium = chosen;
  Log("\n\nTAN-Medium: " + chosen + "\n\n");
  return true;
}

bool CFinApi::ProcessTanChallenge(IFinTsTransport& transport, std::string& answer,
                                  CFinTsVariables& vars) {
  const int32_t procedure = static_cast<int32_t>(vars.Int("itan"));
  const std::string prefix = "hitans" + std::to_string(procedure);
  tan_.Reset();
  tan_.challenge.Set(FinTsFromWire(vars.Text("challenge")), vars.Text("challenge_uc"));
  tan_.medium = FinTsFromWire(vars.Text("tanmedium"));
  tan_.maxTanLength = static_cast<int32_t>(vars.Int(prefix + "_len"));
  tan_.label = FinTsFromWire(vars.Text(prefix + "_backname"));
  tan_.procedure = procedure;
  tan_.procedures.LoadFromVariables(vars);
  if (ui_ && ui_->AskTan(accountName_, tan_)) {
    vars.Set("tan", W(tan_.tan));
    std::string request;
    const bool built = CFinTsBuilders::BuildTanSubmit(vars, request);
    vars.Set("tan", "");
    tan_.tan.clear();
    if (!built || !Post(transport, request, answer, vars)) {
      // Told apart from an answer that could not be read: the earlier
      // messages of the bank say nothing about a connection that broke.
      if (built) vars.SetInt("verbindungverloren", 1);
      EndDialog(transport, vars);
      return false;
    }
    vars.Find("nachrichtnr").AddInt(1);
    vars.SetInt("tangesendet", 1);
    return true;
  }
  EndDialog(transport, vars);
  if (vars.Int("itan") != tan_.procedure || vars.Text("tanmedium") != W(tan_.medium)) {
    vars.SetInt("newitan", tan_.procedure);
    vars.Set("tanmedium", W(tan_.medium));
    vars.SetInt("changeitan", 1);
  }
  return false;
}

}  // namespace onlinebanking
