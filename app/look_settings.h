#pragma once
// The program's look at start-up: the Metro colour scheme and the values
// the program gives the framework's look tables, the command images
// included. Set again at every start; nothing is stored.

namespace app {

// The Metro look: Metro mode 1, style entry 3 = 1 and the Metro colours,
// entry 26 the bar colour 35 brightened by 100, entry 27 its text colour.
void ApplyMetroColorScheme();

// The program's look: French and Spanish offered, the manual command, the
// style entries, the command images, the colours, the Metro scheme and what
// the program sets over it (Metro mode 2, the list and option image
// strips, colours 26, 27 and 58).
void ApplyStartupLook();

// The images of the framework's own commands (classic look).
void RegisterFrameworkCommandImages();
// In the Metro look, the framework's command images of the Metro bar
// (only while the print command still has its classic image).
void RegisterMetroCommandImages();

// Gives the lists of the framework and of the control library the list
// font size `fontSize` (80..110, used as tenths of a point); with
// `withSpacing` also the row spacing that goes with it (7, or 11 from 100
// on), which only the start-up sets.
void ApplyListFontSize(int fontSize, bool withSpacing);

}  // namespace app
