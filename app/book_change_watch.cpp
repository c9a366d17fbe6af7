#include "app/book_change_watch.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/list_places.h"
#include "app/main_frame.h"
#include "data/book_file.h"
#include "data/record_store.h"
#include "ui/framework/main_child_dlg.h"

namespace app {
namespace {

// True when `widget` takes typed text.
bool TakesText(const QWidget* widget) {
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
  return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// True when building `page` again would lose what the user typed: the focus
// is in one of its text fields, or one of them was edited.
bool HoldsTyping(const QWidget* page) {
  const QWidget* focus = QApplication::focusWidget();
  for (const QWidget* w = focus; w; w = w->parentWidget()) {
    if (w == page) return TakesText(focus) || TakesText(focus->parentWidget());
  }
  for (const QLineEdit* line : page->findChildren<QLineEdit*>()) {
    if (line->isModified()) return true;
  }
  return false;
}

}  // namespace

BookChangeWatch::BookChangeWatch(CMainFrame* frame) : QObject(frame), frame_(frame) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &BookChangeWatch::CheckNow);
  // A burst of writes (another copy importing) is looked at once per
  // settling time, not once per write.
  connect(&files_, &QFileSystemWatcher::fileChanged, this, [this] {
    if (!settle_.isActive()) settle_.start();
  });
  connect(&look_, &QTimer::timeout, this, &BookChangeWatch::CheckNow);
  look_.start(kLookIntervalMs);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive && !settle_.isActive()) settle_.start();
  });
  FollowBookFile();
}

bool BookChangeWatch::IsUserBusy() const {
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return true;
  if (QApplication::mouseButtons() != Qt::NoButton) return true;
  // A dialog of the program that is open without blocking the window.
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (top != frame_ && top->isVisible() && qobject_cast<const QDialog*>(top)) return true;
  }
  return false;
}

void BookChangeWatch::FollowBookFile() {
  const std::string path = data::GetCurrentBookFilePath();
  const QString file = QString::fromStdString(path);
  // A file replaced by a rename is no longer watched: it is added again.
  if (path == watched_ && (path.empty() || files_.files().contains(file))) return;
  if (!files_.files().isEmpty()) files_.removePaths(files_.files());
  watched_ = path;
  if (!path.empty()) files_.addPath(file);
}

void BookChangeWatch::CheckNow() {
  // The store serves a worker while its dialog runs: it is not touched then.
  if (IsUserBusy()) return;
  FollowBookFile();
  data::CVarBase& store = data::GetBookStore();
  if (store.IsOpen()) return;
  if (store.TakeChangeByOthers()) pending_ = true;
  if (pending_ && RefreshPage()) {
    pending_ = false;
    ++refreshes_;
  }
}

bool BookChangeWatch::RefreshPage() {
  ui::CMainChildDlg* page = frame_->CurrentFramePage();
  if (!page) {
    data::ReloadBookValues();
    return true;
  }
  if (HoldsTyping(page)) return false;
  const std::vector<ListPlace> places = SaveListPlaces(page);
  data::ReloadBookValues();
  if (!page->RefreshFromBook()) {
    frame_->ShowPage(frame_->CurrentPage(), true);
    page = frame_->CurrentFramePage();
  }
  RestoreListPlaces(page, places);
  return true;
}

}  // namespace app
