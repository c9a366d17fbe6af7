/*
 * Hands one booking to an external receipt program through a small text file and later picks up
 * the path of the PDF from that same file. CreateReceipt writes the file, makes sure the program
 * can be found, then starts it with a watcher that works on the one shared run state.
 * ReadReceiptPdfPath belongs after the program's end, since only then can its answer line be
 * expected. The automatic-PDF setting is consulted on both ways: it is sent along as AUTOPDF and,
 * when 0, stops the reading back.
 */
#include "data/receipt_handoff.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data/booking.h"
#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_file.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"

namespace data {
namespace {

constexpr unsigned kMsgReceiptProgramMissing = 427;
using foundation::kMbIconInformation;

// The booking text on one line: "\r" removed, "\n" replaced by a blank.
std::string OneLine(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\r') continue;
    result += c == '\n' ? ' ' : c;
  }
  return result;
}

bool WriteHandOffFile(const CBuchung& booking, const std::string& path) {
  foundation::CUniStdioFile file;
  if (!file.Open(path,
                 foundation::CUniStdioFile::modeWrite | foundation::CUniStdioFile::modeCreate)) {
    return false;
  }
  file.SetWriteEncoding(foundation::kEncodingAnsi);
  std::string content = "MWST=" + std::to_string(booking.m_vatRate) + "\n";
  // The amount goes out without its sign, so -1250 and 1250 both give BRUTTO=1250; it is widened
  // to 64 bits first, so that even the smallest 32-bit value has a positive counterpart.
  content += "BRUTTO=" + std::to_string(std::llabs(int64_t{booking.m_amount})) + "\n";
  // A line break left in the text would begin a new line in the file and could pass for another
  // key; "a\r\nb" becomes "a b".
  const std::string text = OneLine(booking.m_text);
  if (!text.empty()) content += "FUER=" + text + "\n";
  content += "DATUM=" + booking.m_date.Format() + "\n";
  content += "AUTOPDF=" + std::string(IsReceiptAutoPdfEnabled() == 1 ? "1" : "0") + "\n";
  const bool written = file.WriteString(content);
  // Close comes first in the condition so that the file is closed even when the write failed.
  return file.Close() && written;
}

bool ProgramExists(const std::string& folder) {
  std::error_code error;
  // The file name is appended directly, so `folder` must end with a separator. The error_code
  // overload reports an inaccessible path as false instead of throwing.
  return !folder.empty() && std::filesystem::is_regular_file(folder + kReceiptProgramFile, error);
}

}  // namespace

platform::ExternalProgramRunState& GetExternalProgramRunState() {
  static platform::ExternalProgramRunState state;
  return state;
}

int IsReceiptAutoPdfEnabled() {
  const std::string value = foundation::CUniStammdaten().GetGlobal("RendavoAutoPdf", "");
  return value.empty() ? 1 : foundation::ParseLeadingInt(value);
}

int CreateReceipt(const CBuchung& booking, std::function<void(int commandId)> notify) {
  platform::ExternalProgramRunState& state = GetExternalProgramRunState();
  // Tested before the file is written, because a program still running shares that file.
  if (state.running.load() != 0) return 0;

  const std::string handOffPath = foundation::GetDataFilePath(kReceiptHandOffFile);
  if (!WriteHandOffFile(booking, handOffPath)) return 0;

  std::string folder = foundation::GetReceiptProgramPath();
  while (!ProgramExists(folder)) {
    std::string message;
    foundation::LoadTranslatedString(message, kMsgReceiptProgramMissing);
    foundation::UserInterface().ShowMessage(message, kMbIconInformation);
    // Cancelling here leaves the hand-off file already written, but the run state untouched.
    if (!foundation::EditReceiptProgramOptions()) return 0;
    folder = foundation::GetReceiptProgramPath();
  }

  // The previous watch has ended (running is 0): join its thread and clear
  // the record for the new one.
  if (state.watcher.joinable()) state.watcher.join();
  // The record must be complete before the start below, as the watcher works on this same object
  // from its own thread.
  state.process = 0;
  state.exitCode = 0;
  state.cancel = 0;
  state.running = 0;
  state.commandId = kReceiptProgramEndedCommand;
  state.window = std::move(notify);

  const std::vector<std::string> arguments{"/import:" + handOffPath};
  platform::StartProgramWithWatcher(folder + kReceiptProgramFile, folder, arguments, state);
  return 1;
}

std::string ReadReceiptPdfPath() {
  std::string result;
  if (IsReceiptAutoPdfEnabled() == 0) return result;
  foundation::CUniStdioFile file;
  if (!file.Open(foundation::GetDataFilePath(kReceiptHandOffFile),
                 foundation::CUniStdioFile::modeRead)) {
    return result;
  }
  std::string line;
  while (file.ReadString(line)) {
    const foundation::CTokenList parts(line, "=");
    // Keys other than PDF, such as the MWST and DATUM lines written for the booking, are passed
    // over; a later PDF line replaces an earlier result.
    if (parts.GetCount() >= 2 && platform::EqualsNoCase(parts.GetAt(0), "PDF")) {
      result = parts.GetAt(1);
    }
  }
  file.Close();
  return result;
}

}  // namespace data
