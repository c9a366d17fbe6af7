#pragma once
// The flags of the program's message box, or-ed together: which buttons it
// shows, its icon and its default button. The values are those of the
// system message box the texts and stored settings were written for; the
// box keeps only the low 12 bits.

namespace foundation {

enum MessageBoxFlag : unsigned {
  // Buttons.
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  // Icons.
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  // Default button (else the first).
  kMbDefaultButton2 = 0x100,
  kMbDefaultButton3 = 0x200,
};

}  // namespace foundation
