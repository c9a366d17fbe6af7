#pragma once

#include <QWidget>
#include <string>

namespace evaluations {

// Whether the evaluation pages show net amounts, as the program settings remember it ("SummenNetto"
// not 0; false when missing or empty).
bool NetAmountsRemembered();

// Remembers in the program settings whether the evaluation pages show net amounts.
void RememberNetAmounts(bool net);

}  // namespace evaluations
