#pragma once
// Telling the user that a write to the record store did not happen. Every
// caller of a store write checks its result; a failure is shown with a text
// that says why (another program holds the book, the record was changed
// meanwhile, ...), so no page ever shows an edit that was never stored.

#include "data/record_store.h"
#include "data/var_data.h"

namespace data {

// String-table ids of the messages, by the store's last error.
inline constexpr unsigned kStoreWriteLockedMessage = 29970;
inline constexpr unsigned kStoreWriteConflictMessage = 29971;
inline constexpr unsigned kStoreWriteTooLargeMessage = 29972;
inline constexpr unsigned kStoreWriteFailedMessage = 29973;
// A loop over the records that was cut short: another program holds the
// book, or the book could not be read whole.
inline constexpr unsigned kBookHeldWalkMessage = 29976;
inline constexpr unsigned kBookNotReadWalkMessage = 29977;
// "Buch nicht gelesen": what a page shows where its figures stand when its
// walk over the book was cut short.
inline constexpr unsigned kBookNotReadNote = 29978;

// The message id for the last error of `store`; 0 when the store has shown
// its own message already (a file error).
unsigned StoreWriteMessageId(const CVarBase& store);

// Shows why the last write of `store` failed (nothing more for a file
// error, whose message the store showed itself).
void ShowStoreWriteFailure(const CVarBase& store);

// Returns `written`; when false, shows the failure of `store` first. For
// one write whose failure ends the user's operation.
bool CheckStoreWrite(bool written, const CVarBase& store = GetBookStore());

// A record another program deleted while the user changed it.
inline constexpr unsigned kStoreWriteGoneMessage = 33255;
// Shows message `id` as a failed write.
void ShowStoreWriteMessage(unsigned id);

// Loads record `id` of `store` into `record` to write the user's change
// into it; false when it cannot be, after telling why: another program
// deleted it (kStoreWriteGoneMessage), or the store's failure.
bool LoadRecordToChange(CVarData& record, int32_t id, CVarBase& store = GetBookStore());

// CheckStoreWrite for the write of `record` as the user changed it: a write
// refused as a conflict is told as what the other program did, deleted
// (kStoreWriteGoneMessage) or saved anew (kStoreWriteConflictMessage).
template <class Record>
bool CheckRecordWrite(bool written, const Record& record, CVarBase& store = GetBookStore()) {
  if (written) return true;
  if (store.LastError() != CVarBase::Error::kConflict || record.GetRecordId() <= 0) {
    ShowStoreWriteFailure(store);
    return false;
  }
  Record now;
  const bool gone =
      !store.LoadRecord(now, record.GetRecordId()) && store.LastError() == CVarBase::Error::kNone;
  ShowStoreWriteMessage(gone ? kStoreWriteGoneMessage : kStoreWriteConflictMessage);
  return false;
}

// True when the last loop of `record` over the records (ReadNext) visited
// every record. Otherwise the loop was cut short and the user is told why
// (another program holds the book: once per wait of one operation; a file
// error the store showed itself), and the caller shows, writes and decides
// nothing from what the loop gathered: a list, total, report, export,
// number or duplicate check from part of the book would look complete.
[[nodiscard]] bool WalkWasWhole(const CVarData& record);

// Tells the user that a loop over the records of `store` was cut short
// (see WalkWasWhole); `byLock` when another process kept a range.
void ShowCutWalk(const CVarBase& store, bool byLock);

// Counts the failed writes of a loop and shows the first failure once when
// the loop is done (at Show() or destruction), so a hundred failed rows give
// one message.
class StoreWriteFailures {
 public:
  explicit StoreWriteFailures(const CVarBase& store = GetBookStore()) : store_(store) {}
  ~StoreWriteFailures() { Show(); }
  StoreWriteFailures(const StoreWriteFailures&) = delete;
  StoreWriteFailures& operator=(const StoreWriteFailures&) = delete;

  // Returns `written`; notes the first failure's message.
  bool Check(bool written);
  int Count() const { return count_; }
  // Shows the noted failure (once).
  void Show();

 private:
  const CVarBase& store_;
  int count_ = 0;
  unsigned messageId_ = 0;
  bool shown_ = false;
};

}  // namespace data
