#pragma once
// `CMyAnimateCtrl`: a short frame animation (ten frames) that plays while a
// dialog waits. A worker thread steps the frame every 200 ms and asks the
// control to repaint on the user-interface thread; the control paints the
// current frame. Stop asks the worker to end and waits at most 5 seconds;
// the control never goes away while its worker still runs.

#include <QPixmap>
#include <QWidget>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/colorref.h"

namespace controls {

class CMyAnimateCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CMyAnimateCtrl(QWidget* parent = nullptr);
  ~CMyAnimateCtrl() override;

  // Builds the frames (200 x 80 pixels each).
  void LoadFrames();
  // Starts the worker; false (running flag cleared) when it cannot start.
  bool Start();
  // Asks the worker to end and waits for it, at most 5000 ms. Returns at
  // once when the animation does not run.
  void Stop();

  int FrameCount() const { return int(m_aFrames.size()); }
  int CurrentFrame() const { return m_nCurrentFrame.load(); }
  bool IsRunning() const { return m_bRunning.load(); }

  platform::COLORREF m_crBack = 0xFFFFFF;
  int m_nFirstLoopFrame = 1;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PlayFrames();

  std::vector<QPixmap> m_aFrames;
  std::atomic<int> m_nCurrentFrame{0};
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bStop{false};
  std::jthread m_worker;
};

}  // namespace controls
