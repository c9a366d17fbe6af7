#pragma once
// A stand-in for the desktop's mail program (xdg-email): a shell script that
// writes each argument it gets NUL-terminated into a file, so tests see the
// mail that would have been handed over.

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test {

// Writes the script to `script`; it records its arguments into `out` and
// exits with `exitCode`. Returns `script`.
inline std::string WriteFakeMailProgram(const std::string& script, const std::string& out,
                                        int exitCode = 0) {
  std::ofstream file(script);
  file << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << out << "'\nexit "
       << exitCode << "\n";
  file.close();
  chmod(script.c_str(), 0755);
  return script;
}

// The arguments the fake mail program recorded in `out`; empty when it did
// not run.
inline std::vector<std::string> ReadMailArguments(const std::string& out) {
  std::ifstream in(out, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string all = s.str();
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\0') {
      args.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }
  return args;
}

}  // namespace test
