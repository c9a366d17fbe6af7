#pragma once

#include <QWidget>
#include <string>

namespace evaluations {

// Sets the caption of control `id` of `page` to `text` and repaints it; does nothing when the
// page has no such control.
void SetPageText(QWidget* page, int id, const std::string& text);

// Shows or hides control `id` of `page`; does nothing when the page has no such control.
void ShowPageControl(QWidget* page, int id, bool show);

// Whether the evaluation pages show net amounts, as the program settings remember it ("SummenNetto"
// not 0; false when missing or empty).
bool NetAmountsRemembered();

// Remembers in the program settings whether the evaluation pages show net amounts.
void RememberNetAmounts(bool net);

}  // namespace evaluations
