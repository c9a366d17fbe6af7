/*
 * Keeps the program's one link to its booking dialogs and two plain flags that outlive a single
 * dialog run. The link starts at a built-in object whose answers all mean cancelled, so booking
 * code can run before an interface is installed.
 */
#include "data/booking_dialogs.h"

namespace data {
namespace {

// Until the user interface installs its dialogs every dialog is cancelled.
class CancellingDialogs : public IBookingDialogs {
 public:
  bool RunBookingDialog(void*, BookingDialogValues&) override { return false; }
  bool RunBookingCard(void*, const CBuchungInfo&, const std::string&, int32_t&) override {
    return false;
  }
  std::unique_ptr<IBookingMultiEditDialog> CreateMultiEditDialog(void*) override { return nullptr; }
  bool RunSearchDialog(void*, SearchDialogValues&) override { return false; }
  void ShowDocumentPreview(void*, const std::string&) override {}
};

CancellingDialogs g_cancellingDialogs;
IBookingDialogs* g_dialogs = &g_cancellingDialogs;
int32_t g_entryDirection = 0;
int32_t g_bankEntry = 0;

}  // namespace

IBookingDialogs& BookingDialogs() { return *g_dialogs; }

void SetBookingDialogs(IBookingDialogs* dialogs) {
  // Falling back to the built-in object keeps g_dialogs non-null, which BookingDialogs relies on
  // when it dereferences without a check.
  g_dialogs = dialogs ? dialogs : &g_cancellingDialogs;
}

int32_t GetEntryDirectionFlag() { return g_entryDirection; }
void SetEntryDirectionFlag(int32_t expense) { g_entryDirection = expense; }
int32_t GetBankEntryFlag() { return g_bankEntry; }
void SetBankEntryFlag(int32_t flag) { g_bankEntry = flag; }

}  // namespace data
