#pragma once
// BookChangeWatch: follows what another program (a second copy on the same
// book) writes into the open book. The book file is watched for changes,
// and looked at once a second for file systems that tell nothing and when
// the program becomes active again; when the record store confirms that
// another writer changed the file (the program's own writes are no
// change), the book's settings and accounts are read again and the current
// page shows the book as it is now, keeping the user's place in its lists.
// While a dialog, a menu or a mouse drag is under way, or the user has
// typed into a page that would have to be built again, the refresh waits
// until that has ended: nothing the user typed is lost.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <string>

namespace app {

class CMainFrame;

class BookChangeWatch : public QObject {
  Q_OBJECT
 public:
  // Watches the book of `frame` (which owns the watch) from now on.
  explicit BookChangeWatch(CMainFrame* frame);

  // Looks whether another program changed the book and, when the user is
  // not busy, shows the change. The file watch and the timer call it.
  void CheckNow();
  // How often the page was shown again for a change of another program.
  int RefreshCount() const { return refreshes_; }

  // How long a burst of file changes is let settle before the look, and
  // how often the book is looked at without a notice.
  static constexpr int kSettleMs = 300;
  static constexpr int kLookIntervalMs = 1000;

 private:
  // A dialog, menu or drag of the user is under way: nothing may touch the
  // store or the page now.
  bool IsUserBusy() const;
  // Watches the open book's file (again after it was replaced).
  void FollowBookFile();
  // Shows the change on the current page; false when it must wait.
  bool RefreshPage();

  CMainFrame* frame_;
  QFileSystemWatcher files_;
  QTimer settle_;
  QTimer look_;
  std::string watched_;
  bool pending_ = false;
  int refreshes_ = 0;
};

}  // namespace app
