#pragma once
// The errors of a banking run (a fetch or a synchronisation) that met the
// book, not the bank or the service. The run makes them; the bank-account
// commands, which only see the run's error code through the run seam
// (banking/ui/banking_runs.h), tell them in a message of their own. Like
// the FinTS access data (banking/fints_access.h), they sit here, below both.

namespace onlinebanking {

// The error of a Store whose transactions could not all be written.
inline constexpr int kRunStoreFailed = 20003;

// The error of a run that could not read the stored transactions whole
// (another program holds the book): deciding from part of them would store
// a transaction twice or miss one, so nothing is stored. The run's error
// path tells the user on the user-interface thread; the job shows nothing
// itself.
inline constexpr int kRunBookNotRead = 20004;

// True for the errors of a run that met the book, not the bank or the
// service: the transactions could not be stored (another program deleted
// or holds the account, the disk failed) or the stored ones not read. Their
// text is a whole message that names the cause; the bank's protocol has
// nothing to report about them.
inline bool IsBookSideRunError(int code) {
  return code == kRunStoreFailed || code == kRunBookNotRead;
}

}  // namespace onlinebanking
