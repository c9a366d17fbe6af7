// Imports arbitrary bytes as a PayPal CSV export into a PayPal account of a
// fresh book: encoding detection, header columns, amounts, dates, the
// balance row and the merge of the rows into the book.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "banking/banking_account.h"
#include "banking/paypal_csv.h"
#include "data/record_store.h"

namespace {

std::string PathFor(const char* extension) {
  return "/tmp/paypal_csv_fuzz_" + std::to_string(getpid()) + extension;
}

bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string book = PathFor(".tdr");
  static const std::string file = PathFor(".csv");
  if (!WriteBytes(file, data, size)) return 0;

  data::CVarBase& store = data::GetBookStore();
  std::remove(book.c_str());
  store.SetFileName(book);
  if (store.CreateBook()) {
    banking::CBankingKonto account;
    account.m_kind = banking::kBankKindPaypal;
    account.m_fetchByFile = 1;
    account.m_ignoreFees = static_cast<int32_t>(size % 2);
    if (store.InsertRecord(account)) {
      banking::ImportPaypalCsvFile(account, file);
      // A second import of the same file meets every row already stored.
      banking::ImportPaypalCsvFile(account, file);
    }
  }
  store.SetFileName("daten.vdt");
  std::remove(book.c_str());
  std::remove(file.c_str());
  return 0;
}
