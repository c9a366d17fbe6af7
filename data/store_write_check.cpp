#include "data/store_write_check.h"

#include "foundation/secret_text.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace data {
namespace {

constexpr unsigned kMbIconExclamation = 0x30;

void ShowMessageId(unsigned id) {
  if (id == 0) return;
  if (id == foundation::kTextSecretNotSealed) {
    foundation::ShowSecretNotSealed();
    return;
  }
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
    case CVarBase::Error::kSecretNotSealed:
      return foundation::kTextSecretNotSealed;
    default:
      return kStoreWriteFailedMessage;
  }
}

void ShowStoreWriteMessage(unsigned id) { ShowMessageId(id); }

bool LoadRecordToChange(CVarData& record, int32_t id, CVarBase& store) {
  if (store.LoadRecord(record, id)) return true;
  if (store.LastError() == CVarBase::Error::kNone) {
    ShowStoreWriteMessage(kStoreWriteGoneMessage);
  } else {
    ShowStoreWriteFailure(store);
  }
  return false;
}

void ShowStoreWriteFailure(const CVarBase& store) {
  const unsigned id = StoreWriteMessageId(store);
  // Another program holding the book is told once per operation, whether a
  // read or a write of it met the lock.
  if (id == kStoreWriteLockedMessage && store.BusyWaitTold()) return;
  // Noted before the message is shown: a read that runs while it is open
  // (in the message's own event loop) neither waits nor tells again.
  if (id == kStoreWriteLockedMessage) store.NoteBusyWaitTold();
  ShowMessageId(id);
}

void ShowCutWalk(const CVarBase& store, bool byLock) {
  if (!byLock) {
    // A file error was shown by the store itself.
    if (store.LastError() != CVarBase::Error::kFile) ShowMessageId(kBookNotReadWalkMessage);
    return;
  }
  if (store.BusyWaitTold()) return;
  store.NoteBusyWaitTold();
  ShowMessageId(kBookHeldWalkMessage);
}

bool WalkWasWhole(const CVarData& record) {
  if (!record.WalkWasCut()) return true;
  ShowCutWalk(record.GetStore(), record.WalkWasCutByLock());
  return false;
}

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
  if (messageId_ == kStoreWriteLockedMessage && store_.BusyWaitTold()) return;
  if (messageId_ == kStoreWriteLockedMessage) store_.NoteBusyWaitTold();
  ShowMessageId(messageId_);
}

}  // namespace data
