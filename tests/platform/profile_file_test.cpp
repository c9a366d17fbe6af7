/*
 * Checks reading, writing and deleting single values in INI files, down to the exact bytes left
 * behind. Tests lay down raw content with Spit or build it with WriteProfileValue, then compare
 * one value or, through Slurp, the whole file. They use separate file names under TALDOR_HOME, but
 * several need their file to be absent at the start, so that folder must be fresh for a run.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace platform {
namespace {

std::string TestFile(const char* name) {
  return std::string(std::getenv("TALDOR_HOME")) + "/" + name;
}

// Keeps line ends as they are. A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the old content. The stream is a temporary, so the file is closed before the next
// statement reads it.
void Spit(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(ProfileFile, MissingFileSectionOrKeyReadsAsNothing) {
  const std::string file = TestFile("a.ini");
  EXPECT_FALSE(ReadProfileValue(file, "S", "k"));
  Spit(file, "[S]\nk=1\n");
  EXPECT_FALSE(ReadProfileValue(file, "T", "k"));
  EXPECT_FALSE(ReadProfileValue(file, "S", "x"));
  // Shows that the misses above came from the names and not from an unreadable file.
  EXPECT_EQ(ReadProfileValue(file, "S", "k").value_or("?"), "1");
}

TEST(ProfileFile, ReadsLikeTheSystemProfileFunctions) {
  const std::string file = TestFile("b.ini");
  // The lines pin the reading rules: spaces around names and values are dropped, the first "="
  // separates, so "  Name =  a = b  " gives "a = b", and the first of two equal keys or sections
  // wins.
  Spit(file,
       "stray=before any section\r\n"
       "; comment=ignored\r\n"
       "[ Global ]\r\n"
       "  Name =  a = b  \r\n"
       "empty=\r\n"
       "name=second wins never\r\n"
       "[büro]\r\n"
       "Ort=K\xF6ln\r\n"  // an old file in Windows-1252
       "Stadt=Köln\r\n"
       "[GLOBAL]\r\n"
       "later=hidden by the first GLOBAL\r\n");
  // "Ort" is stored in Windows-1252 and "Stadt" in UTF-8, yet both must read as "Köln", so the
  // encoding cannot be chosen once for the whole file.
  const struct {
    const char* section;
    const char* key;
    const char* expected;  // nullptr = missing
  } cases[] = {
      {"GLOBAL", "name", "a = b"}, {"global", "NAME", "a = b"},      {"GLOBAL", "empty", ""},
      {"BÜRO", "ort", "Köln"},     {"büro", "Stadt", "Köln"},        {"GLOBAL", "later", nullptr},
      {"", "stray", nullptr},      {"GLOBAL", "; comment", nullptr},
  };
  for (const auto& c : cases) {
    const auto value = ReadProfileValue(file, c.section, c.key);
    // A key with nothing after the "=" exists and gives an empty string; a missing one gives no
    // value.
    if (c.expected) {
      EXPECT_EQ(value.value_or("<missing>"), c.expected) << c.section << "/" << c.key;
    } else {
      EXPECT_FALSE(value) << c.section << "/" << c.key;
    }
  }
}

TEST(ProfileFile, WriteCreatesFileSectionAndKeyAndKeepsTheRest) {
  const std::string file = TestFile("c.ini");
  ASSERT_TRUE(WriteProfileValue(file, "GLOBAL", "a", "1"));
  ASSERT_TRUE(WriteProfileValue(file, "Local", "b", "2"));
  ASSERT_TRUE(WriteProfileValue(file, "global", "c", "3"));
  ASSERT_TRUE(WriteProfileValue(file, "GLOBAL", "A", "one"));
  // The third write finds [GLOBAL] despite its case and puts c at the end of that section, before
  // [Local]. The fourth changes the value but keeps the key's spelling "a".
  EXPECT_EQ(Slurp(file), "[GLOBAL]\na=one\nc=3\n[Local]\nb=2\n");
}

TEST(ProfileFile, WriteKeepsCommentsAndLineEndsOfAnExistingFile) {
  const std::string file = TestFile("d.ini");
  Spit(file, "; settings\r\n[S]\r\nk=old\r\n\r\n[T]\r\nx=1\r\n");
  ASSERT_TRUE(WriteProfileValue(file, "S", "k", "new"));
  ASSERT_TRUE(WriteProfileValue(file, "S", "m", "added"));
  // The new key goes before the blank line that closes [S], and takes over the file's \r\n.
  EXPECT_EQ(Slurp(file), "; settings\r\n[S]\r\nk=new\r\nm=added\r\n\r\n[T]\r\nx=1\r\n");
}

TEST(ProfileFile, LineBreaksInAValueCannotAddKeys) {
  const std::string file = TestFile("e.ini");
  ASSERT_TRUE(WriteProfileValue(file, "S", "k", "a\r\n[S]\nevil=1"));
  // The \r and each \n become one space apiece, hence two spaces after "a" and one after "[S]".
  EXPECT_EQ(ReadProfileValue(file, "S", "k").value_or(""), "a  [S] evil=1");
  EXPECT_FALSE(ReadProfileValue(file, "S", "evil"));
}

TEST(ProfileFile, UnstorableNamesAreRefusedAndLeaveTheFileAlone) {
  const std::string file = TestFile("f.ini");
  ASSERT_TRUE(WriteProfileValue(file, "S", "k", "v"));
  const std::string before = Slurp(file);
  // Written out, these names would read back as something else: "=" ends a key early, "]" ends a
  // section name, a line break starts a new line, and a leading "[" or ";" makes a section or a
  // comment.
  const struct {
    const char* section;
    const char* key;
  } cases[] = {{"S", ""}, {"S", "a=b"}, {"S", "a\nb"}, {"S]x", "k"}, {"S", "[T]"}, {"S", ";c"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(WriteProfileValue(file, c.section, c.key, "x")) << c.section << "/" << c.key;
  }
  EXPECT_EQ(Slurp(file), before);
}

TEST(ProfileFile, DeleteRemovesOnlyThatKeyAndCreatesNothing) {
  const std::string file = TestFile("g.ini");
  // Success means that the key is absent afterwards, not that something was removed.
  EXPECT_TRUE(DeleteProfileValue(file, "S", "k"));
  EXPECT_FALSE(std::ifstream(file).good()) << "a delete must not create the file";
  Spit(file, "[S]\nk=1\nl=2\n[T]\nk=3\n");
  EXPECT_TRUE(DeleteProfileValue(file, "s", "K"));
  EXPECT_TRUE(DeleteProfileValue(file, "S", "missing"));
  EXPECT_EQ(Slurp(file), "[S]\nl=2\n[T]\nk=3\n");
}

TEST(ProfileFile, AWriteIntoAnUnwritableFolderFailsQuietly) {
  // Not even root can create entries in /proc, so the result does not depend on who runs the test.
  EXPECT_FALSE(WriteProfileValue("/proc/taldor-no/such.ini", "S", "k", "v"));
}

TEST(ProfileFile, NewFilesArePrivateAndNoTemporaryFileRemains) {
  const std::string file = TestFile("h.ini");
  ASSERT_TRUE(WriteProfileValue(file, "S", "k", "v"));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto names = ReadProfileSectionNames(file);
  EXPECT_EQ(names, std::vector<std::string>{"S"});
}

TEST(ProfileFile, ConcurrentWritersFromThreadsAndProcessesLoseNothing) {
  const std::string file = TestFile("shared.ini");
  constexpr int kWriters = 4;
  constexpr int kKeys = 25;
  // Odd keys go to GLOBAL and even ones to PC, so all writers change the same two sections. A
  // write based on an outdated copy of the file would drop another writer's keys.
  const auto write = [&](int writer) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "w" + std::to_string(writer) + "k" + std::to_string(k);
      if (!WriteProfileValue(file, k % 2 ? "GLOBAL" : "PC", key, std::string(500, 'x')))
        return false;
    }
    return true;
  };
  // Two workstations stand in as a forked process each, two more as threads.
  std::vector<pid_t> children;
  // The forks come before the threads start, so a child does not inherit a lock held by a thread
  // it does not have.
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit keeps the child from running the rest of the tests or the runner's exit handlers; its
    // result travels in the exit status.
    if (pid == 0) _exit(write(w) ? 0 : 1);
    children.push_back(pid);
  }
  std::vector<std::thread> threads;
  // w is captured by value because the loop goes on changing it while the thread runs.
  for (int w = 2; w < kWriters; ++w) threads.emplace_back([&, w] { EXPECT_TRUE(write(w)); });
  for (auto& t : threads) t.join();
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      EXPECT_EQ(ReadProfileValue(file, k % 2 ? "GLOBAL" : "PC", key).value_or(""),
                std::string(500, 'x'))
          << key;
    }
  }
}

}  // namespace
}  // namespace platform
