#include "evaluations/page_common.h"

#include <cstdlib>

#include "foundation/program_settings.h"

namespace evaluations {

bool NetAmountsRemembered() {
  return std::atoi(foundation::CStammdaten().GetGlobal("SummenNetto", "").c_str()) != 0;
}

void RememberNetAmounts(bool net) {
  foundation::CStammdaten().PutGlobalInt("SummenNetto", net ? 1 : 0);
}

}  // namespace evaluations
