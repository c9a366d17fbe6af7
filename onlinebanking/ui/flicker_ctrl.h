#pragma once
// `FlickerCtrl`: shows a chipTAN flicker code either as the flicker graphic
// a TAN generator reads from the screen (a clock bar and four data bars,
// switched by a timer on the UI thread at `m_frequency` steps per second)
// or as a QR code of the same nibbles. `PaintQrCode` draws a QR symbol.

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QPainter;
namespace qrcodegen {
class QrCode;
}

namespace onlinebanking {

inline constexpr int kFlickerModeGraphic = 0;
inline constexpr int kFlickerModeQr = 1;

class FlickerCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit FlickerCtrl(QWidget* parent = nullptr);
  ~FlickerCtrl() override;

  // Takes the code's nibble sequence (start pattern first); false for an
  // empty code, which leaves the sequence as it was.
  bool SetCode(const std::string& code);
  // Stops a running display, takes the mode and code and starts the timer
  // (graphic) or paints once (QR). False for an empty code.
  bool Start(const std::string& code, int mode);
  void Stop();
  bool IsRunning() const { return timer_.isActive(); }
  // One step of the display: redraw, invert the clock, and advance to the
  // next nibble when the clock has become 1.
  void Step();

  const std::vector<uint8_t>& Sequence() const { return sequence_; }
  int Position() const { return position_; }
  bool Clock() const { return clock_; }
  int Mode() const { return mode_; }

  // Paints the current state into `painter` over `rect`.
  void Draw(QPainter& painter, const QRect& rect) const;

  int m_frequency = 15;
  QColor m_qrBack = Qt::white;
  QColor m_flickerBack = Qt::black;
  QColor m_bar = Qt::white;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void DrawFlicker(QPainter& painter, const QRect& rect) const;
  void DrawQrCode(QPainter& painter, const QRect& rect) const;

  QTimer timer_;
  std::vector<uint8_t> sequence_;
  int position_ = 0;
  bool clock_ = true;
  int mode_ = kFlickerModeGraphic;
};

// Draws `symbol` with a border of `border` modules into the largest square
// of whole modules at `rect`'s top-left corner. False for an empty symbol.
bool PaintQrCode(const qrcodegen::QrCode& symbol, QPainter& painter, int border,
                 const QColor& module, const QColor& back, const QRect& rect);

}  // namespace onlinebanking
