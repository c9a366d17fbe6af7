#pragma once
// Keeping secrets out of places they could leak from: core dumps of the
// process, and memory that is freed or reused after a PIN or a key lay in it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Forbids core dumps of this process and attaching to it by other processes
// of the same user (prctl PR_SET_DUMPABLE 0), so a crash writes no PIN or key
// to disk. Called once at start-up; false when the system refused.
bool DisableCoreDumps();

// Overwrites the bytes with zeros in a way the compiler may not drop.
void SecureClear(void* data, size_t size);
// Zeros the whole buffer of `text` (its capacity, not only its length) and
// empties it; the buffer stays allocated, so nothing of the secret remains
// when it is freed later.
void SecureClear(std::string& text);
void SecureClear(std::vector<uint8_t>& bytes);
void SecureClear(std::span<uint8_t> bytes);

}  // namespace platform
