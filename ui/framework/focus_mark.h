#pragma once
// The keyboard focus mark of the controls the skin paints itself (push
// buttons, coloured buttons, tab strips, button bars, picture buttons):
// their own painting shows no focus, so a thin rectangle is drawn over it
// while such a control has the focus.

#include <QWidget>

namespace ui {

// Makes `control` show the focus mark from now on. A control that takes no
// focus from the keyboard is left alone; calling it twice changes nothing.
void AddFocusMark(QWidget* control);

// Whether `control` shows the focus mark (it was given one and has the focus).
bool ShowsFocusMark(const QWidget* control);

}  // namespace ui
