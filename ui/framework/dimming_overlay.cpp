/*
 * Dims the main window with a stack of translucent windows. Push creates an overlay and hides the
 * former top; Pop deletes the top and shows the one below again. The main window and the stack are
 * function-local statics shared by all callers, and the stack owns its overlays through plain
 * pointers.
 */
#include "ui/framework/dimming_overlay.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

namespace ui {
namespace {

// QPointer turns null when the window is destroyed, and GetOverlayMainWindow then falls back to
// its search.
QPointer<QWidget>& MainWindowRef() {
  static QPointer<QWidget> window;
  return window;
}

std::vector<CDarkWnd*>& Stack() {
  static std::vector<CDarkWnd*> stack;
  return stack;
}

}  // namespace

void SetOverlayMainWindow(QWidget* window) { MainWindowRef() = window; }

QWidget* GetOverlayMainWindow() {
  if (MainWindowRef()) return MainWindowRef();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !qobject_cast<CDarkWnd*>(w) && !(w->windowFlags() & Qt::Popup) &&
        w->windowType() == Qt::Window) {
      return w;
    }
  }
  return nullptr;
}

CDarkWnd::CDarkWnd() : QWidget(nullptr) {}

bool CDarkWnd::CreateOverlay(QWidget* owner) {
  // A second call changes neither owner nor geometry.
  if (m_bCreated) return true;
  QWidget* main = GetOverlayMainWindow();
  if (!main) return false;
  m_pOwner = owner ? owner : main;
  // An owned tool window stays above its owner, takes no input and has no
  // task-bar entry.
  setParent(m_pOwner->window(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                    Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The overlay covers the main window even when a dialog owns it.
  setGeometry(main->frameGeometry());
  m_bCreated = true;
  // setParent hides a widget, so it has to be shown again here.
  show();
  raise();
  return true;
}

void CDarkWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode replaces pixels instead of blending; otherwise the transparent fill below would
  // leave the cut-outs dark.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), QColor(2, 2, 2, 160));
  for (const QRect& cut : m_aCutOuts) {
    painter.fillRect(QRect(mapFromGlobal(cut.topLeft()), cut.size()), Qt::transparent);
  }
}

bool CDarkWndStack::Push(QWidget* owner) {
  auto* overlay = new CDarkWnd();
  // Tried before the old top is hidden, so a failure leaves the stack and the screen unchanged.
  if (!overlay->CreateOverlay(owner)) {
    delete overlay;
    return false;
  }
  if (!Stack().empty()) Stack().back()->hide();
  Stack().push_back(overlay);
  return true;
}

bool CDarkWndStack::Pop() {
  if (Stack().empty()) return false;
  CDarkWnd* top = Stack().back();
  Stack().pop_back();
  // Read before the overlay that holds it is deleted; the QPointer skips the raise if the owner
  // goes meanwhile.
  QPointer<QWidget> owner = top->Owner();
  delete top;
  if (!Stack().empty()) Stack().back()->show();
  if (owner) owner->raise();
  return true;
}

// Unlike Pop, this raises no owner.
void CDarkWndStack::Clear() {
  for (CDarkWnd* overlay : Stack()) delete overlay;
  Stack().clear();
}

int CDarkWndStack::Depth() { return static_cast<int>(Stack().size()); }

CDarkWnd* CDarkWndStack::At(int index) {
  if (index < 0 || index >= Depth()) return nullptr;
  return Stack()[static_cast<size_t>(index)];
}

}  // namespace ui
