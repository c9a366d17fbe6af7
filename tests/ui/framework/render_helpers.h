#pragma once
// Helpers of the widget tests: pixel searches in rendered images and a
// parent window that records the commands posted to it.

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "ui/framework/command_target.h"

namespace ui::test {

// Bounding box of the pixels in `region` that differ from `background`;
// an empty rectangle when there are none.
inline QRect InkBox(const QImage& image, const QRect& region, QRgb background) {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  const QRect r = region.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if ((image.pixel(x, y) | 0xFF000000u) != (background | 0xFF000000u)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The darkest pixel of `region` (smallest sum of channels).
inline QRgb DarkestPixel(const QImage& image, const QRect& region) {
  QRgb best = 0xFFFFFFFF;
  int bestSum = 3 * 255 + 1;
  const QRect r = region.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int sum = qRed(p) + qGreen(p) + qBlue(p);
      if (sum < bestSum) {
        bestSum = sum;
        best = p;
      }
    }
  }
  return best;
}

class CommandRecorder : public QWidget, public ICommandTarget {
 public:
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<unsigned> commands;
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos,
                      Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                    Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

inline void Click(QWidget* w, QPoint pos) {
  SendMouse(w, QEvent::MouseButtonPress, pos);
  SendMouse(w, QEvent::MouseButtonRelease, pos);
  QApplication::processEvents();
}

}  // namespace ui::test
