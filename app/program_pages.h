#pragma once
// The pages the program has, registered with the page registry by number.

namespace app {

// Registers the builder of every page the program has (start page, manual
// page, ...). Call once at start-up, before the main frame shows a page.
void RegisterProgramPages();

}  // namespace app
