#include "data/store_write_check.h"

#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace data {
namespace {

constexpr unsigned kMbIconExclamation = 0x30;

void ShowMessageId(unsigned id) {
  if (id == 0) return;
  foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(id),
                                          kMbIconExclamation);
}

}  // namespace

unsigned StoreWriteMessageId(const CVarBase& store) {
  switch (store.LastError()) {
    case CVarBase::Error::kFile:
      return 0;
    case CVarBase::Error::kLockBusy:
      return kStoreWriteLockedMessage;
    case CVarBase::Error::kConflict:
      return kStoreWriteConflictMessage;
    case CVarBase::Error::kTooLarge:
      return kStoreWriteTooLargeMessage;
    default:
      return kStoreWriteFailedMessage;
  }
}

void ShowStoreWriteFailure(const CVarBase& store) { ShowMessageId(StoreWriteMessageId(store)); }

bool CheckStoreWrite(bool written, const CVarBase& store) {
  if (!written) ShowStoreWriteFailure(store);
  return written;
}

bool StoreWriteFailures::Check(bool written) {
  if (written) return true;
  if (count_++ == 0) messageId_ = StoreWriteMessageId(store_);
  return false;
}

void StoreWriteFailures::Show() {
  if (count_ == 0 || shown_) return;
  shown_ = true;
  ShowMessageId(messageId_);
}

}  // namespace data
