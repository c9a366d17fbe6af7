#pragma once
// Shared helpers of the tests of a book's life: scripted dialogs that answer
// and record, a user interface that records messages, and file helpers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/book_file_state.h"
#include "data/record_store.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "tests/support/fake_user_interface.h"

namespace data::test {

using taldor::test::FakeUserInterface;

// Forgets what earlier tests of the same process left of the open book: its
// path and document folder, the changed flag, the recent books (read from
// the settings again) and the store's file.
inline void ForgetOpenBook() {
  GetBookFileState() = BookFileState();
  ResetRecentBookFiles();
  GetBookStore().SetFileName("daten.vdt");
}

// Scripted book dialogs: each call takes the next answer of its queue; an
// empty queue cancels.
class ScriptedBookDialogs : public IBookFileDialogs {
 public:
  ScriptedBookDialogs() { SetBookFileDialogs(this); }
  ~ScriptedBookDialogs() override { SetBookFileDialogs(nullptr); }

  bool RunPasswordDialog(const std::string& bookFileName,
                         const std::function<bool(const std::string&)>& accept) override {
    passwordDialogs.push_back(bookFileName);
    // The dialog stays open until an entry is accepted or the user cancels.
    while (!passwordEntries.empty()) {
      const std::string entry = passwordEntries.front();
      passwordEntries.pop_front();
      if (accept(entry)) return true;
      ++refusedEntries;
    }
    return false;
  }
  bool AskNewBookPassword(const std::string& bookFileName, std::string& password) override {
    newPasswordAsked.push_back(bookFileName);
    if (newPassword.empty()) return false;
    password = newPassword;
    return true;
  }
  bool RunOpenDialog(const std::vector<std::string>& recentBooks, std::string& path) override {
    openDialogRecent.push_back(recentBooks);
    return Take(openAnswers, path);
  }
  bool RunOpenContainerDialog(const std::string& containerPath, std::string& targetPath) override {
    containerProposals.push_back(targetPath);
    return Take(containerTargets, targetPath);
  }
  void ShowUnpackProgress(size_t done, size_t total) override {
    unpackProgress.emplace_back(done, total);
  }
  bool RunNewBookDialog(NewBookChoice& choice) override {
    if (newBookChoices.empty()) return false;
    choice = newBookChoices.front();
    newBookChoices.pop_front();
    return true;
  }

  std::deque<std::string> passwordEntries;
  int refusedEntries = 0;
  std::vector<std::string> passwordDialogs;
  std::string newPassword;
  std::vector<std::string> newPasswordAsked;
  std::deque<std::string> openAnswers;
  std::vector<std::vector<std::string>> openDialogRecent;
  std::deque<std::string> containerTargets;
  std::vector<std::string> containerProposals;
  std::deque<NewBookChoice> newBookChoices;
  std::vector<std::pair<size_t, size_t>> unpackProgress;

 private:
  static bool Take(std::deque<std::string>& queue, std::string& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
  }
};

inline std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below `folder`, as paths relative to it, sorted.
inline std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) {
      files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Changes one byte in the middle of the stored data of the entry `name` of
// the archive `path`, found through its central directory record.
inline void DamageEntryData(const std::string& path, const std::string& name) {
  std::string bytes = ReadText(path);
  const auto u16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
  };
  const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
       at = bytes.find("PK\x01\x02", at + 4)) {
    if (bytes.compare(at + 46, u16(at + 28), name) != 0 || u16(at + 28) != name.size()) continue;
    const size_t local = u32(at + 42);
    const size_t data = local + 30 + u16(local + 26) + u16(local + 28);
    bytes[data + u32(at + 20) / 2] ^= 0x5A;
    WriteText(path, bytes);
    return;
  }
  ADD_FAILURE() << "no entry " << name;
}

}  // namespace data::test
