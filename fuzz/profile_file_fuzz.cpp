// Feeds arbitrary bytes as an INI file to the reader and the writer. Reading
// may find anything but must never crash or read out of bounds; after a
// write of a storable key its value must read back, whatever else the file
// holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/profile_file.h"

namespace {

const std::string& FuzzFile() {
  static const std::string file = [] {
    std::string folder = "/tmp/taldor-ini-fuzz-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    return folder + "/fuzz.ini";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& file = FuzzFile();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  for (const std::string& section : platform::ReadProfileSectionNames(file)) {
    platform::ReadProfileValue(file, section, "key");
  }
  // The first line's text as a value.
  const std::string firstLine = bytes.substr(0, bytes.find('\n'));
  if (platform::WriteProfileValue(file, "GLOBAL", "FuzzKey", firstLine)) {
    const auto value = platform::ReadProfileValue(file, "GLOBAL", "FuzzKey");
    if (!value) std::abort();
  }
  platform::DeleteProfileValue(file, "GLOBAL", "FuzzKey");
  return 0;
}
