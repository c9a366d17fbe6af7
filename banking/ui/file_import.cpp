#include "banking/ui/file_import.h"

#include "banking/ui/bank_account_setup.h"
#include "banking/ui/banking_page_state.h"

namespace banking {

void InstallFileImport() { SetBankFetchFunction(&FetchTransactions); }

}  // namespace banking
