#pragma once
// Turning bank transactions of a bank account into bookings of the book:
// manual booking pass by pass through the booking dialog, collective booking
// of marked transactions with one set of accounts, booking of every
// recognised transaction by its rule, and the rules proposed from a
// transaction. The banking page runs the dialogs and refreshes its list; the
// bookings, the transaction's booked sum, booking accounts and booked flag
// are written here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "banking/rule.h"
#include "data/booking_operations.h"
#include "foundation/date.h"

namespace data {
class CBuchung;
}

namespace banking {

class CBankingItem;
class CBankingKonto;

// The book's lock date for banking: the locked-until date (setting 27)
// while the lock mode (setting 26) is on, else the empty date, as the
// program's copy of the settings has it (the bookings read it anew).
foundation::CDate GetBankingLockDate();

// True when `lockDate` is set and `date` is not later than it.
bool IsLockedForBanking(const foundation::CDate& date, const foundation::CDate& lockDate);

// --- Manual booking ---------------------------------------------------------

// What the passes of one manual booking collect for the rule proposal.
struct ManualBookingPasses {
  int32_t account1 = 0;  // contra account of the first pass
  int32_t account2 = 0;  // contra account of a later pass (fee or compensation)
  int32_t euCountry = -1;
  int32_t recognise = 0;  // "Umsatz zukünftig automatisch erkennen" of the last pass
};

// The amount the next pass proposes: amount minus booked sum; the original
// amount first for a return debit not booked yet; the fee once the amount
// is booked.
int32_t GetRemainingAmount(const CBankingItem& item);

// Resets `booking` and fills it as the proposal of the next pass: finance
// account, remaining amount, text (payer, CR LF, purpose), date, source
// transaction and the recognise flag of `passes`.
void ProposeManualBooking(const CBankingKonto& bankAccount, const CBankingItem& item,
                          const ManualBookingPasses& passes, data::CBuchung& booking);

// Takes the contra accounts, the EU country and the recognise flag of a
// booking the user confirmed into `passes`.
void NotePassResult(const CBankingItem& item, const data::CBuchung& booking,
                    ManualBookingPasses& passes);

// True when the booked sum plus the booking's amount exceeds the amount
// (by absolute value).
bool ExceedsTransactionAmount(const CBankingItem& item, const data::CBuchung& booking);

// What became of the booking of a pass in StoreManualBooking.
enum class PassStoreResult {
  kStored,         // the booking and the transaction were written
  kRefused,        // nothing was written (the user was told why, but not for an
                   // amount of 0): the booking may be tried again
  kFailed,         // the booking was written but the transaction not; the booking
                   // was taken back where it could be (the user was told): the
                   // transaction held here is no longer the stored one
  kNotBookedHere,  // another program booked the transaction (or took it
                   // off the new ones) or deleted it meanwhile: the booking
                   // was taken back and the user told what happened
};

// Stores a confirmed booking of a pass (not for amount 0: nothing stored),
// adds it to the booked sum and the booking accounts, sets the booked flag
// once amount plus fee is reached and rewrites the transaction; a booking
// that the lock holds as the book holds it now (another program may have
// switched it on since the dialog checked the booking) is refused (message
// 355). Both are
// written or neither: when the transaction cannot be written, the booking
// is deleted again and `item` keeps its stored values. A failure is shown
// to the user (once); a transaction another program booked or deleted
// meanwhile is named for that (messages 29163, 29165), not as a failure.
// The booking's document change is settled either way.
PassStoreResult StoreManualBooking(CBankingItem& item, data::CBuchung& booking);

// Runs the booking dialog for the booking of one pass with `store`
// (data::EditWithDialog with a store): OK hands the typed booking to
// `store`, whose false keeps the dialog open with what was typed. True once
// `store` took the booking, false on Cancel.
using EditBookingFunction =
    std::function<bool(data::CBuchung&, const data::StoreBookingFunction& store)>;

enum class ManualBookingResult {
  kBooked,         // the transaction is fully booked
  kCancelled,      // the user cancelled; earlier passes stay stored
  kFailed,         // a booking or the transaction could not be written (the
                   // user was told); earlier passes stay stored
  kNotBookedHere,  // another program booked the transaction (or took it off
                   // the new ones) or deleted it, before or during the
                   // passes; the user was told which
};

// Books `item` pass by pass until its booked flag is set, with the booking
// dialog `edit`, which stores each pass's booking on OK: asks message 226
// before a booking that exceeds the amount (No repeats the pass), and a
// write refused without anything written keeps the dialog open with what
// was typed, so OK can store it later. Sets the bank-entry flag of the
// booking dialog while it runs. `passes` collects what the rule proposal
// needs. An `item` that is booked already (another program booked it since
// the list showed it) is named (message 29163) and no dialog runs.
ManualBookingResult BookTransactionManually(const CBankingKonto& bankAccount, CBankingItem& item,
                                            const EditBookingFunction& edit,
                                            ManualBookingPasses& passes);

// The rule proposed after a manual booking with the recognise box ticked:
// payer, purpose, amount and sign filter of the transaction, the passes'
// accounts, booking method and VAT rates; every criterion still off.
CRegel BuildRuleAfterManualBooking(const CBankingItem& item, const ManualBookingPasses& passes);

// The rule proposed from a transaction: payer, purpose, amount, bank
// account, SEPA creditor and mandate; both signs; criteria off.
CRegel BuildRuleFromTransaction(const CBankingItem& item);

// The purpose as a rule's pattern: CRs removed, line feeds as blanks, at
// most 54 characters.
std::string MakePurposePattern(const std::string& purpose);

// --- Collective booking -------------------------------------------------------

// The choices of the collective-booking dialog.
struct CollectiveBookingChoice {
  int32_t amountAccount = 0;
  int32_t amountVatRate = 0;
  int32_t euCountry = -1;
  int32_t feeAccount = 0;
  int32_t feeVatRate = 0;
  bool takePayer = true;
  bool takePurpose = false;
};

struct BankBookingCount {
  int processed = 0;           // transactions booked
  int skipped = 0;             // transactions in the locked period
  foundation::CDate lockDate;  // the lock they lie in, as the book held it
  int failed = 0;              // transactions left open: a booking or the transaction
                               // itself could not be stored
  int kept = 0;                // bookings of failed transactions that could not be
                               // deleted again
  bool readFailed = false;     // the book could not be read to its end (the
                               // user was told why); nothing was booked
  // Transactions not booked here because another program booked them (or
  // took them off the new ones) since they were read, each named by date,
  // payer and amount; their bookings here were taken back.
  std::vector<std::string> bookedElsewhere;
  int gone = 0;  // transactions another program deleted meanwhile
  // Transactions left open because a booking of them would lie on the cash
  // account in the daily cash lock, as the book held it (through
  // cashLockDate): the closed cash book stays as it was.
  int cashLocked = 0;
  foundation::CDate cashLockDate;
  // Transactions left open because a booking of them would carry a VAT
  // rate no VAT rate can be (stored so by an earlier version), each named
  // with the rate and the rule or account it comes from (markup escaped).
  std::vector<std::string> refusedRates;
  // The record ids of the transactions counted failed: those left to book
  // when the user tries again.
  std::vector<int32_t> failedIds;

  bool NotBookedHere() const { return !bookedElsewhere.empty() || gone > 0; }
};

// Books every open stored transaction of `bankAccount` whose record id is
// in `ids` with the chosen accounts, skipping those not later than the lock
// date as the book holds it then (held until they are booked, so another
// program's lock switched on since the list was shown counts): what hand bookings left open of its
// amount and fee (OpenCollectiveParts). Each booked transaction gets its booked flag, booked sum
// and accounts; one whose bookings or own update cannot be written is left open without bookings
// (counted failed). A marked one that another program booked or deleted since it was listed, or
// booked while this one was booking it, is not booked here (bookedElsewhere, gone). A chosen VAT
// rate outside 0 to 100 % books nothing: each transaction it would book is
// left open (refusedRates, and among failedIds for another try). One whose
// booking would lie on the cash account in the daily cash lock is left
// open too (cashLocked).
BankBookingCount BookTransactionsCollectively(const CBankingKonto& bankAccount,
                                              const std::vector<int32_t>& ids,
                                              const CollectiveBookingChoice& choice);

// Message 5700 with the number of transactions whose bookings could not be
// stored, and message 5708 with the number of their bookings that stayed;
// nothing when there are none.
void ShowFailedBookingMessage(const BankBookingCount& count);

// Messages 29163/29164 naming the transactions another program booked
// meanwhile, and 29165/29166 with the number it deleted; nothing when there
// are none.
void ShowNotBookedHereMessage(const BankBookingCount& count);

// Message 33167 naming the transactions left open for their VAT rate;
// nothing when there are none.
void ShowRefusedRatesMessage(const BankBookingCount& count);

// Messages 5700 (failures), those of ShowNotBookedHereMessage, 33167 (VAT
// rates), 371 (skipped transactions) and 355 (left for the daily cash
// lock).
void ShowCollectiveBookingMessage(const BankBookingCount& count);

// --- Booking recognised transactions --------------------------------------

// Books every open transaction of `bankAccount` that has a stored rule by
// that rule, skipping those not later than the lock date as the book holds
// it then (held until they are booked); sets their booked
// flag, booked sum and booking accounts and stamps today as last-use date
// on every rule used. A transaction whose rule is gone stays untouched, and
// so does one whose rule bookings or own update could not all be stored
// (counted failed; its bookings are taken back). One that another program
// booked or deleted while this one was booking it is not booked here
// (bookedElsewhere, gone); so is one of `shown` (the record ids the user
// saw listed as recognised) that it booked or deleted before. One whose
// rule books with a VAT rate outside 0 to 100 % is left open
// (refusedRates), and so is one whose rule booking would lie on the cash
// account in the daily cash lock (cashLocked).
BankBookingCount BookRecognisedTransactions(const CBankingKonto& bankAccount,
                                            const std::vector<int32_t>& shown = {});

// Messages 252 (nothing recognised, failed or skipped), 251, 5700, those of
// ShowNotBookedHereMessage, 33167, 369 and 355 (the daily cash lock) for
// the result of
// BookRecognisedTransactions.
void ShowRecognisedBookingMessages(const BankBookingCount& count);

}  // namespace banking
