#pragma once
// `HookButton`: the base of the owner-drawn bars that live on a dialog
// button (the tab strip and the button bar). It takes the place of the
// dialog's plain button and registers its window with the popup mouse
// hook, the program-wide list of windows that an open popup menu lets
// through to hot tracking; the list's hook is active while it holds any
// window.

#include <QAbstractButton>
#include <string>

#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace ui {

class HookButton : public QAbstractButton, public ISkinnable, public IWindowText {
  Q_OBJECT
 public:
  explicit HookButton(QWidget* parent = nullptr);
  ~HookButton() override;

  // Takes the place of the dialog's control `id` on `dialog` (same id,
  // class, style, caption and geometry; the plain control is deleted) and
  // registers with the mouse hook. False when the control does not exist.
  bool Subclass(int id, QWidget* dialog);
  // Registers `window` with the mouse hook (once).
  static void RegisterMouseHook(QWidget* window);
  // Removes `window` from the hook's list; null clears the list. The hook
  // goes when the list becomes empty.
  static void UnregisterMouseHook(QWidget* window);
  // Whether the hook is active, and whether `window` is on its list.
  static bool IsMouseHookActive();
  static bool IsHooked(const QWidget* window);

  void ApplySkin(const SkinSettings&) override {}
  void SetCaptionText(const std::string& text) override;
  // The window text (the caption without the skinning's tag).
  const std::string& WindowText() const { return m_strWindowText; }
  void SetWindowText(const std::string& text) { SetCaptionText(text); }

  // Paints the control; the derived bars draw themselves.
  virtual void DrawItem(QPainter& painter) = 0;

  int m_bDeleteOnDestroy = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  std::string m_strWindowText;
};

}  // namespace ui
