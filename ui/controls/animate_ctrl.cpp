/*
 * Cuts or draws a list of frames, steps through them on a worker thread and paints the current one
 * on the user-interface thread. LoadFrames has to run before Start, which refuses an empty list.
 * The worker passes its position on through an atomic frame index and queues a repaint. Stop
 * raises the stop flag and waits for the running flag, which the worker clears as its last act.
 */
#include "ui/controls/animate_ctrl.h"

#include <QPainter>
#include <chrono>
#include <cmath>

#include "ui/framework/image_table.h"
#include "ui/framework/qt_color.h"

namespace controls {

namespace {

constexpr int kFrameWidth = 200;
constexpr int kFrameHeight = 80;
constexpr int kOwnFrames = 10;

// A frame of our own: a ring of dots with one bright dot moving round.
QPixmap DrawnFrame(int index, platform::COLORREF back) {
  QPixmap frame(kFrameWidth, kFrameHeight);
  frame.fill(ui::ToQColor(back));
  QPainter painter(&frame);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(kFrameWidth / 2.0, kFrameHeight / 2.0);
  for (int i = 0; i < kOwnFrames; ++i) {
    const double angle = 2 * M_PI * i / kOwnFrames - M_PI / 2;
    const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 26;
    // Frame 0 lights no dot, frame 1 lights dot 0 at the top and frame 10 lights dot 9, so frames
    // 1 to 10 make one full round.
    const bool lit = index > 0 && (i == (index - 1) % kOwnFrames);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit ? QColor(0x4C, 0x5F, 0x81) : QColor(0xD0, 0xD0, 0xD0));
    painter.drawEllipse(at, lit ? 6.0 : 4.0, lit ? 6.0 : 4.0);
  }
  return frame;
}

}  // namespace

CMyAnimateCtrl::CMyAnimateCtrl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CMyAnimateCtrl::~CMyAnimateCtrl() {
  Stop();
  // Stop clears this flag before it returns, so it is raised again here; otherwise a worker that
  // outlasted the 5 seconds would play on and the join would never end.
  m_bStop = true;
  if (m_worker.joinable()) m_worker.join();
}

void CMyAnimateCtrl::LoadFrames() {
  m_aFrames.clear();
  const QImage strip = ui::LoadBitmapResource(24645);
  if (!strip.isNull() && strip.width() >= kFrameWidth) {
    for (int x = 0; x + kFrameWidth <= strip.width(); x += kFrameWidth) {
      QImage frame =
          strip.copy(x, 0, kFrameWidth, strip.height()).convertToFormat(QImage::Format_ARGB32);
      QPixmap shown(frame.size());
      shown.fill(ui::ToQColor(m_crBack));
      for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int i = 0; i < frame.width(); ++i) {
          // Pure white becomes transparent, so the background colour filled in above shows
          // through.
          if ((line[i] & 0xFFFFFF) == 0xFFFFFF) line[i] = 0;
        }
      }
      QPainter(&shown).drawImage(0, 0, frame);
      m_aFrames.push_back(shown);
    }
  } else {
    for (int i = 0; i <= kOwnFrames; ++i) m_aFrames.push_back(DrawnFrame(i, m_crBack));
  }
  m_nFirstLoopFrame = 1;
  m_nCurrentFrame = 0;
}

bool CMyAnimateCtrl::Start() {
  if (m_bRunning || m_aFrames.empty()) return false;
  if (m_worker.joinable()) m_worker.join();
  m_bStop = false;
  // Set before the thread exists, so a second Start is refused at once.
  m_bRunning = true;
  try {
    m_worker = std::jthread([this] { PlayFrames(); });
  } catch (...) {
    m_bRunning = false;
    return false;
  }
  return true;
}

void CMyAnimateCtrl::PlayFrames() {
  const int count = int(m_aFrames.size());
  while (!m_bStop) {
    int next = m_nCurrentFrame + 1;
    // With 11 frames, 10 is followed by 1 and the unlit frame 0 shows only once; a single frame
    // gives min(1, 0) = 0.
    if (next >= count) next = std::min(m_nFirstLoopFrame, count - 1);
    m_nCurrentFrame = next;
    // Widgets may be touched only on their own thread, so the repaint is queued there.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    // Sleeping in slices of 20 ms lets a stop request take effect without waiting out the 200 ms.
    for (int slept = 0; slept < 200 && !m_bStop; slept += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  m_bRunning = false;
}

void CMyAnimateCtrl::Stop() {
  m_bStop = true;
  const auto start = std::chrono::steady_clock::now();
  while (m_bRunning && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(5000)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!m_bRunning && m_worker.joinable()) m_worker.join();
  m_bStop = false;
}

void CMyAnimateCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ui::ToQColor(m_crBack));
  const int frame = m_nCurrentFrame;
  if (frame >= 0 && frame < int(m_aFrames.size()))
    painter.drawPixmap(0, 0, m_aFrames[size_t(frame)]);
}

}  // namespace controls
