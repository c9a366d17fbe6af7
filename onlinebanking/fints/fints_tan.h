#pragma once
// TAN procedures, TAN media, the TAN state of a run and the narrow interface
// through which the client asks the user (ITanUi).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "onlinebanking/fints/tan_challenge.h"

namespace onlinebanking {

class CFinTsVariables;

struct FinTanItem {
  int32_t code = 0;         // security function, 900..998 for two-step procedures
  std::string technicalId;  // such as "HHD1.4OPT"
  std::string name;         // shown to the user (UTF-8)
  int32_t mediumRequired = 0;
};

struct FinTanMediumItem {
  std::string mediumClass;  // as the bank gives it ("G", "M", ...)
  std::string name;         // UTF-8
};

class FinTanArray {
 public:
  // Rebuilds the list from the procedures the bank allows ("3920") and the
  // parameters it announced ("hitans<code>_..."), keeping the procedure in
  // use selectable even when the bank did not list it.
  void LoadFromVariables(CFinTsVariables& vars);
  // The last item with `code`, or an empty default item.
  const FinTanItem& GetById(int32_t code) const;
  bool RemoveById(int32_t code);
  std::vector<FinTanItem> items;

 private:
  FinTanItem default_;
};

// The TAN state of one question to the user.
struct CTanContext {
  void Reset();
  CTanChallenge challenge;
  std::string label;          // the bank's label of the TAN field
  int32_t maxTanLength = 0;
  int32_t procedure = 999;    // chosen TAN procedure
  std::string medium;         // chosen TAN medium
  FinTanArray procedures;
  std::vector<FinTanMediumItem> media;
  std::string tan;            // entered by the user
};

// The user's side of a run. Every call comes from the thread that runs the
// client (a worker) and blocks it until the user has answered; an
// implementation on a UI thread hands the question over with a queued
// (blocking) call and writes the answer into `state`. Returning false means
// cancelled (also when the dialog is gone). All texts are UTF-8.
class ITanUi {
 public:
  virtual ~ITanUi() = default;
  // The PIN for this run when none is stored; false cancels the run.
  virtual bool AskPin(const std::string& accountName, std::string& pin) = 0;
  // Shows state.challenge and asks for the TAN (state.tan). The user may
  // switch state.procedure or state.medium and cancel: the run then starts
  // again with the new choice.
  virtual bool AskTan(const std::string& accountName, CTanContext& state) = 0;
  // Lets the user choose one of state.procedures.items into state.procedure.
  virtual bool AskTanProcedure(const std::string& accountName, CTanContext& state) = 0;
  // Lets the user choose one of state.media into state.medium.
  virtual bool AskTanMedium(const std::string& accountName, CTanContext& state) = 0;
};

enum TanProcedureClass : int32_t {
  kTanClassNone = 0,
  kTanClassMobile = 1,    // mobile TAN (SMS)
  kTanClassBestSign = 2,  // app confirmation
  kTanClassHhd = 3,       // chipTAN (manual)
  kTanClassHhdOptic = 4,  // chipTAN optical (flicker) or HHD_UC
  kTanClassMatrix = 5,    // photoTAN / matrix code
  kTanClassQr = 6,        // QR code
};

// Class and version (HHD: 140 for 1.4) of a procedure from its technical
// id; true when the class is not 0.
bool ClassifyTanProcedure(const FinTanItem& item, int32_t& tanClass, int32_t& version);
int32_t GetTanProcedureClass(const FinTanItem& item);
// The medium class asked for in HKTAB: "M" mobile, "G" generators, else "A".
std::string GetTanMediumClass(const FinTanItem& item);
// Digits from `pos` on, "." skipped; with `scale`, 1..99 times 10 until 100+.
int32_t ParseTanVersion(std::string_view text, size_t& pos, bool scale);

}  // namespace onlinebanking
