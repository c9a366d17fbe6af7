// The command line: options found without regard to case, the book path of
// "/open:" with its case kept.
#include "app/core/command_line.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(CommandLine, CasesOfTheGrammar) {
  struct Case {
    const char* line;
    bool version;
    bool hasOpen;
    const char* path;
    bool container;
  } cases[] = {
      {"", false, false, "", false},
      {"/version", true, false, "", false},
      {"/VERSION", true, false, "", false},
      {"/open:/home/anna/Buch.tdr", false, true, "/home/anna/Buch.tdr", false},
      // Upper-case option, blanks and a quoted path with a blank inside.
      {"/OPEN:  \"/home/anna/Mein Buch.tdr\"", false, true, "/home/anna/Mein Buch.tdr", false},
      // The path runs to the end of the line, inner blanks included.
      {"/open:/tmp/a b.tdr", false, true, "/tmp/a b.tdr", false},
      // One trailing backslash is dropped.
      {"/open:C:\\Buch\\a.tdr\\", false, true, "C:\\Buch\\a.tdr", false},
      {"/open:\"/tmp/x.tdr\" /version", true, true, "/tmp/x.tdr", false},
      {"/open:/tmp/Sicherung.TDRX", false, true, "/tmp/Sicherung.TDRX", true},
      // A bare path is not recognised.
      {"/tmp/Buch.tdr", false, false, "", false},
      {"/tmp/Buch.tdrx", false, false, "", false},
      {"/open:", false, true, "", false},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(parsed.version, c.version) << c.line;
    EXPECT_EQ(parsed.hasOpen, c.hasOpen) << c.line;
    EXPECT_EQ(parsed.openPath, c.path) << c.line;
    EXPECT_EQ(parsed.container, c.container) << c.line;
    EXPECT_EQ(ParseOpenArgument(c.line), c.path) << c.line;
  }
}

TEST(CommandLine, ArgumentsAreJoinedByBlanks) {
  const char* argv[] = {"taldor", "/open:/tmp/Mein Buch.tdr", "/version", nullptr};
  EXPECT_EQ(JoinArguments(3, argv), "/open:/tmp/Mein Buch.tdr /version");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

}  // namespace
}  // namespace app
