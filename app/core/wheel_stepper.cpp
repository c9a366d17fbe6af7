#include "app/core/wheel_stepper.h"

#include <algorithm>

namespace app {

int CWheelStepper::Step(int delta, int position, int maximum) {
  // Far-out deltas are held so that the sum never overflows.
  m_nAccumulated += std::clamp(delta, -100 * kWheelNotch, 100 * kWheelNotch);
  const int notches = m_nAccumulated / kWheelNotch;
  if (notches == 0) return position;
  m_nAccumulated = 0;
  return std::clamp(position - notches, 0, std::max(0, maximum));
}

}  // namespace app
