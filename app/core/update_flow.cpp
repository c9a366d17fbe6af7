/*
 * Asks the update server for its version, compares that with the running program's and, if the
 * user agrees, has the installer downloaded. The start-up check comes in two halves:
 * FetchUpdateAnswer only makes the blocking request, and FinishAutomaticUpdateCheck judges the
 * answer and talks to the user, so the request can run on another thread. The manual check does
 * both in one blocking call. Both lead to DownloadUpdateFile, which leaves the transfer to the
 * caller's downloader. Both return false on every path, so their result does not tell whether a
 * file was saved.
 */
#include "app/core/update_flow.h"

#include <filesystem>

#include "app/core/http_client.h"
#include "app/core/update_check.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/paths.h"
#include "platform/zip_archive.h"

namespace app {
namespace {

using foundation::kMbDefaultButton2;
using foundation::kMbIconInformation;
using foundation::kMbIconQuestion;
using foundation::kMbOk;
using foundation::kMbOkCancel;
using foundation::kMbYesNo;
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;

int ShowText(unsigned id, unsigned flags) {
  return foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(id), flags);
}

// Two backslashes count anywhere in the path, two slashes only at its start: "//server/books" is a
// share, "/opt//books" is not.
bool RunsFromNetworkShare(const std::string& folder) {
  return folder.find("\\\\") != std::string::npos || folder.rfind("//", 0) == 0;
}

}  // namespace

std::string GetInstallerDownloadFolder() {
  const std::string folder = foundation::GetRootDirectory() + "download/";
  platform::EnsureFolder(folder, 0700);
  return folder;
}

// The name is checked before the folder is made, so a refused name creates nothing.
// DownloadUpdateFile takes the empty result as a refusal and never calls the downloader.
std::string GetInstallerTargetPath(const std::string& file) {
  if (!platform::IsPlainFileName(file)) return {};
  return GetInstallerDownloadFolder() + file;
}

bool DownloadUpdateFile(const std::string& file, int size, const UpdateDownloader& download) {
  const std::string target = GetInstallerTargetPath(file);
  if (target.empty() || !download) return false;
  if (!download("download/" + file, target, size)) return false;
  std::string text;
  foundation::FormatTranslatedString(text, kMsgInstallerSaved, target);
  foundation::UserInterface().ShowMessage(text, kMbOk | kMbIconInformation);
  return true;
}

bool MayCheckForUpdatesFrom(const std::string& programDirectory) {
  return !RunsFromNetworkShare(programDirectory);
}

UpdateQueryResult FetchUpdateAnswer(const UpdateProgram& program) {
  UpdateQueryResult result;
  result.answered = HttpGetRawText(
      program.serverAddress, BuildUpdateQueryPath(program.product, program.version), result.text);
  return result;
}

bool FinishAutomaticUpdateCheck(const UpdateQueryResult& result, const std::string& updateFile,
                                const UpdateProgram& program, const UpdateDownloader& download) {
  int server = -1;
  int size = 0;
  if (!TakeUpdateAnswer(result.answered, result.text, &server, &size)) return false;
  // The version starts at -1, so an answer that leaves it there ends the check without a message.
  if (server < 0) return false;
  // Every verdict but a new release stays silent here; the manual check is the one that reports
  // them.
  if (ClassifyServerVersion(program.version, server) != UpdateVerdict::kNewRelease) return false;
  if (ShowText(kMsgNewVersionFound, kMbYesNo | kMbIconQuestion | kMbDefaultButton2) != kIdYes) {
    return false;
  }
  DownloadUpdateFile(updateFile, size, download);
  return false;
}

bool RunAutomaticUpdateCheck(const std::string& updateFile, const std::string& programDirectory,
                             const UpdateProgram& program, const UpdateDownloader& download) {
  if (!MayCheckForUpdatesFrom(programDirectory)) return false;
  return FinishAutomaticUpdateCheck(FetchUpdateAnswer(program), updateFile, program, download);
}

bool RunManualUpdateCheck(const std::string& updateFile, const UpdateProgram& program,
                          const UpdateDownloader& download) {
  int server = -1;
  int size = 0;
  if (!QueryUpdateServer(program.serverAddress, program.product, program.version, &server, &size) ||
      server < 0) {
    ShowText(kMsgNoConnection, kMbIconInformation);
    return false;
  }
  // Only kNewRelease leaves the switch by break and reaches the question below; the other two
  // cases show their message and return.
  switch (ClassifyServerVersion(program.version, server)) {
    case UpdateVerdict::kCurrent:
      ShowText(kMsgVersionCurrent, kMbIconInformation);
      return false;
    case UpdateVerdict::kNewGeneration: {
      std::string text;
      foundation::LoadTranslatedString(text, kMsgNewProduct);
      foundation::UserInterface().ShowMessage(text + " " + program.makerAddress,
                                              kMbIconInformation);
      return false;
    }
    case UpdateVerdict::kNewRelease:
      break;
  }
  if (ShowText(kMsgNewVersionFound, kMbOkCancel | kMbIconQuestion) != kIdOk) return false;
  DownloadUpdateFile(updateFile, size, download);
  return false;
}

}  // namespace app
