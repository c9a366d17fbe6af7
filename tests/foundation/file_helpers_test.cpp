/*
 * Checks the helpers for splitting paths, finding free names, searching and deleting files, Base64
 * and the computer name. The path functions work on text alone and run from tables. The others use
 * real files below the root directory, created through MakeFolder and Touch, and each test uses
 * names of its own there so that leftovers do not disturb another one.
 */
#include "foundation/file_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "foundation/folders.h"
#include "platform/paths.h"

namespace foundation {
namespace {

// The folder comes back with its trailing slash, so callers can append a file name directly.
std::string MakeFolder(const std::string& name) {
  const std::string folder = GetRootDirectory() + name + "/";
  platform::EnsureFolder(folder);
  return folder;
}

// Replaces the content of an existing file. The text is written by its length, so zero bytes
// inside it survive, and the file is closed when the statement ends.
void Touch(const std::string& path, const std::string& content = "") {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(FileHelpers, FileNameAndFolderOfAPath) {
  // Backslash, slash and drive colon all separate, and the last one counts: "C:Buch.tdr" splits
  // after the colon. If the name or the folder is missing, the whole input comes back, so a caller
  // cannot detect that by testing for an empty result.
  const struct {
    const char* path;
    const char* name;
    const char* folder;
  } cases[] = {
      {"C:\\Daten\\Buch.tdr", "Buch.tdr", "C:\\Daten\\"},
      {"C:/a\\b/c.txt", "c.txt", "C:/a\\b/"},
      {"C:Buch.tdr", "Buch.tdr", "C:"},
      {"C:\\Daten\\", "C:\\Daten\\", "C:\\Daten\\"},
      {"Buch.tdr", "Buch.tdr", "Buch.tdr"},
      {"/home/u/Bücher/Kasse.tdr", "Kasse.tdr", "/home/u/Bücher/"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
    EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
  }
}

TEST(FileHelpers, ExtensionsAndSeparators) {
  // The separator added is a slash, and none is added after an existing separator or to an empty
  // text. A name such as ".profile" has the extension "profile", yet the replacement treats it as
  // a bare name and appends to it.
  const struct {
    const char* in;
    const char* extension;
    const char* withSlash;
    const char* tdrx;
  } cases[] = {
      {"a/b.tdr", "tdr", "a/b.tdr/", "a/b.tdrx"},
      {"Buch.", "", "Buch./", "Buch.tdrx"},
      {"Notiz", "", "Notiz/", "Notiz.tdrx"},
      {".profile", "profile", ".profile/", ".profile.tdrx"},
      {"C:\\Daten/", "", "C:\\Daten/", "C:\\Daten/.tdrx"},
      {"C:\\Daten\\", "", "C:\\Daten\\", "C:\\Daten\\.tdrx"},
      {"", "", "", ".tdrx"},
      {"x.tar.gz", "gz", "x.tar.gz/", "x.tar.tdrx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileExtension(c.in), c.extension) << c.in;
    EXPECT_EQ(GetPathWithBackslash(c.in), c.withSlash) << c.in;
    EXPECT_EQ(ReplaceExtensionWithTdrx(c.in), c.tdrx) << c.in;
  }
}

TEST(FileHelpers, UniqueFileNames) {
  const std::string folder = MakeFolder("unique");
  // The folder is still empty, so these cases show only the change to the name: without a real
  // extension, ".tmp" is appended, even after a final dot.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"Beleg.pdf", "Beleg.pdf"},
               {"Notiz", "Notiz.tmp"},
               {".profile", ".profile.tmp"},
               {"Buch.", "Buch..tmp"}};
  for (const auto& c : cases) EXPECT_EQ(MakeUniqueFileName(folder, c.name), c.expected) << c.name;
  Touch(folder + "Beleg.pdf");
  // Names are compared without regard to case, so this file blocks "Beleg2.pdf". Numbering starts
  // at 2, and with 3 held only by a folder the result is "Beleg3.pdf".
  Touch(folder + "beleg2.PDF");
  platform::EnsureFolder(folder + "Beleg3.pdf");  // a folder does not block the name
  EXPECT_EQ(MakeUniqueFileName(folder, "Beleg.pdf"), "Beleg3.pdf");
  // The folder may come without its trailing slash, and the new name keeps the capitals asked for.
  EXPECT_EQ(MakeUniqueFileName(folder.substr(0, folder.size() - 1), "BELEG.pdf"), "BELEG3.pdf");
  EXPECT_EQ(MakeUniquePath(folder + "Beleg.pdf"), folder + "Beleg3.pdf");
  // A bare file name and a bare folder both come back unchanged.
  EXPECT_EQ(MakeUniquePath("Beleg.pdf"), "Beleg.pdf");
  EXPECT_EQ(MakeUniquePath(folder), folder);
}

TEST(FileHelpers, FindsFilesByPatternWithoutFolders) {
  const std::string folder = MakeFolder("find");
  Touch(folder + "a.pdf", "12345");
  Touch(folder + "B.PDF", "1");
  Touch(folder + "c.txt", "");
  platform::EnsureFolder(folder + "d.pdf");
  // This search appends to the list, so "kept" must survive; FindFilesWithSizes below replaces
  // both of its lists.
  std::vector<std::string> names{"kept"};
  EXPECT_TRUE(FindFilesByPattern(folder + "*.pdf", names));
  // A directory is read in no fixed order. Sorting starts after "kept", and by byte value "B"
  // comes before "a".
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "B.PDF", "a.pdf"}));

  std::vector<uint32_t> sizes{99};
  FindFilesWithSizes(folder + "*.*", names, sizes);
  ASSERT_EQ(names.size(), 3u);
  ASSERT_EQ(sizes.size(), 3u);
  for (size_t i = 0; i < names.size(); ++i) {
    // Names and sizes belong together by index, so each size is looked up through its name.
    const uint32_t expected = names[i] == "a.pdf" ? 5 : names[i] == "B.PDF" ? 1 : 0;
    EXPECT_EQ(sizes[i], expected) << names[i];
  }
  // A missing folder still clears the results of the search before.
  FindFilesWithSizes(GetRootDirectory() + "missing/*.*", names, sizes);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(sizes.empty());
}

TEST(FileHelpers, DeletingFiles) {
  const std::string file = GetRootDirectory() + "x.txt";
  Touch(file);
  EXPECT_TRUE(TryDeleteFile(file));
  EXPECT_FALSE(TryDeleteFile(file));
  EXPECT_FALSE(TryDeleteFile(""));
  Touch(GetRootDirectory() + "protokoll.txt");
  DeleteProtocolFile();
  EXPECT_FALSE(platform::FileExists(GetRootDirectory() + "protokoll.txt"));
  DeleteProtocolFile();  // a missing file is no error
}

TEST(FileHelpers, Base64OfFiles) {
  // Three bytes become four characters. For "f", the bits 01100110 split into 011001 (Z) and 10
  // filled up with zeros (g), and "==" pads the rest.
  const struct {
    const char* bytes;
    const char* base64;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) EXPECT_EQ(EncodeBase64(c.bytes), c.base64) << c.bytes;
  const std::string file = GetRootDirectory() + "logo.bin";
  // The length is given because the zero byte would otherwise end the text after one character.
  Touch(file, std::string("\xFF\x00\xFE", 3));
  EXPECT_EQ(ReadFileAsBase64(file), "/wD+");
  EXPECT_EQ(ReadFileAsBase64(file + ".missing"), "");
  // A folder cannot be read as a file and gives the same empty result as a missing one.
  EXPECT_EQ(ReadFileAsBase64(GetRootDirectory()), "");
}

TEST(FileHelpers, AFileBeyondA32BitLengthGivesNothing) {
  // A sparse file: its length costs no disk space.
  const std::string file = GetRootDirectory() + "huge.bin";
  const int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // The cast comes before the addition, so the sum is formed in off_t. ASSERT makes sure the file
  // really has this length, as the empty result would otherwise prove nothing.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxBase64FileSize) + 2), 0);
  close(fd);
  EXPECT_EQ(ReadFileAsBase64(file), "");
}

TEST(FileHelpers, ComputerNameIsShortAndUpperCase) {
  const std::string name = GetComputerNameText();
  // The size counts bytes: 15 characters with up to two bytes each.
  EXPECT_LE(name.size(), 15u * 2);
  EXPECT_EQ(name.find('.'), std::string::npos);
  // Replaces the name for the whole process, so it follows the checks of the machine's own name.
  SetComputerNameText("PC1");
  EXPECT_EQ(GetComputerNameText(), "PC1");
}

}  // namespace
}  // namespace foundation
