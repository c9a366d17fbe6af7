// Writes one booking into a book the way a second copy of the program does
// (through the record store, under its locks and id counter), for trying
// and testing what a running copy shows when another one changed its book.
//
//   book_writer BOOK TEXT AMOUNT [DATE]
//
// books AMOUNT (cents; negative = an expense) with TEXT on the book's cash
// account, dated DATE ("yyyy-mm-dd"; default today), against its first
// income or expense account.
//
//   book_writer --change BOOK TEXT AMOUNT
//
// saves the first booking with TEXT anew with the amount AMOUNT.
//
//   book_writer --setting BOOK KEY VALUE
//
// stores VALUE under the book's setting KEY.
// Exits 0 when the booking was stored.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "foundation/date.h"

namespace {

// Saves the first booking of `book` whose text is `text` with `amount`.
int ChangeAmount(const char* book, const std::string& text, int32_t amount) {
  if (!data::LoadBook(book)) {
    std::fprintf(stderr, "book_writer: %s is no book\n", book);
    return 1;
  }
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.m_text != text) continue;
    booking.ReleaseStore();
    // Loaded by its id: a save of what a walk read is refused.
    if (!data::GetBookStore().LoadRecord(booking, booking.GetRecordId())) return 1;
    booking.m_amount = amount;
    return data::GetBookStore().UpdateRecord(booking) ? 0 : 1;
  }
  std::fprintf(stderr, "book_writer: no booking '%s'\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--change") {
    return ChangeAmount(argv[2], argv[3],
                        static_cast<int32_t>(std::strtol(argv[4], nullptr, 10)));
  }
  if (argc == 5 && std::string(argv[1]) == "--setting") {
    if (!data::LoadBook(argv[2])) {
      std::fprintf(stderr, "book_writer: %s is no book\n", argv[2]);
      return 1;
    }
    const auto key = static_cast<int32_t>(std::strtol(argv[3], nullptr, 10));
    return data::GetOptionCache().SetString(key, argv[4]) ? 0 : 1;
  }
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: book_writer BOOK TEXT AMOUNT [DATE]\n"
                 "       book_writer --change BOOK TEXT AMOUNT\n"
                 "       book_writer --setting BOOK KEY VALUE\n");
    return 2;
  }
  if (!data::LoadBook(argv[1])) {
    std::fprintf(stderr, "book_writer: %s is no book\n", argv[1]);
    return 1;
  }
  const int32_t amount = static_cast<int32_t>(std::strtol(argv[3], nullptr, 10));
  const int32_t kind = amount > 0 ? data::kKindIncome : data::kKindExpense;
  data::CAccountCache& accounts = data::GetAccountCache();
  int32_t contra = 0;
  for (int i = 0; i < accounts.GetCount() && contra == 0; ++i) {
    if (accounts.GetAt(i).kind == kind) contra = accounts.GetAt(i).number;
  }
  data::CBuchung booking;
  booking.m_financeAccount = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  booking.m_bookingAccount = contra;
  booking.m_amount = amount;
  booking.m_text = argv[2];
  booking.m_entryDate.SetToday();
  booking.m_date = booking.m_entryDate;
  if (argc == 5) booking.m_date.ParseIso(argv[4]);
  if (booking.m_date.IsEmpty()) {
    std::fprintf(stderr, "book_writer: %s is no date\n", argv[4]);
    return 2;
  }
  if (booking.m_financeAccount == 0 || contra == 0) {
    std::fprintf(stderr, "book_writer: the book has no cash or contra account\n");
    return 1;
  }
  data::StoreOperation operation(data::GetBookStore());
  const bool stored = data::GetBookStore().InsertRecord(booking);
  return operation.Finish() && stored ? 0 : 1;
}
