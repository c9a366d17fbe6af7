#pragma once
// Writing an export file whole: the content goes into a temporary file
// beside the target, which replaces the target only once it is completely
// written and synced, so a failure never leaves half a file behind.

#include <string>
#include <string_view>

namespace evaluations {

// Writes `bytes` as the file `path`. False on any failure, with the errno
// value in `errorNumber` (when given); an existing file then stays as it was.
bool WriteWholeFile(const std::string& path, std::string_view bytes, int* errorNumber = nullptr);

// Writes all of `bytes` to the descriptor, retrying short writes. False with
// errno set when a write fails.
bool WriteAllToDescriptor(int fd, std::string_view bytes);

}  // namespace evaluations
