#pragma once
// Underlines drawn by the program rather than by the font: the font's own underline runs
// through the descenders and the marks below the baseline ("ę", "ą", "ç", "g", "p"), so that
// a Polish "Następny" reads "Nastepny". This underline leaves a gap wherever the text's ink
// reaches down to it.

#include <QFont>
#include <QPainter>
#include <QString>

namespace ui {

// Draws the underline of `text` as `font` (its underline flag is ignored) lays it out with its
// baseline starting at `baseline`, `offset` rows below the baseline, in the painter's pen
// colour; the line is broken around the text's ink at its rows. `painter`'s clip applies.
void DrawUnderlineAroundInk(QPainter& painter, const QFont& font, const QString& text,
                            QPoint baseline, int offset);

// Where the underline of `font` goes: the first row below the font's descent, counted from the
// baseline (at least the font's own underline position), and its thickness (at least 1).
int UnderlineOffset(const QFont& font);
int UnderlineThickness(const QFont& font);

}  // namespace ui
