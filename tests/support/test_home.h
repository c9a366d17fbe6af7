#pragma once
#include <string>

namespace taldor::test {

// Creates a fresh empty folder under the system's temporary folder and points
// TALDOR_HOME at it, so that a test writes nowhere else. Returns the folder.
std::string MakeFreshHome();

// Removes the folder made by MakeFreshHome with everything in it.
void RemoveHome(const std::string& home);

// Installs a listener that gives every test its own fresh TALDOR_HOME and
// removes it after the test, so a test binary run whole (outside ctest, as in
// a debugger) sees no files of earlier tests, and starts every test with the
// program-wide state of a fresh process: no user action of the book store
// open, the recent books read from the new home, no note of a repaired
// installation key, no server news. Call after InitGoogleTest.
void GiveEveryTestAFreshHome();

}  // namespace taldor::test
