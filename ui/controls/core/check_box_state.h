#pragma once
// The state cycle of the owner-drawn check box and the picture of a state.

namespace controls {

// 0 unchecked, 1 checked, 2 third state. A three-state box goes 0, 1, 2, 0;
// any other toggles between 0 and 1.
int NextCheckBoxState(int state, bool threeState);

// Picture number in the check-box strip: state + 6 when enabled, state + 3
// when disabled.
int CheckBoxPicture(int state, bool enabled);

}  // namespace controls
