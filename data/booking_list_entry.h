#pragma once
// CBuchungInfo: one row of a booking list, a booking seen from one account
// (the view account) with its amount split into net and VAT and the
// properties of the booking account copied in; CBuchungArray: the rows of
// a page. Also the kind of an account as the lists read it.

#include <array>
#include <cstdint>
#include <string>

#include "foundation/date.h"
#include "foundation/uni_class_array.h"

namespace data {

class CBuchung;
struct CAccountCacheEntry;

struct CBuchungInfo {
  int32_t financeAccount = 0;
  int32_t bookingAccount = 0;
  int32_t gross = 0;  // cents
  int32_t net = 0;
  int32_t vat = 0;
  int32_t kind = 0;  // 0 finance, 1 income, 2 expense
  int32_t symbol = -1;
  int32_t vatRate = 0;
  int32_t sameClass = 0;  // both accounts finance accounts, or neither
  int32_t taxFreeEu = 0;
  int32_t isPrivate = 0;
  int32_t noFinance = 0;  // neither account is a finance account
  int32_t euCountryVat = 0;
  int32_t euCountry = -1;
  std::array<int32_t, 7> extra{};  // column values of the list pages
  foundation::CDate date;
  int32_t documentNumber = 0;
  std::string text;

  // The values of a fresh row (symbol -1, EU country -1, the rest empty).
  void Reset() { *this = CBuchungInfo(); }
};

// The rows of a list; the array owns them.
class CBuchungArray : public Uni::BasicClassArrayT<CBuchungInfo> {
 public:
  // Add(entry) takes ownership of `entry`, appends it and returns its index
  // (-1 for null).
  using Uni::BasicClassArrayT<CBuchungInfo>::Add;
  // Appends a copy of `entry`; returns its index.
  int AddCopy(const CBuchungInfo& entry);
};

// A new reset row, or null when memory runs out.
CBuchungInfo* NewBuchungInfo();

// The kind of account `number` in the account cache; for a number not in
// the cache 0 for amount 0, 1 for a positive and 2 for a negative amount.
int32_t GetBookingAccountKind(int32_t number, int64_t amount);

// Fills `entry` from `booking` as seen from `viewAccount` (0 = the booking's
// own orientation): a transfer between two finance accounts (or between two
// non-finance accounts) whose booking account is the view account is turned
// round so the view account is the finance account. The amount is split.
void FillBuchungInfo(const CBuchung& booking, int32_t viewAccount, CBuchungInfo& entry);

// True when the VAT of a private booking is owed as output VAT: a
// withdrawal for private use that carries VAT (unentgeltliche Wertabgabe) on
// a private expense account, or its reversal there (a positive amount, which
// counts with its sign). A deposit on a private income account and its
// reversal there (a negative amount) are no supply and owe none. The VAT
// report, the net sums of every evaluation and the cash list's VAT columns
// all count such a booking as output VAT.
bool OwesOutputVat(const CBuchungInfo& entry);

// The net and the VAT a row shows and counts with on every list and in
// every sum that has both: where no VAT is owed the net is the gross. A
// private booking that owes none (not OwesOutputVat), a deposit with VAT or
// its reversal above all, is no supply: its net is its whole amount and its
// VAT is 0, whatever rate it carries. Any other row keeps its split.
int32_t CountedNet(const CBuchungInfo& entry);
int32_t CountedVat(const CBuchungInfo& entry);

// The fields of a booking that a row's date, accounts and amounts follow
// from: enough for sums, without the booking's texts.
struct BookingAmountFields {
  foundation::CDate date;
  int32_t financeAccount = 0;
  int32_t bookingAccount = 0;
  int32_t amount = 0;
  int32_t vatRate = 0;
  int32_t euCountry = -1;
};
BookingAmountFields AmountFieldsOf(const CBuchung& booking);
// FillBuchungInfo from those fields; the entry's text and document number
// stay as they are.
void FillBuchungAmounts(const BookingAmountFields& booking, int32_t viewAccount,
                        CBuchungInfo& entry);
// The same with the booking's accounts looked up already: `finance` and
// `contra` the account cache's first entries with the booking's finance
// and booking account number, null for a number not in the cache.
void FillBuchungAmounts(const BookingAmountFields& booking, int32_t viewAccount,
                        const CAccountCacheEntry* finance, const CAccountCacheEntry* contra,
                        CBuchungInfo& entry);

// Splits entry.gross at the booking's VAT rate into entry.net and entry.vat
// to the cent, half away from zero: rate <= 0 all net, rate 10000 all VAT; on
// a tax-free EU account the net is the gross and the VAT is computed on top.
void ComputeNetAndVat(const CBuchung& booking, CBuchungInfo& entry);

// The net/VAT split of `gross` at `vatRate` (see ComputeNetAndVat).
void SplitNetAndVat(int64_t gross, int32_t vatRate, bool taxFreeEu, int64_t& net, int64_t& vat);

}  // namespace data
