/*
 * Advances a check box and numbers its picture; states out of range become 0, so pictures stay
 * within 3 to 8.
 */
#include "ui/controls/core/check_box_state.h"

namespace controls {

int NextCheckBoxState(int state, bool threeState) {
  if (threeState) return state >= 0 && state < 2 ? state + 1 : 0;
  return state == 0 ? 1 : 0;
}

int CheckBoxPicture(int state, bool enabled) {
  if (state < 0 || state > 2) state = 0;
  return state + (enabled ? 6 : 3);
}

}  // namespace controls
