// Reads an old text book made of arbitrary bytes and walks every record of
// it. The reader must neither crash nor hang, whatever the lines hold.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/old_book_format.h"
#include "data/old_data_takeover.h"

namespace {

void Walk(data::CTextRecord& record) {
  int rows = 0;
  while (record.ReadNext() && rows < 100000) {
    for (int n = 0; n < 22; ++n) record.GetCell(n);
    ++rows;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/old_book_fuzz_" + std::to_string(getpid()) + ".bhg";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  data::CTextTableSet set;
  data::RegisterOldTables(set);
  data::ReadOldBookFile(path, set);
  data::COptionItem1 option(set);
  data::CBuchungKonto1 account(set);
  data::CBuchung1 booking(set);
  data::CBankKonto1 bank(set);
  data::CUmsatz1 item(set);
  data::CRegel1 rule(set);
  Walk(option);
  Walk(account);
  Walk(booking);
  Walk(bank);
  Walk(item);
  Walk(rule);
  std::string cleaned;
  data::OldRuleTextMode(rule.m_cell15, cleaned);
  data::MapOldSymbol(bank.m_image);
  std::remove(path.c_str());
  return 0;
}
