#pragma once
// Makes the skinning create this library's owner-drawn buttons, lines,
// group frames, image buttons, text windows and group lists in place of its
// plain stand-ins. Kinds this library does not make go on to the factories
// of the other control families and, last, to the plain stand-ins.

namespace ui {

// Adds this family's factory to the skinning (start-up calls it once).
void InstallButtonControls();

}  // namespace ui
