#pragma once
// Which book the program opens when it starts: the book of the command line
// (a container is unpacked first), else the most recent book, else the
// default book in the data folder, which is created when it is missing. On
// the very first start the recent books of an earlier program generation are
// taken over once. Without a usable book the start ends.

#include <string>

#include "app/core/command_line.h"
#include "foundation/program_settings.h"

namespace app {

// The dialogs of the start-up around a book that cannot be opened. The book
// dialogs install the real ones; the defaults show the file's message and
// the open dialog.
class IStartupDialogs {
 public:
  virtual ~IStartupDialogs() = default;
  // The book `path` is missing or cannot be written: lets the user choose
  // another book. True with `path` set on OK.
  virtual bool RunErrorOpenDialog(std::string& path);
  // The book `path` did not open: lets the user open or create another.
  // True with `path` set on OK.
  virtual bool RunNewOrOpenDialog(std::string& path);
};
IStartupDialogs& StartupDialogs();
// Installs `dialogs` (not owned); null restores the default.
void SetStartupDialogs(IStartupDialogs* dialogs);

// Strings of the start-up.
inline constexpr unsigned kIdsDefaultBookName = 132;
inline constexpr unsigned kIdsCannotCreateBook = 134;
inline constexpr unsigned kIdsWelcomeOldVersion = 401;

struct StartupBookResult {
  bool opened = false;          // a book is open; false ends the start
  bool createdDefault = false;  // the default (or a chosen new) book was made
  bool tookOverList = false;    // recent books of an earlier generation came over
  bool tookOverBook = false;    // the first generation's book was converted
};

// The once-only takeover: when "Uebernahme7" reads 0 and neither
// `bookPath` nor the recent books name a book, copies the recent books of
// the newest installed generation 7..4 into the settings, or converts the
// first generation's last book into the data folder (after asking) and sets
// `bookPath` to it. Sets "Uebernahme7" to 1 in every case when it ran.
void RunOnceTakeover(foundation::CStammdaten& settings, std::string& bookPath,
                     StartupBookResult& result);

// Opens the start-up book as described at the top; `result.opened` false
// when the user gave up (or a container did not unpack).
StartupBookResult OpenStartupBook(const CommandLine& commandLine,
                                  foundation::CStammdaten& settings);

}  // namespace app
