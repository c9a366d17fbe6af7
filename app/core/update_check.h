#pragma once
// The update query of the maker's server: "checkupdate.php?q=<product>&lv=
// <version>" answers with the newest version, the installer's size in
// kilobytes and a short news message (`ServerNews`). Here: the query, the
// reading of its answer, the decision what a server version means for this
// program, and when the automatic check is due.

#include <string>

#include "foundation/date.h"
#include "foundation/ini_settings.h"

namespace app {

// The news the last update answer brought along; program-wide, empty at
// start, filled by every answer with a non-empty "info" line.
struct ServerNews {
  std::string text;     // markup shown in the news dialog
  std::string link;     // path below the maker's web address, opened on a click
  std::string picture;  // path of a picture below the maker's web address
  int offer = 0;        // 1: the news dialog offers "Installieren"
};

// The program-wide news record (user-interface thread only).
ServerNews& GetServerNews();

struct UpdateAnswer {
  int serverVersion = -1;  // -1 when the answer has no "version" line
  int installerSize = 0;   // kilobytes; 0 when absent
  std::string info;        // the "info" value, "" when absent
};

// Reads an answer of the update script (body, then key=value lines; keys
// "version", "size" and "info" ignoring case, the last line of a key wins).
UpdateAnswer ParseUpdateAnswer(const std::string& text);

// Takes a non-empty "info" value into `news`: "&#61;" becomes "=", then the
// parts joined by "+" are text, link, picture and offer (1 only for the
// number 1). Parts that are absent keep their former values.
void ApplyNewsInfo(const std::string& info, ServerNews& news);

// "checkupdate.php?q=<product>&lv=<version>".
std::string BuildUpdateQueryPath(int product, int version);

// One query of `server`: true when a text arrived, whatever it held;
// `serverVersion` and `installerSize` then hold what it said (-1 and 0 when
// absent) and its news went into GetServerNews(). The HTTP status is not
// examined: an error page without a "version" line reads as version -1.
bool QueryUpdateServer(const std::string& server, int product, int version, int* serverVersion,
                       int* installerSize);

// The second half of QueryUpdateServer, for an answer fetched elsewhere:
// false when none arrived (`answered` false); else fills the two numbers
// and takes the news as QueryUpdateServer does. User-interface thread only.
bool TakeUpdateAnswer(bool answered, const std::string& text, int* serverVersion,
                      int* installerSize);

enum class UpdateVerdict {
  kCurrent,        // the server has nothing newer
  kNewRelease,     // a newer release of this generation: offered
  kNewGeneration,  // a new generation (a new product): not installed by the update
};

// What `server` means for a program of version `own` (920 = 9.20): newer
// releases up to the next hundred belong to this generation.
UpdateVerdict ClassifyServerVersion(int own, int server);

// "AutoUpdateService" read as the update dialog shows it: 1 when empty.
int ReadAutoUpdateSetting(const foundation::CUniStammdaten& settings);

}  // namespace app
