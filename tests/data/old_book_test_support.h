#pragma once
// Writes small old text books for the tests: plain lines scrambled with the
// format's own rule (one counter across the file), lines ended by CR LF.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/old_book_format.h"

namespace data::test {

inline std::string OldBookPath(const std::string& name) {
  return std::string(std::getenv("TALDOR_HOME")) + "/" + name + ".bhg";
}

inline std::string WriteOldBook(const std::string& name, const std::vector<std::string>& lines,
                                const std::string& prefix = "") {
  const std::string path = OldBookPath(name);
  COldLineScrambler scrambler;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << prefix;
  for (const std::string& line : lines) out << scrambler.Scramble(line) << "\r\n";
  return path;
}

}  // namespace data::test
