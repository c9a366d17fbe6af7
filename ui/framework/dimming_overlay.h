#pragma once
// The dimming overlay: while a modal dialog is open, a dark, half
// transparent window that takes no input can lie over the main window.
// Nested dialogs each push their own overlay; only the top one is shown, so
// the main window is dimmed once and every dialog below the top one too.

#include <QRect>
#include <QWidget>
#include <vector>

namespace ui {

// The main window the overlays cover (set by the main frame); when none is
// set, the application's first visible top-level window is taken.
void SetOverlayMainWindow(QWidget* window);
QWidget* GetOverlayMainWindow();

// One overlay window: near-black at alpha 160 over the main window's frame,
// with optional cut-outs (screen coordinates) left clear.
class CDarkWnd : public QWidget {
  Q_OBJECT
 public:
  CDarkWnd();
  // Creates the window owned by `owner` (the main window when null) over the
  // main window's rectangle and shows it on top. True also when it exists;
  // false without a main window.
  bool CreateOverlay(QWidget* owner);
  QWidget* Owner() const { return m_pOwner; }

  std::vector<QRect> m_aCutOuts;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* m_pOwner = nullptr;
  bool m_bCreated = false;
};

// The program-wide stack of overlays; the last one is the top.
class CDarkWndStack {
 public:
  // Creates an overlay owned by `owner` (the main window when null), hides
  // the previous top one and puts the new one on top. False (stack
  // unchanged) when the window could not be created.
  static bool Push(QWidget* owner);
  // Destroys the top overlay, shows the one below and raises the popped
  // one's owner. False when the stack was empty.
  static bool Pop();
  // Destroys every overlay.
  static void Clear();
  static int Depth();
  // The overlay at `index` (0 = the bottom); null outside the stack.
  static CDarkWnd* At(int index);
};

}  // namespace ui
