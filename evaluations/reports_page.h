#pragma once

namespace evaluations {

// Registers the reports page (page 5) with the main frame's page registry.
void RegisterReportsPage();

}  // namespace evaluations
