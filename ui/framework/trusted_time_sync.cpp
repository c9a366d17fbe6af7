#include "ui/framework/trusted_time_sync.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <thread>

#include "foundation/trusted_time.h"

namespace ui {

void AskTrustedTimeInBackground(QObject* context, TrustedTimeAsk mode,
                                std::function<void(bool applied)> done) {
  const uint64_t request = foundation::NextTimeServiceRequest();
  QPointer<QObject> target(context);
  // Detached: a service that never answers must not hold the program's end
  // either. The worker touches nothing but the answer it hands over.
  std::thread([target, mode, request, done = std::move(done)] {
    foundation::TimeServiceAnswer answer = foundation::AskTimeService(request);
    // The application outlives every context; whether the context still
    // lives is asked on its own thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [target, answer = std::move(answer), mode, done] {
          if (!target) return;
          const bool applied =
              foundation::ApplyTimeServiceAnswer(answer, mode == TrustedTimeAsk::kHold);
          if (done) done(applied);
        },
        Qt::QueuedConnection);
  }).detach();
}

void HoldTrustedTimeAcrossJump(QObject* context, int64_t jumpSeconds, bool holdWhenNoAnswer) {
  foundation::HoldTimeAcrossJump(jumpSeconds);
  AskTrustedTimeInBackground(context,
                             holdWhenNoAnswer ? TrustedTimeAsk::kHold : TrustedTimeAsk::kSync);
}

}  // namespace ui
