// Secrets out of core files and out of freed memory.
#include "platform/secure_memory.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

// Core dumps were allowed: a crash wrote the PIN and the installation's key
// into a core file. Checked in a child, so the test runner stays dumpable.
TEST(SecureMemory, CoreDumpsAreSwitchedOff) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool refused =
        ::prctl(PR_GET_DUMPABLE) == 1 && DisableCoreDumps() && ::prctl(PR_GET_DUMPABLE) == 0;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SecureMemory, ClearingZerosTheWholeBufferAndEmptiesIt) {
  std::string pin(40, 'x');
  pin.resize(5);  // a shorter PIN, the longer one still in the buffer
  const char* buffer = pin.data();
  const size_t capacity = pin.capacity();
  SecureClear(pin);
  EXPECT_TRUE(pin.empty());
  ASSERT_EQ(pin.data(), buffer) << "the buffer stays the string's own";
  EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char c) { return c == 0; }));

  std::vector<uint8_t> key(32, 0xAB);
  const uint8_t* bytes = key.data();
  SecureClear(key);
  EXPECT_TRUE(key.empty());
  EXPECT_TRUE(std::all_of(bytes, bytes + 32, [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace platform
