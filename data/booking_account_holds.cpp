#include "data/booking_account_holds.h"

#include <algorithm>
#include <utility>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/account_look.h"
#include "data/booking.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace data {
namespace {

constexpr unsigned kTextAccountGone = 33190;
constexpr unsigned kTextAccountsGone = 33191;
constexpr unsigned kTextAccountHeld = 33192;

bool Contains(const std::vector<int32_t>& numbers, int32_t number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

}  // namespace

BookingAccountHolds::BookingAccountHolds(CVarBase& store) : store_(store), failures_(store) {
  holds_.emplace(store_);
}

BookingAccountHolds::~BookingAccountHolds() { Finish(); }

bool BookingAccountHolds::Admit(int32_t number) {
  if (number <= 0 || Contains(admitted_, number)) return true;
  for (const Refused& refused : refused_) {
    if (refused.number == number) return false;
  }
  CAccountCache& cache = GetAccountCache();
  const int index = cache.FindByNumber(number);
  // A number the chart does not show is written as it is.
  if (index < 0) return true;
  const CAccountCacheEntry& entry = cache.GetAt(index);
  const int32_t id = entry.recordId;
  Refused refused{number, FormatAccountNumber(number) + " " + entry.name, Refused::kGone, entry};
  if (id != 0 && !holds_) {
    refused.reason = Refused::kStore;
  } else if (id != 0) {
    // Another program's change of many holds it (deletes or renumbers it,
    // say), or changed it before; or the book could not be reached.
    switch (HoldAndLookAt(*holds_, id, number)) {
      case AccountState::kThere:
        admitted_.push_back(number);
        return true;
      case AccountState::kHeld:
        refused.reason = Refused::kHeld;
        break;
      case AccountState::kGone:
        break;
      case AccountState::kBlocksHeld:
        // Told as the store's failure: the book is held.
      case AccountState::kUnread:
        refused.reason = Refused::kStore;
        break;
    }
  }
  if (refused.reason == Refused::kStore) static_cast<void>(failures_.Check(false));
  refused_.push_back(refused);
  return false;
}

bool BookingAccountHolds::AdmitChosen(int32_t number) {
  if (number <= 0 || Contains(admitted_, number) || GetAccountCache().FindByNumber(number) >= 0) {
    return Admit(number);
  }
  const bool noted = std::any_of(refused_.begin(), refused_.end(),
                                 [number](const Refused& r) { return r.number == number; });
  if (!noted) {
    CAccountCacheEntry unknown;
    unknown.number = number;
    refused_.push_back({number, FormatAccountNumber(number), Refused::kGone, unknown});
  }
  return false;
}

bool BookingAccountHolds::AdmitWrite(const CBuchung& booking) {
  int32_t financeBefore = 0;
  int32_t contraBefore = 0;
  if (booking.GetRecordId() != 0) {
    // Accounts the stored version names already are no account the write
    // puts the booking on: another program's move of the booking off them
    // refuses this write as a conflict.
    CBuchung stored;
    if (store_.LoadRecord(stored, booking.GetRecordId())) {
      financeBefore = stored.m_financeAccount;
      contraBefore = stored.m_bookingAccount;
    } else if (store_.LastError() != CVarBase::Error::kNone) {
      // The book cannot be read now: the write would fail the same way.
      return failures_.Check(false);
    }
  }
  const bool finance = booking.m_financeAccount == financeBefore || Admit(booking.m_financeAccount);
  const bool contra = booking.m_bookingAccount == contraBefore || Admit(booking.m_bookingAccount);
  return finance && contra;
}

void BookingAccountHolds::Finish() {
  // No other program waits while the user reads.
  holds_.reset();
  admitted_.clear();
  const std::vector<Refused> refused = std::exchange(refused_, {});
  failures_.Show();
  std::string gone;
  std::string held;
  int goneCount = 0;
  for (const Refused& r : refused) {
    if (r.reason == Refused::kStore) continue;
    std::string& list = r.reason == Refused::kHeld ? held : gone;
    if (!list.empty()) list += "<br>";
    const std::string name = foundation::EscapeMarkup(r.name);
    if (r.reason == Refused::kGone) {
      // Where another program's new number put it, told while the chart
      // is the one the user chose from.
      list += GoneAccountLine(name, NumberNowOf(r.known));
      ++goneCount;
    } else {
      list += name;
    }
  }
  // The chart as the book holds it now, for the next try.
  if (goneCount > 0) static_cast<void>(ReloadAccountCache());
  if (!held.empty()) {
    store_.NoteBusyWaitTold();
    std::string text;
    foundation::FormatTranslatedString(text, kTextAccountHeld, held);
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
  }
  if (!gone.empty()) {
    std::string text;
    foundation::FormatTranslatedString(text, goneCount == 1 ? kTextAccountGone : kTextAccountsGone,
                                       gone);
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
  }
}

}  // namespace data
