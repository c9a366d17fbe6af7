#pragma once
// What a change finds of an account it relies on when another program got
// there first, and how the user is told. An account is held (its record
// lock) while a change relies on it; the hold or the look that follows can
// find it held by another program past the wait (it deletes or renumbers
// it, say: try again in a moment), gone from its number (deleted, or given
// another number, and then under which it is found now), or unreadable.

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_store.h"

namespace data {

struct CAccountCacheEntry;

enum class AccountState {
  kThere,       // held, and stored under the number the change knew
  kHeld,        // another program holds it past the wait
  kBlocksHeld,  // held here, but its blocks are kept by another program's
                // write (or its hold of the book) past the wait
  kGone,        // no longer stored under that number
  kUnread,      // it could not be read (the store's LastError() tells why)
};

// Holds account record `recordId` in `holds` and looks whether it is stored
// under `number`. Neither kind of hold means that anybody changed it.
AccountState HoldAndLookAt(RecordHolds& holds, int32_t recordId, int32_t number);

// The number under which the book holds the account the chart knew as
// `known` now that it is gone from that number: its record's number when
// the record is still stored, else that of the one account stored now with
// its kind and name under a number the account cache (the chart as it was
// read before) does not show. 0 when there is none, several, or the
// accounts cannot all be read: the account counts as deleted or renumbered
// to where nobody can tell.
int32_t NumberNowOf(const CAccountCacheEntry& known);

// The line (markup) that names a gone account: `name` ("4900 Bürobedarf",
// markup), and with `nowNumber` above 0 where it is now.
std::string GoneAccountLine(const std::string& name, int32_t nowNumber);

// The accounts a change of the chart (a new number, a delete, a
// replacement in the bookings) relies on and found held or gone before it
// wrote anything. Show() tells them in one message, grouped by cause, that
// says nothing was changed (at destruction at the latest); a store failure
// the store told itself is not repeated.
class AccountRefusals {
 public:
  AccountRefusals() = default;
  ~AccountRefusals() { Show(); }
  AccountRefusals(const AccountRefusals&) = delete;
  AccountRefusals& operator=(const AccountRefusals&) = delete;

  // Notes account `name` (plain text) as `state` found it (kThere and
  // kUnread, told as the store's failure, note nothing); a gone one with
  // the number it has now (0: unknown).
  void Note(AccountState state, const std::string& name, int32_t nowNumber = 0);
  // Notes a paragraph of its own (translated text), why one account cannot
  // serve the change.
  void NoteText(const std::string& paragraph) { texts_.push_back(paragraph); }
  bool Any() const { return !held_.empty() || !gone_.empty() || !texts_.empty(); }
  // The message ("" when nothing was noted but a store failure).
  std::string MessageText() const;
  void Show();
  // The paragraphs that say why (markup), for a message of the caller's
  // when something was changed before: they are then not shown here.
  std::string TakeReasons();

 private:
  std::string Reasons() const;

  std::vector<std::string> held_;
  std::vector<std::string> gone_;
  std::vector<std::string> texts_;
  bool shown_ = false;
};

// HoldAndLookAt for the account the user knew as `known` (record id,
// number, kind and name, as the chart or a dialog showed it); a refusal is
// noted in `refusals` under its number and name, a gone account with where
// it is now. True when it is held and there.
bool HoldKnownAccount(RecordHolds& holds, const CAccountCacheEntry& known,
                      AccountRefusals& refusals);
// The chart's entry of account record `recordId` with the number `number`
// the change knows it by (the number alone when the chart lacks it).
CAccountCacheEntry KnownAccount(int32_t recordId, int32_t number);

}  // namespace data
