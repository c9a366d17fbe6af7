#pragma once
// Makes the skinning create this library's owner-drawn buttons, lines,
// group frames, image buttons, text windows and group lists in place of its
// plain stand-ins. Kinds this library does not make go on to the factory
// that was installed before, so the factories of several parts chain.

namespace ui {

// Puts this library's factory in front of the installed one (start-up
// calls it once).
void InstallButtonControls();

}  // namespace ui
