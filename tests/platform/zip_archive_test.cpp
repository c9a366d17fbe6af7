// ZIP archives: writing under bare names, reading back, and refusing what a
// hostile archive could do to the file system.
#include "platform/zip_archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "tests/support/open_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Entries of a hand-made archive: name, content, Unix mode.
struct RawEntry {
  std::string name;
  std::string content;
  mode_t mode = S_IFREG | 0644;
};

void WriteRawZip(const std::string& path, const std::vector<RawEntry>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const RawEntry& e : entries) {
    zip_source_t* source = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
    const zip_int64_t index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << e.name;
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(e.mode) << 16);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

TEST(ZipArchive, PlainFileNames) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"a.pdf", true},    {"Rechnung 1.pdf", true}, {"", false},       {".", false},
               {"..", false},      {"../x.pdf", false},      {"/etc/x", false}, {"a\\b.pdf", false},
               {"a/b.pdf", false}, {"tab\tname", false},     {"..x.pdf", true}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(ZipArchive, PatternsIgnoreCase) {
  const struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {{"a.pdf", "*.pdf", true},
               {"A.PDF", "*.pdf", true},
               {"a.pdf.txt", "*.pdf", false},
               {"firma.tdr", "*.tdr", true},
               {"firma.tdrx", "*.tdr", false},
               {"Ä.PDF", "ä.pdf", true},
               {"ab", "a?", true},
               {"", "*", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

TEST(ZipArchive, WritesAndReadsBackUnderBareNames) {
  WriteText(Home() + "book.tdr", "book bytes");
  WriteText(Home() + "a.pdf", std::string(100000, 'a'));
  ZipWriter writer;
  ASSERT_TRUE(writer.Create(Home() + "out.tdrx"));
  ASSERT_TRUE(writer.AddFile(Home() + "book.tdr", "book.tdr"));
  ASSERT_TRUE(writer.AddFile(Home() + "a.pdf", "a.pdf"));
  EXPECT_FALSE(writer.AddFile(Home() + "a.pdf", "../a.pdf"));
  EXPECT_FALSE(writer.AddFile(Home() + "missing.pdf", "missing.pdf"));
  ASSERT_TRUE(writer.Commit());

  ZipReader reader;
  ASSERT_TRUE(reader.Open(Home() + "out.tdrx"));
  ASSERT_EQ(reader.Entries().size(), 2u);
  EXPECT_EQ(reader.Entries()[0].name, "book.tdr");
  EXPECT_EQ(reader.Entries()[1].size, 100000u);
  EXPECT_EQ(reader.FindFirst("*.pdf"), 1);
  fs::create_directory(Home() + "x");
  ASSERT_TRUE(reader.ExtractTo(1, Home() + "x", "b.pdf", 1u << 20));
  EXPECT_EQ(ReadText(Home() + "x/b.pdf"), std::string(100000, 'a'));
  // Only the book and the extracted file are there: no temporary left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(Home() + "x"), fs::directory_iterator()), 1);
}

TEST(ZipArchive, FailedWriteLeavesTheOldArchive) {
  WriteText(Home() + "old.tdrx", "old archive");
  ZipWriter writer;
  ASSERT_TRUE(writer.Create(Home() + "old.tdrx"));
  WriteText(Home() + "vanishing.pdf", "x");
  ASSERT_TRUE(writer.AddFile(Home() + "vanishing.pdf", "vanishing.pdf"));
  fs::remove(Home() + "vanishing.pdf");  // the source is read only on commit
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(ReadText(Home() + "old.tdrx"), "old archive");
  for (const auto& entry : fs::directory_iterator(Home())) {
    EXPECT_EQ(entry.path().filename().string().find(".old.tdrx."), std::string::npos)
        << entry.path();
  }
}

int ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The files below `folder` that another user could read: readable by group
// or others, in folders that group or others may enter.
std::vector<std::string> ReadableByOthers(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string path = entry.path().string();
    const int mode = ModeOf(path);
    if (fs::is_directory(fs::symlink_status(entry.path()))) {
      if ((mode & 011) == 0) continue;
      for (const std::string& inner : ReadableByOthers(path)) found.push_back(inner);
    } else if (mode >= 0 && (mode & 044) != 0) {
      found.push_back(path);
    }
  }
  return found;
}

// The bytes of the large file `name` (firma.tdr or beleg.pdf): random,
// the same each time.
std::string LargeFileBytes(const std::string& name) {
  std::mt19937 random(name == "firma.tdr" ? 54 : 55);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Two files of random bytes, large enough for libzip to report its progress
// several times while it packs them; made on the first call.
std::string LargeFiles() {
  const std::string sources = Home() + "quelle/";
  if (!fs::exists(sources)) {
    fs::create_directory(sources);
    for (const char* name : {"firma.tdr", "beleg.pdf"})
      WriteText(sources + name, LargeFileBytes(name));
  }
  return sources;
}

// True when `archive` holds the two large files, whole, and nothing else.
bool HoldsTheLargeFiles(const std::string& archive) {
  ZipReader reader;
  if (!reader.Open(archive) || reader.Entries().size() != 2u) return false;
  const std::string out = Home() + "ausgepackt/";
  fs::remove_all(out);
  fs::create_directory(out);
  for (int i = 0; i < 2; ++i) {
    const std::string name = reader.Entries()[static_cast<size_t>(i)].name;
    if (!reader.ExtractTo(i, out, name, 2 << 20) || ReadText(out + name) != LargeFileBytes(name)) {
      return false;
    }
  }
  fs::remove_all(out);
  return true;
}

// Packs the two files of LargeFiles into `target`.
bool PackLargeFiles(const std::string& target) {
  const std::string sources = LargeFiles();
  ZipWriter writer;
  return writer.Create(target) && writer.AddFile(sources + "firma.tdr", "firma.tdr") &&
         writer.AddFile(sources + "beleg.pdf", "beleg.pdf") && writer.Commit();
}

// Regression: libzip wrote the archive with 0666 less the umask and it was
// made private only when finished, so other users could read the whole book
// while it was packed.
TEST(ZipArchive, NobodyElseCanReadTheArchiveWhileItIsWritten) {
  const std::string folder = Home() + "ziel/";
  const struct {
    mode_t mask;
    const char* name;
  } umasks[] = {{022, "umask 022"}, {002, "umask 002"}};
  for (const auto& [mask, name] : umasks) {
    SCOPED_TRACE(name);
    fs::remove_all(folder);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0775));
    int reports = 0;
    std::set<std::string> readable;
    SetZipWriteProgressHook([&](double) {
      ++reports;
      for (const std::string& path : ReadableByOthers(folder)) readable.insert(path);
    });
    const mode_t saved = ::umask(mask);
    const bool packed = PackLargeFiles(folder + "firma.tdrx");
    ::umask(saved);
    SetZipWriteProgressHook({});
    ASSERT_TRUE(packed);
    EXPECT_GT(reports, 2);
    EXPECT_EQ(readable, std::set<std::string>{});
    EXPECT_EQ(ModeOf(folder + "firma.tdrx"), 0600);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"firma.tdrx"});
  }
}

// Regression: a pack killed on the way left a copy of the whole book
// readable by everyone, which nothing removed.
TEST(ZipArchive, APackThatEndsOnTheWayLeavesNothingOthersCanRead) {
  const std::string folder = Home() + "ziel/";
  const std::string target = folder + "firma.tdrx";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms(0755));
  WriteText(target, "old archive");
  fs::permissions(target, fs::perms(0600));
  const auto packKilledHalfWay = [&] {
    const pid_t child = ::fork();
    if (child == 0) {
      ::umask(022);
      SetZipWriteProgressHook([](double share) {
        if (share >= 0.5) ::raise(SIGKILL);
      });
      PackLargeFiles(target);
      ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
  };
  ASSERT_TRUE(packKilledHalfWay());
  EXPECT_EQ(ReadableByOthers(folder), std::vector<std::string>{});
  EXPECT_EQ(ReadText(target), "old archive");
  ASSERT_EQ(NamesIn(folder).size(), 2u) << "the target and what the pack left";

  // The next pack keeps what an ended pack left while it may still be
  // running, and removes it once it is a minute old.
  ASSERT_TRUE(PackLargeFiles(target));
  EXPECT_EQ(NamesIn(folder).size(), 2u);
  const auto aMinuteAgo = fs::file_time_type::clock::now() - std::chrono::seconds(70);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    fs::last_write_time(entry.path(), aMinuteAgo);
  }
  ASSERT_TRUE(PackLargeFiles(target));
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"firma.tdrx"});
  EXPECT_EQ(ModeOf(target), 0600);
}

// Stands in a file system for the files below `folder` while it lives:
// one without Unix modes (a FAT stick), or a share that shows another owner
// for the user's new files (NFS with all_squash or anonuid, NFSv4 showing
// "nobody", sshfs without idmap=user).
enum class FileSystem { kLocal, kWithoutModes, kForeignOwner };

struct FileSystemScope {
  FileSystemScope(FileSystem kind, const std::string& folder) {
    SetZipModelessFileSystemForTest(kind == FileSystem::kWithoutModes);
    SetZipForeignOwnerFolderForTest(kind == FileSystem::kForeignOwner ? folder : "");
  }
  ~FileSystemScope() {
    SetZipModelessFileSystemForTest(false);
    SetZipForeignOwnerFolderForTest("");
  }
};

// Regression: on a file system without Unix modes (a FAT stick), where a
// folder has the mount's mode and changing it changes nothing, no container
// could be packed at all; on a share that shows another owner for the
// user's new files the pack refused its own folder, and left it behind.
TEST(ZipArchive, PacksOnAFileSystemWithoutModesAndOnAShareThatShowsAnotherOwner) {
  const struct {
    const char* what;
    FileSystem kind;
  } cases[] = {{"without modes", FileSystem::kWithoutModes},
               {"another owner", FileSystem::kForeignOwner}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Home() + "stick/";
    fs::remove_all(folder);
    fs::create_directory(folder);
    WriteText(folder + "firma.tdrx", "old archive");
    for (int attempt = 0; attempt < 3; ++attempt) {
      bool packed = false;
      {
        const FileSystemScope scope(c.kind, folder);
        packed = PackLargeFiles(folder + "firma.tdrx");
      }
      ASSERT_TRUE(packed);
      EXPECT_TRUE(HoldsTheLargeFiles(folder + "firma.tdrx"));
      EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"firma.tdrx"});
    }
    if (c.kind == FileSystem::kForeignOwner) EXPECT_EQ(ModeOf(folder + "firma.tdrx"), 0600);
  }
}

// Regression: a pack that failed after it had made its folder left that
// folder, empty, beside the target, one more at each try.
TEST(ZipArchive, APackThatFailsLeavesNoFolder) {
  const std::string folder = Home() + "share/";
  const std::string sources = LargeFiles();
  const struct {
    const char* what;
    std::function<void()> prepare;
    std::function<bool(ZipWriter&)> pack;
  } failures[] = {
      {"a source that is missing", [] {},
       [&](ZipWriter& writer) {
         return writer.AddFile(sources + "firma.tdr", "firma.tdr") &&
                writer.AddFile(sources + "fehlt.pdf", "fehlt.pdf") && writer.Commit();
       }},
      {"a source that is a link",
       [&] { fs::create_symlink(sources + "beleg.pdf", folder + "link.pdf"); },
       [&](ZipWriter& writer) {
         return writer.AddFile(folder + "link.pdf", "link.pdf") && writer.Commit();
       }},
      {"a target that is a folder", [&] { fs::create_directory(folder + "firma.tdrx"); },
       [&](ZipWriter& writer) {
         return writer.AddFile(sources + "firma.tdr", "firma.tdr") && writer.Commit();
       }},
  };
  for (const FileSystem kind : {FileSystem::kLocal, FileSystem::kForeignOwner}) {
    for (const auto& failure : failures) {
      SCOPED_TRACE(std::string(failure.what) +
                   (kind == FileSystem::kLocal ? "" : " on a share that shows another owner"));
      fs::remove_all(folder);
      fs::create_directory(folder);
      failure.prepare();
      for (int attempt = 0; attempt < 3; ++attempt) {
        const FileSystemScope scope(kind, folder);
        ZipWriter writer;
        EXPECT_FALSE(writer.Create(folder + "firma.tdrx") && failure.pack(writer));
      }
      for (const std::string& name : NamesIn(folder)) {
        EXPECT_FALSE(name.starts_with(".firma.tdrx.pack-")) << name;
      }
    }
  }
}

// Regression: the pack opened the target's folder for reading, so a folder
// the user may write but not list (a drop folder, 0733) could take no
// container.
TEST(ZipArchive, PacksIntoAFolderTheUserMayWriteButNotList) {
  const std::string sources = LargeFiles();
  const std::string folder = Home() + "einwurf/";
  fs::create_directory(folder);
  // The user runs as someone other than the folder's owner where the test
  // may change users; otherwise the owner's own rights are taken away.
  const bool root = ::geteuid() == 0;
  const uid_t user = root ? 65534 : ::geteuid();
  fs::permissions(folder, fs::perms(root ? 0733 : 0333));
  fs::permissions(Home(), fs::perms(0711));
  const pid_t child = ::fork();
  if (child == 0) {
    if (root && (::setgid(65534) != 0 || ::setuid(user) != 0)) ::_exit(2);
    ::_exit(PackLargeFiles(folder + "firma.tdrx") ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  fs::permissions(folder, fs::perms(0755));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(HoldsTheLargeFiles(folder + "firma.tdrx"));
  EXPECT_EQ(ModeOf(folder + "firma.tdrx"), 0600);
  struct stat info {};
  ASSERT_EQ(::stat((folder + "firma.tdrx").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, user);
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"firma.tdrx"});
}

// A pack that made its folder but could not open it (another program made
// it unreadable in between) removes that folder when it gives up: it
// leaves nothing in the target's folder. Only a user other than root is
// kept out of a folder by its mode, so the pack runs in a child as
// another user where the test may change users.
TEST(ZipArchive, APackThatCouldNotOpenTheFolderItMadeLeavesNoFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user";
  const std::string folder = Home() + "ablage/";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms(0777));
  fs::permissions(Home(), fs::perms(0711));
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    bool madeUnreadable = false;
    SetZipPackStepHook([&](ZipPackStep step, const std::string& pack) {
      if (step == ZipPackStep::kFolderMade) madeUnreadable = ::chmod(pack.c_str(), 0) == 0;
    });
    ZipWriter writer;
    const bool created = writer.Create(folder + "firma.tdrx");
    ::_exit(!madeUnreadable ? 3 : created ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{});
}

// The archive reaches the disk before it is moved over the target, so a
// power cut leaves the old target or the whole new archive, never an empty
// or cut one under the target's name. The sync is traced by the call that
// makes it, with the descriptor it synced: the file synced must be the
// archive that then lies at the target's name.
TEST(ZipArchive, TheArchiveIsSyncedBeforeItIsMovedOverTheTarget) {
  const std::string folder = Home() + "ziel/";
  fs::create_directory(folder);
  WriteText(folder + "firma.tdrx", "old archive");
  std::vector<ZipFileEvent> events;
  std::vector<std::string> targetAtEvent;
  std::vector<ino_t> syncedFile;
  SetZipFileTrace([&](ZipFileEvent event, int fd) {
    events.push_back(event);
    targetAtEvent.push_back(ReadText(folder + "firma.tdrx").substr(0, 11));
    struct stat info {};
    if (event == ZipFileEvent::kArchiveSynced && ::fstat(fd, &info) == 0) {
      syncedFile.push_back(info.st_ino);
    }
  });
  const bool packed = PackLargeFiles(folder + "firma.tdrx");
  SetZipFileTrace({});
  ASSERT_TRUE(packed);
  EXPECT_EQ(events,
            (std::vector<ZipFileEvent>{ZipFileEvent::kArchiveSynced, ZipFileEvent::kArchiveMoved,
                                       ZipFileEvent::kFolderSynced}));
  ASSERT_EQ(targetAtEvent.size(), 3u);
  EXPECT_EQ(targetAtEvent[0], "old archive") << "synced while the target was still the old one";
  EXPECT_TRUE(targetAtEvent[1].starts_with("PK")) << "moved right after";
  struct stat target {};
  ASSERT_EQ(::stat((folder + "firma.tdrx").c_str(), &target), 0);
  EXPECT_EQ(syncedFile, std::vector<ino_t>{target.st_ino}) << "the file synced is the archive";
}

// What a folder holds, for comparing before and after: each entry below it
// (links not followed) with its mode and its content or link target.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> found;
  found[folder] = std::to_string(ModeOf(folder));
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string path = entry.path().string();
    const auto status = fs::symlink_status(entry.path());
    std::string& what = found[path] = std::to_string(ModeOf(path)) + " ";
    if (fs::is_symlink(status)) {
      what += "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      what += ReadText(path);
    }
  }
  return found;
}

bool StartsAsZip(const std::string& path) { return ReadText(path).starts_with("PK\x03\x04"); }

// The outcome of a pack run in a child process: packed, failed, or still
// running after half a minute (then ended).
enum class PackOutcome { kPacked, kFailed, kHung };

PackOutcome PackInChild(const std::string& target,
                        const std::function<void(ZipPackStep, const std::string&)>& hook) {
  LargeFiles();
  const pid_t child = ::fork();
  if (child == 0) {
    SetZipPackStepHook(hook);
    ::_exit(PackLargeFiles(target) ? 0 : 1);
  }
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return PackOutcome::kHung;
    }
    ::usleep(10000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PackOutcome::kPacked
                                                       : PackOutcome::kFailed;
}

// Someone else who may rename entries of the target's folder puts something
// else in place of the pack folder or of the archive in it, at a step of
// the pack; or someone who may write where the sources lie puts a link or a
// FIFO in place of a receipt or of their folder. The pack either fails,
// leaving the old target, or packs the user's own sources into the target,
// 0600; the user's other files stay as they were, nothing waits on a FIFO,
// no file a link points to is packed, and no copy of the container is left
// anywhere else.
TEST(ZipArchive, APackThatSomeoneElseInterferesWithTouchesNothingOfTheUsers) {
  const std::string shared = Home() + "geteilt/";
  const std::string target = shared + "firma.tdrx";
  const std::string privat = Home() + "privat/";
  const std::string fotos = Home() + "fotos/";
  // Moves the pack folder aside, as someone else could, and makes `what`
  // at its place.
  const auto replaceFolder = [&](const std::function<void(const std::string&)>& what) {
    return [&, what](const std::string& pack) {
      fs::rename(pack, shared + "weg");
      what(pack);
    };
  };
  const auto foreignFolder = [](const std::string& pack) {
    fs::create_directory(pack);
    fs::permissions(pack, fs::perms(0755));
  };
  const auto foreignFolderWith = [](const std::function<void(const std::string&)>& file) {
    return [file](const std::string& pack) {
      fs::create_directory(pack);
      fs::permissions(pack, fs::perms(0755));
      file(pack + "/firma.tdrx");
    };
  };
  const auto fifo = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); };
  const auto foreignFile = [](const std::string& path) { WriteText(path, "foreign"); };
  // Puts `what` in place of the archive inside the pack folder.
  const auto replaceArchive = [&](const std::function<void(const std::string&)>& what) {
    return [&, what](const std::string& pack) {
      what(shared + "neu");
      fs::rename(shared + "neu", pack + "/firma.tdrx");
    };
  };
  // Puts `what` in place of the receipt among the sources, as someone who
  // may write in their folder could.
  const std::string sources = Home() + "quelle/";
  const auto replaceSource = [&](const std::function<void(const std::string&)>& what) {
    return [&, what](const std::string&) {
      what(sources + "neu");
      fs::rename(sources + "neu", sources + "beleg.pdf");
    };
  };
  const auto linkToPrivate = [&](const std::string& path) {
    fs::create_symlink(privat + "firma.tdrx", path);
  };
  // Moves the sources' folder aside, as someone who may rename in its
  // folder could, and puts a folder of links and FIFOs in its place.
  const auto replaceSources = [&](const std::string&) {
    fs::rename(sources, Home() + "quelle-weg");
    fs::create_directory(sources);
    linkToPrivate(sources + "firma.tdr");
    fifo(sources + "beleg.pdf");
  };
  const struct {
    const char* what;
    ZipPackStep step;
    std::function<void(const std::string&)> act;
    PackOutcome outcome;
  } cases[] = {
      {"a: a foreign folder for the new pack folder", ZipPackStep::kFolderMade,
       replaceFolder(foreignFolder), PackOutcome::kFailed},
      // Only a test that may change owners can make another user's folder;
      // elsewhere the folder is the user's own, as the pack's is.
      {"a: another user's 0700 folder for the new pack folder", ZipPackStep::kFolderMade,
       replaceFolder([](const std::string& pack) {
         fs::create_directory(pack);
         fs::permissions(pack, fs::perms(0700));
         if (::geteuid() == 0) ASSERT_EQ(::chown(pack.c_str(), 65534, 65534), 0);
       }),
       ::geteuid() == 0 ? PackOutcome::kFailed : PackOutcome::kPacked},
      {"a: a foreign folder for the started pack folder", ZipPackStep::kArchiveStarted,
       replaceFolder(foreignFolder), PackOutcome::kPacked},
      {"b: a link to the user's private folder for the new pack folder", ZipPackStep::kFolderMade,
       replaceFolder([&](const std::string& pack) { fs::create_directory_symlink(privat, pack); }),
       PackOutcome::kFailed},
      {"b: a link to the user's private folder for the written pack folder",
       ZipPackStep::kArchiveWritten,
       replaceFolder([&](const std::string& pack) { fs::create_directory_symlink(privat, pack); }),
       PackOutcome::kPacked},
      {"c: a link to a folder of the user's for the new pack folder", ZipPackStep::kFolderMade,
       replaceFolder([&](const std::string& pack) { fs::create_directory_symlink(fotos, pack); }),
       PackOutcome::kFailed},
      {"c: a link to a file of the user's for the new pack folder", ZipPackStep::kFolderMade,
       replaceFolder(
           [&](const std::string& pack) { fs::create_symlink(fotos + "bild.jpg", pack); }),
       PackOutcome::kFailed},
      {"d: a FIFO for the new pack folder", ZipPackStep::kFolderMade, replaceFolder(fifo),
       PackOutcome::kFailed},
      {"d: a FIFO for the written archive", ZipPackStep::kArchiveWritten, replaceArchive(fifo),
       PackOutcome::kFailed},
      {"d: a foreign folder with a FIFO for the written pack folder", ZipPackStep::kArchiveWritten,
       replaceFolder(foreignFolderWith(fifo)), PackOutcome::kPacked},
      {"e: a foreign file for the synced archive", ZipPackStep::kArchiveSynced,
       replaceArchive(foreignFile), PackOutcome::kFailed},
      {"e: a foreign folder with a file for the synced pack folder", ZipPackStep::kArchiveSynced,
       replaceFolder(foreignFolderWith(foreignFile)), PackOutcome::kPacked},
      {"f: a link to the user's private file for a receipt", ZipPackStep::kArchiveStarted,
       replaceSource(linkToPrivate), PackOutcome::kFailed},
      {"f: a link to the user's private file for an added receipt", ZipPackStep::kSourcesAdded,
       replaceSource(linkToPrivate), PackOutcome::kFailed},
      {"f: a FIFO for a receipt", ZipPackStep::kArchiveStarted, replaceSource(fifo),
       PackOutcome::kFailed},
      {"f: a FIFO for an added receipt", ZipPackStep::kSourcesAdded, replaceSource(fifo),
       PackOutcome::kFailed},
      {"f: a folder with a link and a FIFO for the added sources' folder",
       ZipPackStep::kSourcesAdded, replaceSources, PackOutcome::kPacked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& folder : {shared, privat, fotos, sources, Home() + "quelle-weg/"}) {
      fs::remove_all(folder);
    }
    LargeFiles();
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0777));
    WriteText(target, "old archive");
    fs::permissions(target, fs::perms(0600));
    fs::create_directory(privat);
    fs::permissions(privat, fs::perms(0700));
    WriteText(privat + "firma.tdrx", "the user's own backup");
    fs::create_directory(fotos);
    fs::permissions(fotos, fs::perms(0755));
    WriteText(fotos + "bild.jpg", "a picture");
    fs::permissions(fotos + "bild.jpg", fs::perms(0644));
    const auto before = Snapshot(privat), fotosBefore = Snapshot(fotos);

    const PackOutcome outcome = PackInChild(target, [&](ZipPackStep step, const std::string& pack) {
      if (step == c.step) c.act(pack);
    });
    ASSERT_NE(outcome, PackOutcome::kHung);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(Snapshot(privat), before);
    EXPECT_EQ(Snapshot(fotos), fotosBefore);
    if (outcome == PackOutcome::kPacked) {
      // The user's own sources, whole, and nothing someone else put there.
      EXPECT_TRUE(HoldsTheLargeFiles(target));
      EXPECT_EQ(ModeOf(target), 0600);
    } else {
      EXPECT_EQ(ReadText(target), "old archive");
    }
    // No copy of the container stays anywhere in the shared folder.
    for (const auto& entry : fs::recursive_directory_iterator(shared)) {
      if (entry.path() != target && fs::is_regular_file(fs::symlink_status(entry.path()))) {
        EXPECT_FALSE(StartsAsZip(entry.path().string())) << entry.path();
      }
    }
  }
}

// Regression: a source was read when the archive was written by opening
// its name again and comparing device and inode with the file added. A
// co-user who may change the entries of the source's folder removed the
// receipt after the add and made a file of his own at its name, which ext4
// gave the removed file's numbers, and the archive held his file as the
// user's receipt. Only the file added is read; where the name no longer
// shows it the pack fails naming the receipt.
TEST(ZipArchive, AFileMadeWithTheNumbersOfAnAddedSourceIsNeverPacked) {
  const struct {
    const char* what;
    // The file system shows the removed file's numbers for the co-user's
    // file even while a descriptor keeps the removed file, as none does.
    bool showsNumbersOfAnOpenFile;
    bool packed;
  } cases[] = {
      {"numbers given anew once the removed file is no longer open", false, false},
      {"the co-user's file showing the numbers of the added one", true, true},
  };
  const std::string sources = Home() + "quelle-neu/";
  const std::string receipt = sources + "beleg.pdf";
  const std::string target = Home() + "firma.tdrx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(sources);
    fs::create_directory(sources);
    WriteText(sources + "firma.tdr", "the user's book");
    WriteText(receipt, "the user's receipt");
    WriteText(Home() + "fremd.pdf", "the co-user's file");
    WriteText(target, "old archive");
    struct stat removed {
    }, made{};
    SetZipPackStepHook([&](ZipPackStep step, const std::string&) {
      if (step != ZipPackStep::kSourcesAdded) return;
      removed = taldor::test::StatusOf(receipt);
      fs::remove(receipt);
      fs::copy_file(Home() + "fremd.pdf", receipt);
      made = taldor::test::StatusOf(receipt);
    });
    bool shown = false;
    SetZipSourceViewForTest([&](struct stat& info) {
      if (made.st_ino == 0 || info.st_dev != made.st_dev || info.st_ino != made.st_ino) return;
      if (!c.showsNumbersOfAnOpenFile && !taldor::test::DescriptorsOf(removed).empty()) return;
      info.st_dev = removed.st_dev;
      info.st_ino = removed.st_ino;
      shown = true;
    });
    ZipWriter writer;
    ASSERT_TRUE(writer.Create(target));
    ASSERT_TRUE(writer.AddFile(sources + "firma.tdr", "firma.tdr"));
    ASSERT_TRUE(writer.AddFile(receipt, "beleg.pdf"));
    const bool packed = writer.Commit();
    SetZipPackStepHook({});
    SetZipSourceViewForTest({});
    EXPECT_EQ(shown, c.showsNumbersOfAnOpenFile);
    EXPECT_EQ(packed, c.packed);
    if (packed) {
      ZipReader reader;
      ASSERT_TRUE(reader.Open(target));
      const int entry = reader.FindFirst("beleg.pdf");
      ASSERT_GE(entry, 0);
      fs::remove_all(Home() + "aus");
      fs::create_directory(Home() + "aus");
      ASSERT_TRUE(reader.ExtractTo(entry, Home() + "aus", "beleg.pdf", 1000));
      EXPECT_EQ(ReadText(Home() + "aus/beleg.pdf"), "the user's receipt");
    } else {
      EXPECT_EQ(writer.FailedEntry(), "beleg.pdf");
      EXPECT_EQ(writer.FailedEntryError(), EAGAIN);
      EXPECT_TRUE(ReadText(target) == "old archive");
    }
  }
}

// A pack holds each source open from its add until the archive is written.
// It takes more sources than the process may open when it starts (the soft
// limit is raised to the hard one while the pack runs, and is back after
// it); where the system gives no more descriptors, the pack is refused at
// the source that found none, which is never read by its name instead.
TEST(ZipArchive, APackHoldsEverySourceOpenAsFarAsTheSystemLetsIt) {
  constexpr int kSources = 300;
  constexpr rlim_t kLimit = 64;
  const std::string sources = Home() + "viele/";
  const std::string target = Home() + "viele.tdrx";
  const auto nameOf = [](int i) { return "b" + std::to_string(1000 + i) + ".pdf"; };
  fs::remove_all(sources);
  fs::create_directory(sources);
  for (int i = 0; i < kSources; ++i) WriteText(sources + nameOf(i), nameOf(i));
  struct rlimit own {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
  if (own.rlim_max <= kLimit + kSources) GTEST_SKIP() << "the hard limit is too low";
  enum Outcome { kPacked, kRefusedWithoutDescriptors, kFailed, kLimitNotBack };
  // Packs the sources in a child whose limit is `soft` and `hard`.
  const auto packWithin = [&](rlim_t soft, rlim_t hard) {
    const pid_t child = ::fork();
    if (child == 0) {
      const struct rlimit limit { soft, hard };
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(kFailed);
      Outcome outcome = kFailed;
      {
        ZipWriter writer;
        bool added = writer.Create(target);
        for (int i = 0; added && i < kSources; ++i) {
          added = writer.AddFile(sources + nameOf(i), nameOf(i));
        }
        if (added && writer.Commit()) {
          outcome = kPacked;
        } else if (!added && writer.FailedEntryError() == EMFILE &&
                   writer.FailedEntry().starts_with("b1")) {
          outcome = kRefusedWithoutDescriptors;
        }
      }
      struct rlimit after {};
      if (::getrlimit(RLIMIT_NOFILE, &after) != 0 || after.rlim_cur != soft) {
        outcome = kLimitNotBack;
      }
      ::_exit(outcome);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
               ? WEXITSTATUS(status)
               : -1;
  };
  WriteText(target, "old archive");
  EXPECT_EQ(packWithin(kLimit, kLimit), kRefusedWithoutDescriptors);
  EXPECT_TRUE(ReadText(target) == "old archive");
  ASSERT_EQ(packWithin(kLimit, own.rlim_max), kPacked);
  ZipReader reader;
  ASSERT_TRUE(reader.Open(target));
  ASSERT_EQ(reader.Entries().size(), static_cast<size_t>(kSources));
  fs::remove_all(Home() + "aus");
  fs::create_directory(Home() + "aus");
  for (const int i : {0, kSources / 2, kSources - 1}) {
    const int entry = reader.FindFirst(nameOf(i));
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(reader.ExtractTo(entry, Home() + "aus", nameOf(i), 100));
    EXPECT_EQ(ReadText(Home() + "aus/" + nameOf(i)), nameOf(i));
  }
}

// Regression: a folder of the user's that someone else renamed as a pack
// folder an ended pack left was emptied and removed by the next pack.
TEST(ZipArchive, OnlyAPacksOwnLeftoverFolderIsRemoved) {
  const std::string shared = Home() + "geteilt/";
  const std::string privat = Home() + "privat/";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(0777));
  fs::create_directory(privat);
  fs::permissions(privat, fs::perms(0700));
  WriteText(privat + "firma.tdrx", "the user's own backup");
  const auto makeFolder = [&](const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directory(shared + name);
    fs::permissions(shared + name, fs::perms(0700));
    for (const auto& [file, text] : files) WriteText(shared + name + "/" + file, text);
  };
  // A folder of the user's with a backup of the same name, moved in place.
  makeFolder(".firma.tdrx.pack-Ab12Cd", {{"firma.tdrx", "the user's other backup"}});
  // A link to the user's private folder.
  fs::create_directory_symlink(privat, shared + ".firma.tdrx.pack-Ef34Gh");
  // A pack's folder that holds more than a pack leaves.
  makeFolder(".firma.tdrx.pack-Ij56Kl",
             {{".taldor-pack", "Taldor pack folder\n"}, {"firma.tdrx", "x"}, {"notiz", "n"}});
  // A folder with a file of the mark's name but not the mark.
  makeFolder(".firma.tdrx.pack-Mn78Op", {{".taldor-pack", "mine"}, {"firma.tdrx", "y"}});
  const timespec aMinuteAgo[2] = {{::time(nullptr) - 70, 0}, {::time(nullptr) - 70, 0}};
  for (const auto& entry : fs::recursive_directory_iterator(shared)) {
    ::utimensat(AT_FDCWD, entry.path().c_str(), aMinuteAgo, AT_SYMLINK_NOFOLLOW);
  }
  const auto before = Snapshot(shared), privatBefore = Snapshot(privat);

  ASSERT_TRUE(PackLargeFiles(shared + "firma.tdrx"));
  auto after = Snapshot(shared);
  EXPECT_EQ(after.erase(shared + "firma.tdrx"), 1u);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Snapshot(privat), privatBefore);
}

// A pack that runs longer than a minute writes its archive long after it
// made its folder: a second pack of the same target keeps that folder while
// the archive in it is fresh, however old the folder is, and removes it
// once the archive too is a minute old.
TEST(ZipArchive, APackFolderWhoseArchiveIsFreshIsNoLeftover) {
  const std::string shared = Home() + "geteilt/";
  const std::string running = shared + ".firma.tdrx.pack-Qr90St";
  fs::create_directory(shared);
  fs::create_directory(running);
  fs::permissions(running, fs::perms(0700));
  WriteText(running + "/.taldor-pack", "Taldor pack folder\n");
  WriteText(running + "/firma.tdrx", "being written");
  const auto age = [](const std::string& path, int seconds) {
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  };
  age(running + "/.taldor-pack", 3600);
  age(running, 3600);
  const auto before = Snapshot(running);

  ASSERT_TRUE(PackLargeFiles(shared + "firma.tdrx"));
  ASSERT_TRUE(fs::is_directory(running)) << "the running pack's folder was removed";
  EXPECT_EQ(Snapshot(running), before);

  age(running + "/firma.tdrx", 70);
  age(running, 3600);
  ASSERT_TRUE(PackLargeFiles(shared + "firma.tdrx"));
  EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"firma.tdrx"});
}

TEST(ZipArchive, RefusesLinksFoldersAndOversizedEntries) {
  const std::string path = Home() + "hostile.zip";
  WriteRawZip(path, {{"link.pdf", "/etc/passwd", S_IFLNK | 0777},
                     {"dir/", "", S_IFDIR | 0755},
                     {"big.pdf", std::string(5000, 'z')},
                     {"ok.pdf", "fine"}});
  ZipReader reader;
  ASSERT_TRUE(reader.Open(path));
  const std::string folder = Home() + "out";
  fs::create_directory(folder);
  EXPECT_TRUE(reader.Entries()[0].isLink);
  EXPECT_FALSE(reader.ExtractTo(0, folder, "link.pdf", 1 << 20)) << "link";
  EXPECT_FALSE(reader.ExtractTo(1, folder, "dir", 1 << 20)) << "folder";
  EXPECT_FALSE(reader.ExtractTo(2, folder, "big.pdf", 4999)) << "oversized";
  EXPECT_FALSE(reader.ExtractTo(3, folder, "../ok.pdf", 1 << 20)) << "target name not plain";
  EXPECT_FALSE(reader.ExtractTo(9, folder, "x.pdf", 1 << 20)) << "index";
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(Home() + "ok.pdf"));
  EXPECT_TRUE(reader.ExtractTo(3, folder, "ok.pdf", 1 << 20));
  EXPECT_EQ(ReadText(folder + "/ok.pdf"), "fine");
}

TEST(ZipArchive, ExtractionReplacesALinkInsteadOfWritingThroughIt) {
  const std::string path = Home() + "c.zip";
  WriteRawZip(path, {{"a.pdf", "new"}});
  const std::string folder = Home() + "docs";
  fs::create_directory(folder);
  WriteText(Home() + "victim.txt", "untouched");
  fs::create_symlink(Home() + "victim.txt", folder + "/a.pdf");
  ZipReader reader;
  ASSERT_TRUE(reader.Open(path));
  ASSERT_TRUE(reader.ExtractTo(0, folder, "a.pdf", 100));
  EXPECT_EQ(ReadText(Home() + "victim.txt"), "untouched");
  EXPECT_FALSE(fs::is_symlink(folder + "/a.pdf"));
  EXPECT_EQ(ReadText(folder + "/a.pdf"), "new");
}

TEST(ZipArchive, DamagedArchivesAreRefused) {
  WriteText(Home() + "garbage.tdrx", "PK\x03\x04 not really a zip");
  ZipReader reader;
  EXPECT_FALSE(reader.Open(Home() + "garbage.tdrx"));
  EXPECT_FALSE(reader.Open(Home() + "missing.tdrx"));

  // A valid archive cut in half.
  WriteRawZip(Home() + "whole.zip", {{"a.pdf", std::string(4000, 'q')}});
  const std::string bytes = ReadText(Home() + "whole.zip");
  WriteText(Home() + "cut.zip", bytes.substr(0, bytes.size() / 2));
  EXPECT_FALSE(reader.Open(Home() + "cut.zip"));
}

TEST(FileReplace, CopyReplacesOnlyWhenComplete) {
  WriteText(Home() + "src", "new content");
  WriteText(Home() + "dst", "old content");
  ASSERT_TRUE(CopyFileReplacing(Home() + "src", Home() + "dst"));
  EXPECT_EQ(ReadText(Home() + "dst"), "new content");
  // A missing source or a missing target folder changes nothing.
  EXPECT_FALSE(CopyFileReplacing(Home() + "missing", Home() + "dst"));
  EXPECT_FALSE(CopyFileReplacing(Home() + "src", Home() + "nofolder/dst"));
  EXPECT_FALSE(CopyFileReplacing(Home(), Home() + "dst")) << "a folder is no file";
  EXPECT_EQ(ReadText(Home() + "dst"), "new content");
}

TEST(FileReplace, AbandonLeavesTheTargetAlone) {
  WriteText(Home() + "t", "keep");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Begin(Home() + "t"));
    ASSERT_GE(file.Descriptor(), 0);
    ASSERT_EQ(::write(file.Descriptor(), "xx", 2), 2);
  }  // destroyed without Commit
  EXPECT_EQ(ReadText(Home() + "t"), "keep");
  for (const auto& entry : fs::directory_iterator(Home())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace platform
