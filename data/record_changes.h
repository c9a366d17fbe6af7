#pragma once
// Changing records that a walk or a load gave earlier. Between the read and
// the write another program may have saved one of them; the store then
// refuses the write as a conflict, and writing the old object again would
// undo the other program's save. A change that is the same for whatever
// version a record holds (a new account number, a new marking, a delete of
// the records of a deleted account) loads the record again and applies
// itself to the newer version (ChangeRecord); a delete of what the user saw
// does not (DeleteSeenRecord). The records left as they were are named to
// the user in one message with the reason (UnchangedRecords).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/record_store.h"
#include "data/var_data.h"

namespace data {

// How often a change meets another program's newer save of one record
// before it gives up on the record.
inline constexpr int kChangeTries = 4;

// The string-table ids of the message.
inline constexpr unsigned kNotDeletedHeading = 33101;
inline constexpr unsigned kNotChangedHeading = 33102;
inline constexpr unsigned kChangedMeanwhileReason = 33103;
inline constexpr unsigned kSavedRepeatedlyReason = 33104;
inline constexpr unsigned kBookHeldReason = 33105;
inline constexpr unsigned kTooLargeReason = 33106;
inline constexpr unsigned kNotStoredReason = 33107;
// A secret of theirs could not be sealed (no installation key can be had).
inline constexpr unsigned kSecretNotSealedReason = 33174;
inline constexpr unsigned kMoreRecordsLine = 33108;
// A change refused because another program changed or deleted the record
// it relies on meanwhile.
inline constexpr unsigned kChangedBeforeReason = 33171;
// Another program holds the records (its own change of them runs) past the
// wait: nothing is wrong with the book.
inline constexpr unsigned kRecordHeldReason = 33176;
// Another program deleted them while the user changed them.
inline constexpr unsigned kDeletedMeanwhileReason = 33295;

enum class ChangeOutcome {
  kWritten,    // the record holds the change now
  kNotNeeded,  // the record (as stored now) needs no change
  kGone,       // another program deleted the record meanwhile
  kRefused,    // a delete of what was seen: another program saved a
               // newer version meanwhile, which stays (or a change that
               // relies on what was seen)
  kFailed,     // left as it is; the store's LastError() tells why
};

// Applies `change` (bool(Record&): true when it changed the record, false
// when the record needs no change) to `record` and writes it. When another
// program saved the record since it was read (a conflict), the record is
// loaded again and `change` applied to that version, up to `tries` writes
// in all. On kFailed the store's LastError() tells why (kConflict: another
// program saved it at every try). `record` ends as written or as loaded
// last, with `change` applied.
template <class Record, class Change>
ChangeOutcome ChangeRecord(Record& record, Change&& change, int tries = kChangeTries) {
  CVarBase& store = record.GetStore();
  for (int attempt = 1;; ++attempt) {
    if (!change(record)) return ChangeOutcome::kNotNeeded;
    if (store.UpdateRecord(record)) return ChangeOutcome::kWritten;
    if (store.LastError() != CVarBase::Error::kConflict || attempt >= tries) {
      return ChangeOutcome::kFailed;
    }
    const int32_t id = record.GetRecordId();
    if (!store.LoadRecord(record, id)) {
      return store.LastError() == CVarBase::Error::kNone ? ChangeOutcome::kGone
                                                         : ChangeOutcome::kFailed;
    }
  }
}

// Deletes `record` as it was loaded (what the user saw): when another
// program saved it since, its version stays (kRefused; the object's in-use
// flag is set again); a record another program deleted meanwhile is kGone.
ChangeOutcome DeleteSeenRecord(CVarData& record);

// The records a change of many left as they were, each under a name the
// user knows it by, with the reason the store gave; Show() tells them in
// one message (at destruction at the latest).
class UnchangedRecords {
 public:
  // `deleting`: the change deletes the records ("nicht gelöscht").
  explicit UnchangedRecords(bool deleting = false, const CVarBase& store = GetBookStore())
      : store_(store), deleting_(deleting) {}
  ~UnchangedRecords() { Show(); }
  UnchangedRecords(const UnchangedRecords&) = delete;
  UnchangedRecords& operator=(const UnchangedRecords&) = delete;

  // Notes a record left as it was under `name` (plain text): for
  // kRefused as changed meanwhile (by another program, whose change stays),
  // for kFailed with the store's last error as the reason (but a file
  // error, which the store showed itself).
  void Note(ChangeOutcome outcome, const std::string& name);
  // Notes `outcome` of the record named `name()` when it was left as it
  // was; true when it was not.
  template <class Name>
  bool Check(ChangeOutcome outcome, Name&& name) {
    if (outcome != ChangeOutcome::kFailed && outcome != ChangeOutcome::kRefused) return true;
    Note(outcome, name());
    return false;
  }
  // Notes a record that another program kept storing anew while a change
  // of many walked again and again for it.
  void NoteStoredRepeatedly(const std::string& name) { NoteReason(name, kSavedRepeatedlyReason); }
  // Notes a record left as it was for the reason of string-table text
  // `reasonId`.
  void NoteReason(const std::string& name, unsigned reasonId) {
    records_.push_back({name, reasonId});
  }
  int Count() const { return static_cast<int>(records_.size()); }
  // A paragraph (translated text) shown after the reasons: what was left
  // undone because of them.
  void AddConsequence(const std::string& text) { consequence_ = text; }
  // Shows the noted records once, grouped by reason.
  void Show();
  // The message Show() shows ("" when nothing was noted).
  std::string MessageText() const;

 private:
  struct Record {
    std::string name;
    unsigned reasonId;
  };
  const CVarBase& store_;
  bool deleting_;
  bool shown_ = false;
  std::vector<Record> records_;
  std::string consequence_;
};

// What ChangeRecords did.
struct ChangeCount {
  int written = 0;
  int left = 0;  // left as they were, named to the user
};

// ChangeRecord for each of `records` (read earlier); those left as they
// were are named in one message (by `describe`, std::string(const Record&);
// `deleting` when the change deletes them).
template <class Record, class Change, class Describe>
ChangeCount ChangeRecords(std::vector<Record>& records, Change&& change, Describe&& describe,
                          bool deleting = false) {
  ChangeCount count;
  UnchangedRecords unchanged(deleting);
  for (Record& record : records) {
    const ChangeOutcome outcome = ChangeRecord(record, change);
    if (outcome == ChangeOutcome::kWritten) ++count.written;
    if (!unchanged.Check(outcome, [&] { return describe(record); })) ++count.left;
  }
  return count;
}

// How often a change of many records walks again for records that need it
// still (another program stored or changed them meanwhile) before it gives
// up on them.
inline constexpr int kChangeRounds = 4;

// Changes every record that `gather` finds with ChangeRecord, then walks
// again, until a walk finds none but those left as they were: a record
// another program stores or changes meanwhile gets the change as well, and
// none that needs it is missed when the change ends. `gather`
// (std::optional<std::vector<Record>>()) gives the records that need the
// change, from one whole walk (none when the walk was cut short; the user
// was told why). Records left as they were are noted in `unchanged` (by
// `describe`, std::string(const Record&)) and returned as they were read;
// none when a walk was cut short. `written` counts the records changed.
// (A record is named as it was loaded last, and returned as the walk read
// it, with the accounts or parents it named then.)
template <class Record, class Gather, class Change, class Describe>
std::optional<std::vector<Record>> ChangeUntilNoneLeft(Gather&& gather, Change&& change,
                                                       Describe&& describe,
                                                       UnchangedRecords& unchanged, int& written) {
  std::vector<Record> left;
  auto isLeft = [&left](const Record& record) {
    for (const Record& l : left) {
      if (l.GetRecordId() == record.GetRecordId()) return true;
    }
    return false;
  };
  for (int round = 1;; ++round) {
    std::optional<std::vector<Record>> found = gather();
    if (!found) return std::nullopt;
    std::erase_if(*found, isLeft);
    if (found->empty()) return left;
    for (Record& record : *found) {
      if (round > kChangeRounds) {
        // Another program keeps storing records that need the change.
        unchanged.NoteStoredRepeatedly(describe(record));
        left.push_back(record);
        continue;
      }
      const Record read = record;
      const ChangeOutcome outcome = ChangeRecord(record, change);
      if (outcome == ChangeOutcome::kWritten) ++written;
      // Named as last loaded (another program's newer version).
      if (!unchanged.Check(outcome, [&] { return describe(record); })) left.push_back(read);
    }
    if (round > kChangeRounds) return left;
  }
}

}  // namespace data
