#pragma once
// Start-up of the control library: makes the dialog skinning create this
// library's controls in place of its plain stand-ins.

namespace controls {

// Installs the skin-control factories and finishers of every control family.
// Call once on the UI thread before the first dialog is built.
void InstallControlLibrary();

}  // namespace controls
