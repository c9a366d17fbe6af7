#pragma once
// Receipt hand-off: a booking's values go as key=value lines into
// "import.txt" in the data folder, the receipt program Rendavo is started
// with "/import:" and the file's path, and its end is watched. When it has
// made a PDF of the receipt it writes "PDF=<path>" into the same file, which
// the page reads back after the end notice (command 32997).

#include <functional>
#include <string>

#include "platform/process.h"

namespace data {

class CBuchung;

// The command sent to the page when the receipt program has ended.
inline constexpr int kReceiptProgramEndedCommand = 32997;
// The receipt program's file in its folder, and the hand-off file's name.
inline constexpr char kReceiptProgramFile[] = "rendavo4.exe";
inline constexpr char kReceiptHandOffFile[] = "import.txt";

// The program-wide watch of the started receipt program.
platform::ExternalProgramRunState& GetExternalProgramRunState();

// The setting "RendavoAutoPdf" (GLOBAL): 1 when missing or empty, else its
// leading integer.
int IsReceiptAutoPdfEnabled();

// Writes the booking's hand-off file and starts the receipt program (asking
// for its folder with message 427 and the receipt-program options while it
// cannot be found). `notify` (may be empty) is told the end command on the
// watcher thread. 1 when the program was started or its start attempted; 0
// while another receipt program runs, when the file cannot be written or
// the user cancels the options.
int CreateReceipt(const CBuchung& booking, std::function<void(int commandId)> notify);

// The path after the last "PDF=" line (key in any case) of the hand-off
// file; "" when automatic PDFs are off or the file cannot be read.
std::string ReadReceiptPdfPath();

}  // namespace data
