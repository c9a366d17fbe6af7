/*
 * Deletes a record only in the version the user saw, and gathers the records a change left alone
 * into one message. Note fixes the reason for a failure at once from the store's last error, so it
 * has to run before another store call replaces that error. MessageText later groups the names by
 * reason, and Show displays the result once.
 */
#include "data/record_changes.h"

#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace data {
namespace {

// Names shown per reason; the rest are counted.
constexpr size_t kNamesShown = 10;

unsigned ReasonOf(const CVarBase& store) {
  switch (store.LastError()) {
    case CVarBase::Error::kLockBusy:
      return kBookHeldReason;
    case CVarBase::Error::kConflict:
      return kSavedRepeatedlyReason;
    case CVarBase::Error::kTooLarge:
      return kTooLargeReason;
    case CVarBase::Error::kSecretNotSealed:
      return kSecretNotSealedReason;
    default:
      return kNotStoredReason;
  }
}

}  // namespace

ChangeOutcome DeleteSeenRecord(CVarData& record) {
  CVarBase& store = record.GetStore();
  record.SetInUse(false);
  if (store.UpdateRecord(record)) return ChangeOutcome::kWritten;
  // Runs for each outcome but kWritten, so the object is in use again even when the result is
  // kGone.
  record.SetInUse(true);
  if (store.LastError() != CVarBase::Error::kConflict) return ChangeOutcome::kFailed;
  // Refused as a conflict: either another program saved a newer version,
  // which stays, or it deleted the record, which is what was asked.
  CVarData stored(record.GetRecordType());
  // Loaded into a separate object so that record keeps the version the user saw.
  if (store.LoadRecord(stored, record.GetRecordId())) return ChangeOutcome::kRefused;
  return store.LastError() == CVarBase::Error::kNone ? ChangeOutcome::kGone
                                                     : ChangeOutcome::kFailed;
}

void UnchangedRecords::Note(ChangeOutcome outcome, const std::string& name) {
  // A file error was shown by the store itself, once.
  if (outcome == ChangeOutcome::kFailed && store_.LastError() == CVarBase::Error::kFile) return;
  const unsigned refused = deleting_ ? kChangedMeanwhileReason : kChangedBeforeReason;
  const unsigned reason = outcome == ChangeOutcome::kRefused ? refused : ReasonOf(store_);
  // Once the action has waited and this is noted, LockRange tries a busy range once without
  // waiting until the action ends, so the remaining records do not each hold the user up.
  if (reason == kBookHeldReason) store_.NoteBusyWaitTold();
  records_.push_back({name, reason});
}

std::string UnchangedRecords::MessageText() const {
  if (records_.empty()) return {};
  std::string text =
      foundation::ConstructTranslatedString(deleting_ ? kNotDeletedHeading : kNotChangedHeading);
  std::vector<unsigned> reasons;
  for (const Record& record : records_) {
    bool known = false;
    for (unsigned reason : reasons) known = known || reason == record.reasonId;
    if (!known) reasons.push_back(record.reasonId);
  }
  for (unsigned reason : reasons) {
    text += "<br>";
    size_t count = 0;
    for (const Record& record : records_) {
      if (record.reasonId != reason) continue;
      if (++count <= kNamesShown) text += "<br>" + foundation::EscapeMarkup(record.name);
    }
    // With 13 names for one reason, ten are listed and 3 is passed to the closing line.
    if (count > kNamesShown) {
      std::string more;
      foundation::FormatTranslatedString(more, kMoreRecordsLine,
                                         static_cast<int>(count - kNamesShown));
      text += "<br>" + more;
    }
    text += "<br><br>" + foundation::ConstructTranslatedString(reason);
  }
  if (!consequence_.empty()) text += "<br><br>" + consequence_;
  return text;
}

void UnchangedRecords::Show() {
  if (shown_ || records_.empty()) return;
  // Set before the message opens, so the destructor does not show it again. A call with nothing
  // noted returns earlier and leaves a later one free to show.
  shown_ = true;
  foundation::UserInterface().ShowMessage(MessageText(), foundation::kMbIconWarning);
}

}  // namespace data
