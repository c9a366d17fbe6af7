/*
 * Shows a TAN code as blinking bars or as a still QR symbol, both drawn from one nibble sequence.
 * Start takes the code and, for the bars, runs a timer whose ticks call Step; Step moves the clock
 * and position, and paintEvent draws whatever state it then finds through Draw. Drawing never
 * changes that state.
 */
#include "onlinebanking/ui/flicker_ctrl.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <qrcodegen.hpp>

#include "onlinebanking/tan/flicker_code.h"

namespace onlinebanking {

FlickerCtrl::FlickerCtrl(QWidget* parent) : QWidget(parent) {
  // Each paint path must fill the whole rect itself, because Qt no longer clears the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&timer_, &QTimer::timeout, this, &FlickerCtrl::Step);
}

FlickerCtrl::~FlickerCtrl() { Stop(); }

bool FlickerCtrl::SetCode(const std::string& code) {
  if (code.empty()) return false;
  sequence_ = FlickerSequence(code);
  position_ = 0;
  clock_ = true;
  return true;
}

bool FlickerCtrl::Start(const std::string& code, int mode) {
  Stop();
  // The mode is taken before the code is checked, so a failed Start leaves the timer stopped and
  // the new mode set, with the old sequence.
  mode_ = mode;
  if (!SetCode(code)) return false;
  if (mode_ == kFlickerModeQr) {
    update();
    return true;
  }
  // The division is in whole milliseconds: 15 steps per second give 66 ms. The max keeps a
  // frequency of 0 from dividing by zero.
  timer_.start(1000 / std::max(m_frequency, 1));
  return true;
}

void FlickerCtrl::Stop() { timer_.stop(); }

void FlickerCtrl::Step() {
  // update() only queues a repaint, so the paint already sees the clock and position set below.
  update();
  clock_ = !clock_;
  // Each nibble lasts two steps, first with the clock bar lit, then dark. From position 0 with the
  // clock on, the first step only darkens the clock and the second lights it at position 1; after
  // the last nibble it wraps to 0.
  if (clock_ && !sequence_.empty()) position_ = (position_ + 1) % static_cast<int>(sequence_.size());
}

void FlickerCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter, rect());
}

void FlickerCtrl::Draw(QPainter& painter, const QRect& rect) const {
  if (mode_ == kFlickerModeQr) {
    DrawQrCode(painter, rect);
  } else {
    DrawFlicker(painter, rect);
  }
}

void FlickerCtrl::DrawFlicker(QPainter& painter, const QRect& rect) const {
  painter.fillRect(rect, m_flickerBack);
  const FlickerGeometry g(rect.width());
  // Markers over the first and the last bar, where the generator's
  // triangles belong.
  const QColor marker(200, 200, 200);
  for (int i : {0, 4}) {
    const int left = g.margin + i * g.pitch + g.inner / 20;
    const int right = g.margin + i * g.pitch + 3 * g.pitch / 4;
    const int bottom = g.margin / 2;
    QPolygon triangle;
    triangle << QPoint(rect.left() + left, rect.top()) << QPoint(rect.left() + right, rect.top())
             << QPoint(rect.left() + (left + right) / 2, rect.top() + bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(marker);
    painter.drawPolygon(triangle);
  }
  // Without a sequence all four data bars are lit.
  const int nibble =
      sequence_.empty() ? 15 : sequence_[static_cast<size_t>(position_) % sequence_.size()];
  // Bar 0 is the clock and bars 1 to 4 carry the nibble from its lowest bit up: 5 lights bars 1
  // and 3. Dark bars are simply the background left unpainted.
  const bool bars[5] = {clock_, (nibble & 1) != 0, (nibble & 2) != 0, (nibble & 4) != 0,
                        (nibble & 8) != 0};
  for (int i = 0; i < 5; ++i) {
    if (!bars[i]) continue;
    painter.fillRect(QRect(QPoint(rect.left() + g.BarLeft(i), rect.top() + g.margin),
                           QPoint(rect.left() + g.BarRight(i) - 1, rect.bottom() - g.margin)),
                     m_bar);
  }
}

void FlickerCtrl::DrawQrCode(QPainter& painter, const QRect& rect) const {
  const std::string text = FlickerSequenceText(sequence_);
  const qrcodegen::QrCode symbol =
      qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
  QPixmap picture(300, 300);
  picture.fill(m_qrBack);
  {
    // The inner painter must end before the pixmap is drawn below, hence the block.
    QPainter inner(&picture);
    const int luminance =
        static_cast<int>(0.2126 * m_qrBack.red() + 0.7152 * m_qrBack.green() +
                         0.0722 * m_qrBack.blue());
    // The module colour follows the background's brightness: white gives about 255 and so dark
    // modules, while black gives 0 and white ones.
    const QColor module = luminance < 151 ? QColor(Qt::white) : QColor(20, 20, 20);
    PaintQrCode(symbol, inner, 1, module, m_qrBack, QRect(0, 0, 300, 300));
  }
  painter.fillRect(rect, palette().window());
  const int side = std::min(rect.width(), rect.height());
  const QRect square(rect.topLeft(), QSize(side, side));
  painter.fillRect(square, m_qrBack);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(square, picture);
}

bool PaintQrCode(const qrcodegen::QrCode& symbol, QPainter& painter, int border,
                 const QColor& module, const QColor& back, const QRect& rect) {
  const int size = symbol.getSize();
  if (size == 0) return false;
  const int n = size + 2 * border;
  // Whole pixels per module keep the edges sharp. A symbol of 29 modules with border 1 in 300
  // pixels gives n = 31 and m = 9, so 279 pixels are used and the rest is left to the caller.
  // Below n pixels m stays 1 and the drawing runs past rect.
  const int m = std::max(std::min(rect.width() / n, rect.height() / n), 1);
  painter.save();
  painter.fillRect(QRect(rect.topLeft(), QSize(n * m, n * m)), back);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (symbol.getModule(x, y)) {
        painter.fillRect(rect.left() + (x + border) * m, rect.top() + (y + border) * m, m, m,
                         module);
      }
    }
  }
  painter.restore();
  return true;
}

}  // namespace onlinebanking
