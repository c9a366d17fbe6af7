#pragma once
// CFinApi: the FinTS 3.0 / HBCI 2.2 PIN/TAN client of one bank account. A
// caller runs one of the runs (Synchronize, ChooseNewTanProcedure,
// FetchStatements, FetchTanMedia) on a worker thread with the account's
// access record; the run leaves what it learnt in the record (customer
// system id, versions, TAN procedure and medium, IBAN/BIC, balance, bank
// messages), which the caller then stores. TAN and PIN questions go to the
// ITanUi given at construction.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banking/fints_access.h"
#include "onlinebanking/fints/fints_message.h"
#include "onlinebanking/fints/fints_settings.h"
#include "onlinebanking/fints/fints_tan.h"
#include "onlinebanking/fints/fints_transport.h"
#include "onlinebanking/fints/fints_variables.h"

namespace onlinebanking {

// One line of fetched statement data.
struct CFinTsStatementLine {
  int32_t kind = 0;         // 1 balance, 2 transaction
  int32_t creditMark = 1;   // 1 credit or its reversal, 0 debit or its reversal
  std::string bookingDate;  // CDate::Format
  int32_t amount = 0;       // cents, negative for money going out
  int32_t balance = 0;      // running balance in cents
  int32_t statementNumber = 0;
  int32_t bookingCode = 0;
  std::string counterpartyAccount;
  std::string counterpartyBankCode;
  std::string currency;
  std::string purpose;
  std::string bookingText;
  std::string counterpartyName;
};
using CFinTsStatementList = std::vector<CFinTsStatementLine>;

// The client's own failure texts (code, comma, text).
namespace fints_errors {
inline constexpr char kBuildInit[] = "10001,Fehler beim Erstellen der Synchronisations-Nachricht.";
inline constexpr char kBuildTab[] = "10001,Fehler beim Erstellen der TAB-Nachricht.";
inline constexpr char kBuildBalance[] = "10001,Fehler beim Erstellen der Saldo-Nachricht.";
inline constexpr char kBuildStatements[] =
    "10001,Fehler beim Erstellen der Umsatzanfrage-Nachricht.";
inline constexpr char kInternet[] = "10002,Fehler beim Zugriff auf das Internet (winhttp).";
inline constexpr char kConnect[] =
    "10003,Es konnte keine Verbindung zum Bankrechner hergestellt werden. Bitte prüfen Sie Ihre "
    "Internetverbindung.";
inline constexpr char kPost[] =
    "10004,Fehler beim Übermitteln der Nachricht an den Bankrechner. Vorgang wird abgebrochen.";
// The connection broke while the TAN was being sent or its answer awaited.
inline constexpr char kConnectionLost[] =
    "10004,Die Verbindung zum Bankrechner wurde nach der TAN-Eingabe unterbrochen. Vorgang wird "
    "abgebrochen.";
inline constexpr char kEvaluateLogin[] = "10005,Fehler beim Auswerten der Antwortnachricht (Login)";
inline constexpr char kEvaluate[] =
    "10005,Fehler beim Auswerten der Antwortnachricht, eventuell sind Fehler bei der Übertragung "
    "aufgetreten. Vorgang wird abgebrochen.";
inline constexpr char kTooMuchStatementData[] =
    "10005,Die Bank hat mehr Umsatzdaten gesandt, als ein Abruf aufnimmt. Es wurde nichts "
    "übernommen; Vorgang wird abgebrochen.";
}  // namespace fints_errors

// String id of the failure of a fetch whose bank handed out a continuation
// point a second time.
inline constexpr unsigned kTextRepeatedContinuation = 29285;
// That failure as a bank message ("10005," and the text in the user's
// language).
std::string FinTsRepeatedContinuationText();

// The bank messages of a failed run as the user reads them: each text once
// (the message-level refusal comes again in the list of all messages, code
// and text compared), and none of the bank's success messages (codes 0000
// to 0999), which earlier steps of the run left behind. Lines without a code
// stay.
void TidyFailureMessages(std::vector<std::string>& messages);

// The smallest PIN length of a bank that named none.
inline constexpr int32_t kFinTsDefaultMinPinLength = 5;

// The record keeps the bank's minimum PIN length (from its HIPINS) in its
// first further number. When the PIN the record would send (PIN, else run
// PIN) is missing or shorter than that minimum: the message that says so
// ("10001,..."), else "".
std::string FinTsPinProblem(const CFinTsAccess& access);

class CFinApi {
 public:
  using TransportFactory = std::function<std::unique_ptr<IFinTsTransport>()>;

  // `ui` may be null: then no PIN can be asked and no two-step TAN given.
  CFinApi(CFinTsSettings settings, ITanUi* ui);
  virtual ~CFinApi() = default;

  // Where runs send their messages (default: HTTPS with the settings).
  void SetTransportFactory(TransportFactory factory) { factory_ = std::move(factory); }
  // The protocol file ("" writes none); default "protokoll.txt" below the
  // writable root.
  void SetProtocolPath(std::string path) { protocol_ = CFinTsProtocol(std::move(path)); }

  // Runs. Each returns true on success; on failure the record's bank
  // messages say why (first line: code, comma, text; each text once, no
  // success message of the bank).
  bool Synchronize(CFinTsAccess& access);
  bool ChooseNewTanProcedure(CFinTsAccess& access);
  bool FetchStatements(CFinTsAccess& access, CFinTsStatementList& lines);
  bool FetchTanMedia(CFinTsAccess& access, std::vector<FinTanMediumItem>& media);

  // Dialog steps (used by the runs; open for tests).
  bool SetDialogVariables(CFinTsAccess& access, CFinTsVariables& vars);
  bool SendDialogInit(IFinTsTransport& transport, CFinTsVariables& vars);
  // True when a dialog is open for business segments, or when the record's
  // changed flag is 1 (a new TAN procedure was chosen): the dialog may then
  // have ended already, and the caller opens the next one with it.
  bool OpenBankDialog(CFinTsAccess& access, IFinTsTransport& transport, CFinTsVariables& vars);
  // Sends HKEND when a dialog is open and evaluates its answer; closes the
  // connection in every case. True when HKEND was posted and answered.
  bool CloseBankDialog(IFinTsTransport& transport, CFinTsVariables& vars);
  // The bank's messages into the record, the deciding one first. True when
  // the answer was accepted: no message-level error, no access code and no
  // refusal of the job.
  bool CollectBankMessages(CFinTsAccess& access, CFinTsVariables& vars);
  bool FetchSepaAccounts(CFinTsAccess& access, IFinTsTransport& transport, CFinTsVariables& vars);
  bool SelectiTan(CFinTsAccess& access, CFinTsVariables& vars);
  bool SelectiMedium(CFinTsAccess& access, CFinTsVariables& vars);
  // Asks for the TAN of the challenge in `vars` and posts it; `answer` then
  // holds the bank's answer to the TAN message.
  bool ProcessTanChallenge(IFinTsTransport& transport, std::string& answer, CFinTsVariables& vars);

  const std::string& AccountName() const { return accountName_; }
  const CTanContext& TanState() const { return tan_; }

 private:
  bool SyncRun(CFinTsAccess& access, bool chooseProcedure);
  bool TanMediaRun(CFinTsAccess& access, std::vector<FinTanMediumItem>& media);
  // A run's end: the bank messages of a failed run tidied
  // (TidyFailureMessages). Returns `succeeded`.
  static bool Finished(CFinTsAccess& access, bool succeeded);
  bool OpenBankDialogAt(CFinTsAccess& access, IFinTsTransport& transport, CFinTsVariables& vars,
                        int depth);
  // Ends the dialog, fills the table anew from the record (bank parameter
  // data version 0, so that the bank sends them all), lets `adjust` change
  // it, and sends the initialisation; the HKTAN versions the answer
  // announces go into the record.
  bool RetryInit(CFinTsAccess& access, IFinTsTransport& transport, CFinTsVariables& vars,
                 const std::function<void(CFinTsVariables&)>& adjust = nullptr);
  // The reactions to a login refused for its strong customer authentication:
  // demanded (9075), HKTAN goes with it again; HKTAN refused, each lower
  // version the bank announced is tried, and only then the login goes
  // without HKTAN. `retry` sends the login again and gives its verdict, which
  // lands in `result`; true when `stop` said after a retry that nothing more
  // may be tried (a locked access).
  bool ReactToAuthentication(CFinTsAccess& access, CFinTsVariables& vars, bool& result,
                             const std::function<bool()>& retry, const std::function<bool()>& stop);
  bool FetchStatementsAt(CFinTsAccess& access, CFinTsStatementList& lines, int depth);
  // Evaluates with `evaluate`; when that fails while a TAN is required, runs
  // the TAN step and evaluates the answer to the TAN message.
  bool EvaluateWithTan(bool (*evaluate)(std::string_view, CFinTsVariables&),
                       IFinTsTransport& transport, std::string& answer, CFinTsVariables& vars);
  bool Post(IFinTsTransport& transport, const std::string& request, std::string& answer,
            CFinTsVariables& vars);
  // Ends the dialog with HKEND when the bank accepted one that was not
  // ended yet (the answer is evaluated apart, so the verdict of the failed
  // step stays in `vars`), then closes the connection.
  void EndDialog(IFinTsTransport& transport, CFinTsVariables& vars);
  void Log(const std::string& text);
  bool ServerListed(const std::vector<std::string>& list, const std::string& url) const;
  std::unique_ptr<IFinTsTransport> NewTransport();

  CFinTsSettings settings_;
  ITanUi* ui_;
  TransportFactory factory_;
  CFinTsProtocol protocol_;
  std::string accountName_;
  CTanContext tan_;
  // A login's HKTAN uses a version below this one (0: any), after the bank
  // refused this one.
  int32_t tanVersionBelow_ = 0;
};

}  // namespace onlinebanking
