#include "ui/framework/focus_mark.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>

namespace ui {
namespace {

constexpr char kMarkedProperty[] = "taldorFocusMark";

// Lets the control paint itself first and draws the mark on top; repaints
// the control when it gains or loses the focus, since its own painting does
// not depend on the focus.
class FocusMarkPainter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        control->update();
        return false;
      case QEvent::Paint: {
        if (!control->hasFocus()) return false;
        watched->event(event);
        QPainter painter(control);
        QPen pen(control->palette().color(QPalette::Highlight), 2);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(control->rect().adjusted(2, 2, -3, -3));
        return true;
      }
      default:
        return false;
    }
  }
};

// One painter for every marked control, owned by the application.
FocusMarkPainter* Painter() {
  static QPointer<FocusMarkPainter> painter;
  if (!painter) {
    painter = new FocusMarkPainter;
    painter->setParent(QCoreApplication::instance());
  }
  return painter;
}

}  // namespace

void AddFocusMark(QWidget* control) {
  if (!control || !(control->focusPolicy() & Qt::TabFocus)) return;
  if (control->property(kMarkedProperty).toBool()) return;
  control->setProperty(kMarkedProperty, true);
  control->installEventFilter(Painter());
}

bool ShowsFocusMark(const QWidget* control) {
  return control && control->hasFocus() && control->property(kMarkedProperty).toBool();
}

}  // namespace ui
