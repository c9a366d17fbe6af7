/*
 * Computes the shares, slice outlines, colours and label choice of a pie without drawing it.
 * PieFractions turns raw values into shares, which LayoutPieSlices takes to place the slices one
 * after another around an ellipse. ShownPieLabels works on label boxes the caller has measured and
 * decides which of them fit. Results refer back to the input by index, so values, palette and
 * labels must keep one order.
 */
#include "evaluations/core/pie_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace evaluations {
namespace {

// Red goes into the lowest byte: Rgb(135, 215, 80) is 0x50D787.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
constexpr double kFullTurn = 6.28318530718;

}  // namespace

const std::array<uint32_t, kPieMaxSlices> StatPalette = {
    Rgb(135, 215, 80),  Rgb(240, 77, 78),   Rgb(77, 130, 184),  Rgb(255, 210, 50),
    Rgb(230, 100, 240), Rgb(164, 209, 220), Rgb(255, 170, 60),  Rgb(255, 255, 255),
    Rgb(192, 192, 192), Rgb(195, 94, 18),   Rgb(170, 255, 120), Rgb(255, 170, 170),
    Rgb(130, 170, 255), Rgb(210, 140, 255), Rgb(255, 255, 130), Rgb(130, 200, 180),
    Rgb(255, 230, 180), Rgb(210, 71, 38),   Rgb(130, 130, 130), Rgb(190, 200, 100)};

std::vector<double> PieFractions(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += std::max(value, 0.0);
  std::vector<double> fractions(values.size(), 0.0);
  for (size_t i = 0; i < values.size(); ++i) {
    // Covers values that are all zero or negative, where dividing by the sum would fail. Otherwise
    // 30, -5 and 10 give 0.75, 0 and 0.25.
    if (sum == 0)
      fractions[i] = 1.0 / static_cast<double>(values.size());
    else
      fractions[i] = values[i] < 0 ? 0.0 : values[i] / sum;
  }
  return fractions;
}

uint32_t PieSideColor(uint32_t color) {
  // Compared before subtracting, because an unsigned channel below 64 would wrap round to a huge
  // number.
  auto lower = [](uint32_t channel) { return channel > 64 ? channel - 64 : 0u; };
  return lower(color & 0xFF) | (lower((color >> 8) & 0xFF) << 8) |
         (lower((color >> 16) & 0xFF) << 16);
}

std::vector<PieSlice> LayoutPieSlices(const std::vector<double>& fractions, int left, int top,
                                      int right, int bottom) {
  const int rx = (right - left) / 2;
  const int ry = (bottom - top) / 2;
  const int cx = left + rx;
  const int cy = top + ry;
  std::vector<PieSlice> slices;
  // The last slice with a share is found beforehand, since zero shares may follow it and are
  // skipped.
  int last = -1;
  for (size_t i = 0; i < fractions.size(); ++i)
    if (fractions[i] > 0) last = static_cast<int>(i);
  double share = 0;
  // Each slice starts at the very pixel where the one before it ended, so rounding leaves no gaps
  // between them.
  int previousX = cx + rx;
  int previousY = cy;
  for (size_t i = 0; i < fractions.size(); ++i) {
    const double fraction = fractions[i];
    if (fraction <= 0) continue;
    PieSlice slice;
    slice.index = static_cast<int>(i);
    slice.fraction = fraction;
    slice.startShare = share;
    slice.startAngle = share * kFullTurn;
    slice.endAngle = (share + fraction) * kFullTurn;
    slice.startX = previousX;
    slice.startY = previousY;
    // Added shares can miss 1 by a rounding error, so the closing point is set directly instead of
    // being calculated.
    if (static_cast<int>(i) == last) {
      slice.endX = cx + rx;
      slice.endY = cy;
    } else {
      slice.endX = static_cast<int>(std::trunc(rx * std::cos(slice.endAngle))) + cx;
      slice.endY = cy + static_cast<int>(std::trunc(ry * std::sin(slice.endAngle)));
    }
    const double middle = (share + fraction / 2) * kFullTurn;
    // The label is anchored on the slice's middle angle at two thirds of the radius, in whole
    // pixels: a radius of 100 gives 66.
    slice.labelX = cx + static_cast<int>(std::trunc((2 * rx) / 3 * std::cos(middle)));
    slice.labelY = cy + static_cast<int>(std::trunc((2 * ry) / 3 * std::sin(middle)));
    char text[32];
    // Each percentage is rounded on its own, so the labels need not add up to 100: three equal
    // slices read 33% each.
    std::snprintf(text, sizeof text, "%.0f%%", fraction * 100);
    slice.label = text;
    previousX = slice.endX;
    previousY = slice.endY;
    share += fraction;
    slices.push_back(slice);
  }
  return slices;
}

std::vector<bool> ShownPieLabels(const std::vector<PieLabelBox>& boxes) {
  std::vector<size_t> order(boxes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted instead of boxes so that the result keeps the input order. The stable sort
  // lets the earlier of two equal slices go first.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return boxes[a].fraction > boxes[b].fraction; });
  std::vector<bool> shown(boxes.size(), false);
  std::vector<size_t> drawn;
  for (size_t i : order) {
    const PieLabelBox& box = boxes[i];
    const bool covers = std::any_of(drawn.begin(), drawn.end(), [&](size_t j) {
      const PieLabelBox& other = boxes[j];
      // The strict comparisons let boxes touch at an edge without counting as overlapping.
      return box.left < other.right && other.left < box.right && box.top < other.bottom &&
             other.top < box.bottom;
    });
    // A label left out is not remembered as drawn, so it does not block smaller ones after it.
    if (covers) continue;
    shown[i] = true;
    drawn.push_back(i);
  }
  return shown;
}

}  // namespace evaluations
