/*
 * Holds an account's record, checks that it still has the number the account cache knows, and
 * collects the refusals for one message. HoldKnownAccount does this for one account: on success
 * the hold stays with the caller's `holds`, otherwise the reason goes into an AccountRefusals
 * object. For an account that is gone, the store is searched for the number it has now. Show or
 * TakeReasons then gives out the collected reasons.
 */
#include "data/account_look.h"

#include "data/account.h"
#include "data/account_cache.h"
#include "data/store_write_check.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace data {
namespace {

constexpr unsigned kTextNothingChanged = 33180;
constexpr unsigned kTextAccountsHeld = 33181;
constexpr unsigned kTextAccountsGone = 33182;
constexpr unsigned kTextNowUnder = 33183;

// `names` (markup), one per line.
std::string Lines(const std::vector<std::string>& names) {
  std::string lines;
  for (const std::string& name : names) {
    if (!lines.empty()) lines += "<br>";
    lines += name;
  }
  return lines;
}

}  // namespace

AccountState HoldAndLookAt(RecordHolds& holds, int32_t recordId, int32_t number) {
  CVarBase& store = GetBookStore();
  // The hold comes before the read, so the number is compared while the record is held. A hold
  // taken here is not given back when the answer turns out to be other than kThere.
  if (!holds.Hold(recordId)) {
    return store.LastError() == CVarBase::Error::kLockBusy ? AccountState::kHeld
                                                           : AccountState::kUnread;
  }
  CKonto account;
  if (store.LoadRecord(account, recordId)) {
    // A record with another number counts as gone: an account known as 1200 but stored as 1250
    // gives kGone.
    return account.m_number == number ? AccountState::kThere : AccountState::kGone;
  }
  switch (store.LastError()) {
    case CVarBase::Error::kNone:
      // A load that met no error found no record of the id.
      return AccountState::kGone;
    case CVarBase::Error::kLockBusy:
      // Its blocks are kept by a write of another program that has not
      // ended: nothing is known to have changed.
      return AccountState::kBlocksHeld;
    default:
      return AccountState::kUnread;
  }
}

// Gives 0 when the new number cannot be told. The known record is tried first; if it cannot be
// loaded or still has the old number, the stored accounts are searched for one that looks like it.
int32_t NumberNowOf(const CAccountCacheEntry& known) {
  CVarBase& store = GetBookStore();
  CKonto account;
  if (known.recordId != 0 && store.LoadRecord(account, known.recordId) &&
      account.m_number != known.number) {
    return account.m_number;
  }
  // A new number is a record of its own, with what the account held
  // before: its kind and (unless it was changed with the number) its name.
  if (known.name.empty()) return 0;
  const CAccountCache& chart = GetAccountCache();
  int32_t found = 0;
  int count = 0;
  while (account.ReadNext()) {
    // Accounts whose number the cache already has are passed over, because they were known under
    // that number before and so are not the renumbered one.
    if (account.m_kind != known.kind || account.m_name != known.name ||
        account.m_number == known.number || chart.FindByNumber(account.m_number) >= 0) {
      continue;
    }
    found = account.m_number;
    ++count;
  }
  // A cut walk or a second match leaves the answer open: of two new accounts with the same kind
  // and name, either could be the one.
  if (account.WalkWasCut() || count != 1) return 0;
  return found;
}

std::string GoneAccountLine(const std::string& name, int32_t nowNumber) {
  if (nowNumber <= 0) return name;
  std::string line;
  foundation::FormatTranslatedString(line, kTextNowUnder, name, FormatAccountNumber(nowNumber));
  return line;
}

void AccountRefusals::Note(AccountState state, const std::string& name, int32_t nowNumber) {
  // Escaped once, here, because Lines and GoneAccountLine put the name into markup as it is.
  const std::string shown = foundation::EscapeMarkup(name);
  switch (state) {
    case AccountState::kHeld:
    case AccountState::kBlocksHeld:
      GetBookStore().NoteBusyWaitTold();
      held_.push_back(shown);
      break;
    case AccountState::kGone:
      gone_.push_back(GoneAccountLine(shown, nowNumber));
      break;
    case AccountState::kThere:
    case AccountState::kUnread:
      // An unread account was told as the store's failure.
      break;
  }
}

std::string AccountRefusals::MessageText() const {
  if (!Any()) return {};
  std::string message;
  foundation::FormatTranslatedString(message, kTextNothingChanged, Reasons());
  return message;
}

std::string AccountRefusals::TakeReasons() {
  // Keeps a later Show silent, since the caller now has the reasons to present.
  shown_ = true;
  return Reasons();
}

std::string AccountRefusals::Reasons() const {
  std::string paragraphs;
  auto add = [&paragraphs](const std::string& paragraph) {
    if (!paragraphs.empty()) paragraphs += "<br><br>";
    paragraphs += paragraph;
  };
  if (!held_.empty()) {
    std::string text;
    foundation::FormatTranslatedString(text, kTextAccountsHeld, Lines(held_));
    add(text);
  }
  if (!gone_.empty()) {
    std::string text;
    foundation::FormatTranslatedString(text, kTextAccountsGone, Lines(gone_));
    add(text);
  }
  for (const std::string& text : texts_) add(text);
  return paragraphs;
}

void AccountRefusals::Show() {
  if (shown_ || !Any()) return;
  shown_ = true;
  foundation::UserInterface().ShowMessage(MessageText(), foundation::kMbIconWarning);
}

bool HoldKnownAccount(RecordHolds& holds, const CAccountCacheEntry& known,
                      AccountRefusals& refusals) {
  const AccountState state = HoldAndLookAt(holds, known.recordId, known.number);
  if (state == AccountState::kThere) return true;
  // A store that failed is told as such (a file error it told itself).
  if (state == AccountState::kUnread) ShowStoreWriteFailure(GetBookStore());
  const std::string name =
      FormatAccountNumber(known.number) + (known.name.empty() ? "" : " " + known.name);
  // NumberNowOf may walk all stored accounts, so it is asked only for an account that is gone. For
  // kUnread, Note adds nothing, as the failure was reported above.
  refusals.Note(state, name, state == AccountState::kGone ? NumberNowOf(known) : 0);
  return false;
}

// Returns a copy, as the entry may be the shared fallback. For an id the cache does not have, the
// name is empty, and NumberNowOf can then go by the record id alone.
CAccountCacheEntry KnownAccount(int32_t recordId, int32_t number) {
  CAccountCacheEntry known = GetAccountCache().GetByRecordId(recordId);
  known.recordId = recordId;
  known.number = number;
  return known;
}

}  // namespace data
