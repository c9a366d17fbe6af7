#pragma once
// The automatic and the manual update check: ask the maker's server, decide
// by version, ask the user and download the installer. A downloaded
// installer is never started by the program: it is saved in the download
// folder below the writable root and announced to the user, who installs it
// when ready.

#include <functional>
#include <string>

namespace app {

// Message ids of the update.
inline constexpr unsigned kMsgNoConnection = 29035;
inline constexpr unsigned kMsgVersionCurrent = 29036;
inline constexpr unsigned kMsgNewProduct = 29037;
inline constexpr unsigned kMsgNewVersionFound = 29038;
inline constexpr unsigned kMsgInstallerSaved = 29440;

// What the update needs to know of the program.
struct UpdateProgram {
  std::string serverAddress;  // base of the scripts and "download/" files
  std::string makerAddress;   // named in the new-product message
  int product = 0;
  int version = 0;
};

// Shows the download of `serverPath` on the program's server into `target`
// with progress range `size` (kilobytes); true when the file arrived whole.
using UpdateDownloader =
    std::function<bool(const std::string& serverPath, const std::string& target, int size)>;

// The folder downloaded installers are saved in ("download/" below the
// writable root, created when missing), ending in "/".
std::string GetInstallerDownloadFolder();

// The full path an installer named `file` is saved as; "" when `file` is
// not a plain file name.
std::string GetInstallerTargetPath(const std::string& file);

// Downloads installer `file` ("download/<file>" on the server) with
// `download` and, when it arrived, tells the user where it was saved
// (message 29440). True when the file arrived.
bool DownloadUpdateFile(const std::string& file, int size, const UpdateDownloader& download);

// True when the start-up check may ask the server for a program in
// `programDirectory`: never for one run from a network share.
bool MayCheckForUpdatesFrom(const std::string& programDirectory);

// The answer of the update script for `program`, fetched on any thread (it
// blocks for the request): `answered` when a text arrived.
struct UpdateQueryResult {
  bool answered = false;
  std::string text;
};
UpdateQueryResult FetchUpdateAnswer(const UpdateProgram& program);

// The start-up check's part on the user-interface thread, with the answer
// fetched by FetchUpdateAnswer: takes its news, and asks and downloads as
// RunAutomaticUpdateCheck does. Always false (no installer is started).
bool FinishAutomaticUpdateCheck(const UpdateQueryResult& result, const std::string& updateFile,
                                const UpdateProgram& program, const UpdateDownloader& download);

// The start-up check: silent unless a newer release of this generation
// exists, then asks (29038, Yes/No with No as default) and downloads on Yes.
// Returns true only when an installer was started, which never happens here:
// the downloaded installer is announced and the program goes on.
bool RunAutomaticUpdateCheck(const std::string& updateFile, const std::string& programDirectory,
                             const UpdateProgram& program, const UpdateDownloader& download);

// The check by hand: tells the user every outcome (29035 no answer, 29036
// current, 29037 new product, 29038 asked with OK/Cancel) and downloads on
// OK. Returns true only when an installer was started (never, as above).
bool RunManualUpdateCheck(const std::string& updateFile, const UpdateProgram& program,
                          const UpdateDownloader& download);

}  // namespace app
