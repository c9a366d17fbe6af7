#include "ui/framework/user_action_end.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <climits>

#include "data/record_store.h"

namespace ui {
namespace {

// The loop level of the code that met the action's first busy range. A
// worker (which keeps its action open with a data::UserActionScope) counts
// as every level: its action ends at the first rest after the worker ended.
std::atomic<int> g_actionLevel{INT_MAX};

bool OnMainThread() {
  return QCoreApplication::instance() &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

void NoteActionLevel() {
  // Code run before the main loop (level 0) belongs to the first loop's rest.
  g_actionLevel = OnMainThread() ? std::max(1, QThread::currentThread()->loopLevel()) : INT_MAX;
}

}  // namespace

void InstallUserActionEnd() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance()) return;
  QAbstractEventDispatcher* dispatcher =
      QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
  if (!dispatcher) return;
  installed = true;
  data::SetUserActionWaitListener(&NoteActionLevel);
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
    if (!data::UserActionWaited()) return;
    if (QThread::currentThread()->loopLevel() <= g_actionLevel) data::EndUserAction();
  });
}

}  // namespace ui
