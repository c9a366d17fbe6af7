#include "evaluations/reports_page.h"

namespace evaluations {

void RegisterReportsPage() {}

}  // namespace evaluations
