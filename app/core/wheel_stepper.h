#pragma once
// Wheel stepping of a scroll indicator: wheel distances add up until they
// reach one notch (120) in either direction; then the position moves one
// step per notch, held within 0..maximum, and the sum starts again from 0.

namespace app {

inline constexpr int kWheelNotch = 120;

class CWheelStepper {
 public:
  // Adds `delta` (positive: wheel turned away from the user, moving up) and
  // returns the new position for `position` on a range of 0..`maximum`.
  int Step(int delta, int position, int maximum);
  int Accumulated() const { return m_nAccumulated; }

 private:
  int m_nAccumulated = 0;
};

}  // namespace app
