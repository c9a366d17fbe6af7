#pragma once
// One line of a list cell or a totals cell fitted into its width. A text
// that does not fit is drawn in a smaller font; an amount is never cut, so
// "-9.269.393,43 EUR" keeps its sign and its millions (the printouts narrow
// the font the same way). Other texts end in an ellipsis.

#include <QFont>
#include <QString>

namespace controls {

struct FittedLine {
  QFont font;
  QString text;
};

// The font and text `text` is drawn with in `width` pixels, starting from
// `font`. With `keepWhole` (amounts and totals) the font shrinks step by
// step down to three fifths of its size until the text fits, and the text
// stays whole even when the smallest font is still too wide (it then runs
// over the cell's edge rather than losing digits). Without it, a text that
// does not fit is elided at its end in `font`.
FittedLine FitLineIntoWidth(const QFont& font, const QString& text, int width, bool keepWhole);

}  // namespace controls
