// Replacing files: the names the temporary files carry.
#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The part of a name a temporary name carries stays within its bytes and
// never ends inside a UTF-8 character; a name that fits is kept whole.
TEST(FileReplace, TheNamePartOfATemporaryNameIsCutBetweenCharacters) {
  const struct {
    std::string name;
    size_t bytes;
    std::string part;
  } cases[] = {
      {"firma.tdr", 241, "firma.tdr"},
      {std::string(241, 'a'), 241, std::string(241, 'a')},
      {std::string(250, 'a'), 241, std::string(241, 'a')},
      {"Mä", 2, "M"},
      {"Mä", 3, "Mä"},
      {"a€b", 3, "a"},
      {"a€b", 4, "a€"},
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NamePartWithin(c.name, c.bytes), c.part) << c.name;
}

}  // namespace
}  // namespace platform
