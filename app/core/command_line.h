#pragma once
// The program's command line. Its options are recognised without regard to
// case: "/version" anywhere asks for the version file; "/open:" followed by
// a path names the book to open (a path containing ".tdrx" is a container
// that is unpacked first). Anything else, a bare path included, is ignored.
// File names on Linux tell case apart, so the path keeps the case it was
// given in; only the options are compared lower-cased.

#include <string>

namespace app {

struct CommandLine {
  bool version = false;    // "/version" was given
  bool hasOpen = false;    // "/open:" was given
  std::string openPath;    // the path after "/open:" (may be empty)
  bool container = false;  // openPath contains ".tdrx" (ignoring case)
};

// The arguments after the program name joined by single blanks, as one
// line (a quoted path with blanks arrives as one argument and stays whole).
std::string JoinArguments(int argc, const char* const* argv);

// The path after the first "/open:" of `line` (found ignoring case): leading
// blanks and double quotes are skipped, the path runs to the next double
// quote or the end of the line with inner blanks, one trailing "\" is
// removed. "" when there is no "/open:".
std::string ParseOpenArgument(const std::string& line);

// Reads the whole command line.
CommandLine ParseCommandLine(const std::string& line);

}  // namespace app
