#pragma once
// The geometry of the 3-D pie chart, without drawing: the 20-colour palette
// shared with the legend, each slice's share of the whole, its start and end
// angle and points on the top ellipse, its side-wall colour and the anchor
// of its percentage label.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace evaluations {

inline constexpr int kPieMaxSlices = 20;

// The palette of slices and legend rows (COLORREF 0x00BBGGRR).
extern const std::array<uint32_t, kPieMaxSlices> StatPalette;

// Each value's share of the sum of the positive values (a negative value
// has share 0); when that sum is 0 every one of the values gets 1 / count.
std::vector<double> PieFractions(const std::vector<double>& values);

// `color` with red, green and blue each lowered by 64, not below 0.
uint32_t PieSideColor(uint32_t color);

struct PieSlice {
  int index = 0;          // the value's index (and its palette colour)
  double fraction = 0;    // share of the whole
  double startShare = 0;  // running share before this slice
  double startAngle = 0;  // radians, clockwise on screen from three o'clock
  double endAngle = 0;
  int startX = 0, startY = 0;
  int endX = 0, endY = 0;
  int labelX = 0, labelY = 0;  // anchor of the percentage label
  std::string label;           // "25%"
};

// The drawn slices (fraction above 0) of `fractions` in the ellipse
// (left, top, right, bottom); the last drawn slice ends exactly at the
// three-o'clock point.
std::vector<PieSlice> LayoutPieSlices(const std::vector<double>& fractions, int left, int top,
                                      int right, int bottom);

// The place a slice's percentage label takes on screen.
struct PieLabelBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  double fraction = 0;                           // the slice's share
};

// Which of the labels to draw so that no two overlap: the labels of larger
// slices first, a label left out when it would cover one already drawn.
std::vector<bool> ShownPieLabels(const std::vector<PieLabelBox>& boxes);

}  // namespace evaluations
