#pragma once
// `HookButton`: the base of the owner-drawn controls that highlight the
// item under the cursor (the tab strip, the button bar, the calendar, the
// start-page tiles). It takes the place of the dialog's plain button and
// registers its window with the mouse-leave hook: one application-wide
// watcher of the cursor that, when the cursor moves from inside a listed
// window to a point outside it, posts that window one mouse move with the
// outside point, so its own move handler finds no item and clears the
// hover. The watcher is installed while the list holds any window.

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
  // registers with the mouse hook unless it already is. False when the
  // control does not exist.
  bool Subclass(int id, QWidget* dialog);
  // Installs the hook when it is not, then appends an entry for `window`
  // (cursor outside); the same window may have several entries. Null only
  // installs the hook.
  static void RegisterMouseHook(QWidget* window);
  // Removes the first entry of `window`; null removes every entry. The hook
  // goes whenever the list is empty afterwards. Entries of destroyed
  // windows leave the list by themselves.
  static void UnregisterMouseHook(QWidget* window);
  // Whether the hook is installed, whether `window` is on its list, and how
  // many entries it has.
  static bool IsMouseHookActive();
  static bool IsHooked(const QWidget* window);
  static int HookEntryCount(const QWidget* window);
  // Whether the last examined move had the cursor inside `window`.
  static bool IsCursorInside(const QWidget* window);
  // The hook's handling of a cursor move to `globalPos` (screen
  // coordinates): the same point as last time changes nothing; every listed
  // window the cursor left gets a posted mouse move with the outside point
  // in its own coordinates.
  static void ExamineMouseMove(const QPoint& globalPos);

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
