/*
 * Checks the disk search for book files in three layers: the rules for names and texts, the worker
 * that walks folders, and the dialog on top. Cases that touch files build one small tree holding
 * two finds. Finds go to a list kept outside the search objects, so entries from one test can
 * still be there in the next. Tests that follow a worker to its end wait with RunUntil.
 */
#include "app/core/disk_search.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <future>
#include <set>

#include "app/disk_search_dlg.h"
#include "tests/app/book_dialogs_test_support.h"
#include "ui/controls/list_ctrl.h"

namespace app::test {
namespace {

// A folder tree with two books, one old book and files that are not found.
std::string PrepareTree() {
  const std::string root = Home() + "platte/";
  // 1500 bytes make 1 whole KB and 1023 make 0, which the row test relies on; the names starting
  // with `$` or ending in `.tdrx` must be rejected.
  WriteFile(root + "Buecher/VEREIN.TDR", 1500);
  WriteFile(root + "Buecher/alt/Alt.BHG", 1023);
  WriteFile(root + "Buecher/$verein.tdr", 10);
  WriteFile(root + "Buecher/verein.tdrx", 10);
  WriteFile(root + "notiz.txt", 10);
  return root;
}

// A set makes the order of the finds irrelevant, but equal names from different folders collapse,
// so counts are checked separately. Without a slash, npos + 1 wraps to 0 and keeps the whole
// string.
std::set<std::string> Names(const std::vector<std::string>& paths) {
  std::set<std::string> names;
  for (const std::string& path : paths) names.insert(path.substr(path.find_last_of('/') + 1));
  return names;
}

TEST(DiskSearchRules, FindsBooksAndOldBooksOnly) {
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"verein.tdr", true},   {"VEREIN.TDR", true}, {"alt.BHG", true},    {"$verein.tdr", false},
      {"verein.tdrx", false}, {"tdr", false},       {"notiz.txt", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsBookFileFind(c.name), c.found) << c.name;
}

TEST(DiskSearchRules, LongFoldersShowTheirLastFortyCharacters) {
  const std::string fifty = "/home/anna/Dokumente/Buchhaltung/Verein/2024/Daten";
  ASSERT_EQ(fifty.size(), 50u);
  EXPECT_EQ(SearchStatusText(fifty), "..." + fifty.substr(10));
  const std::string forty = fifty.substr(10);
  EXPECT_EQ(SearchStatusText(forty), forty);
  // Characters are counted, not bytes: 41 umlauts keep 40 of them.
  std::string umlauts;
  for (int i = 0; i < 41; ++i) umlauts += "ä";
  EXPECT_EQ(SearchStatusText(umlauts), "..." + umlauts.substr(2));
}

TEST(DiskSearchRules, RowsShowSizeInWholeKilobytes) {
  const std::string root = PrepareTree();
  const FoundFileRow big = MakeFoundFileRow(root + "Buecher/VEREIN.TDR");
  EXPECT_EQ(big.name, "VEREIN.TDR");
  EXPECT_EQ(big.icon, 0);
  EXPECT_EQ(big.size, "1 KB");
  EXPECT_FALSE(big.modified.empty());
  const FoundFileRow small = MakeFoundFileRow(root + "Buecher/alt/Alt.BHG");
  EXPECT_EQ(small.icon, 1);
  EXPECT_EQ(small.size, "0 KB");
  // A missing file still gives a row, with an empty size rather than the "0 KB" of a small file.
  const FoundFileRow missing = MakeFoundFileRow(root + "fehlt.tdr");
  EXPECT_FALSE(missing.hasStatus);
  EXPECT_EQ(missing.size, "");
  EXPECT_EQ(missing.modified, "");
}

TEST(DiskSearchWorker, FindsTheBooksOfAFolderTree) {
  const std::string root = PrepareTree();
  // A new search must replace earlier finds: this name is absent from the set expected below.
  AppendFoundBookFile("/vorher/alt.tdr");
  DiskSearch search;
  std::atomic<int> reported{0};
  std::atomic<bool> ended{false};
  DiskSearch::Callbacks callbacks;
  callbacks.onFind = [&](int, const std::string&) { ++reported; };
  callbacks.onEnd = [&] { ended = true; };
  ASSERT_TRUE(search.Start({root}, callbacks));
  RunUntil([&] { return ended.load(); });
  EXPECT_FALSE(search.IsRunning());
  EXPECT_EQ(Names(GetFoundBookFiles()), (std::set<std::string>{"VEREIN.TDR", "Alt.BHG"}));
  EXPECT_EQ(reported.load(), 2);
  EXPECT_EQ(search.FoundCount(), 2);
  // Completion is handed out once: the first call uses it up.
  EXPECT_TRUE(search.TakeCompleted());
  EXPECT_FALSE(search.TakeCompleted());
}

// A search whose worker is held in its first folder until Release.
struct HeldSearch {
  HeldSearch() : released(release.get_future().share()) {
    callbacks.onFolder = [this, held = released](const std::string&) {
      // Only the first folder enters this branch; a second set_value on `entered` would throw. The
      // callback uses `this`, so the object must outlive the worker's calls.
      if (first.exchange(false)) {
        entered.set_value();
        held.wait();
      }
    };
    callbacks.onEnd = [this] { ended = true; };
  }
  // Starts the search of `root` and waits until the worker is held.
  bool StartHeld(const std::string& root) {
    // A failed start must return before the wait, which no callback would end. Usable once per
    // object, as a promise hands out its future once.
    if (!search->Start({root}, callbacks)) return false;
    entered.get_future().wait();
    return true;
  }
  void Release() { release.set_value(); }

  std::unique_ptr<DiskSearch> search = std::make_unique<DiskSearch>();
  DiskSearch::Callbacks callbacks;
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released;
  std::atomic<bool> first{true};
  std::atomic<bool> ended{false};
};

TEST(DiskSearchWorker, StopsWhenCancelled) {
  const std::string root = PrepareTree();
  HeldSearch held;
  ASSERT_TRUE(held.StartHeld(root));
  DiskSearch& search = *held.search;
  // The worker is still in its first folder callback, so zero finds doesn't depend on timing. A
  // cancelled search still reports its end but doesn't count as completed.
  search.Cancel();
  EXPECT_TRUE(search.IsCancelRequested());
  held.Release();
  RunUntil([&] { return held.ended.load(); });
  EXPECT_FALSE(search.IsRunning());
  EXPECT_FALSE(search.TakeCompleted());
  EXPECT_EQ(search.FoundCount(), 0);
  EXPECT_TRUE(GetFoundBookFiles().empty());
}

// Closing the search (the dialog going) waited up to ten seconds for a
// worker held in a slow folder, on the user-interface thread.
TEST(DiskSearchWorker, CloseDoesNotWaitForAWorkerThatIsHeld) {
  const std::string root = PrepareTree();
  HeldSearch held;
  ASSERT_TRUE(held.StartHeld(root));
  QElapsedTimer timer;
  timer.start();
  // The time limit covers Close and the destructor; Release comes after both, so waiting for the
  // worker in either would fail the test.
  EXPECT_FALSE(held.search->Close()) << "the worker still runs";
  held.search.reset();
  EXPECT_LT(timer.elapsed(), 200);
  held.Release();
  // Time for the freed worker to go on; then posted commands run, so a late end report would show
  // in `ended`.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ui::ScriptedAnswers::RunPostedCommands();
  EXPECT_FALSE(held.ended) << "a closed search reports no end";
  EXPECT_TRUE(GetFoundBookFiles().empty()) << "the held worker stopped at its next entry";
}

TEST(DiskSearchWorker, LocalDisksStartWithTheRoot) {
  const std::vector<std::string> roots = ListLocalDiskRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.front().front(), '/');
}

class DiskSearchDialogTest : public BookDialogsTest {
 protected:
  void TearDown() override {
    // The drives are set outside the fixture and would carry over into later tests.
    SetDiskSearchDrives({});
    BookDialogsTest::TearDown();
  }
};

TEST_F(DiskSearchDialogTest, SearchesTheChosenDriveAndReturnsAFind) {
  const std::string root = PrepareTree();
  SetDiskSearchDrives({Home() + "leer/", root});
  std::filesystem::create_directories(Home() + "leer/");
  ui::ScriptedAnswers answers;
  std::vector<std::string> shownNames;
  answers.AnswerDialog(kDiskSearchDialog, [&](ui::CNewDialog& dialog) {
    auto& search = static_cast<CDateienSuchenDlg&>(dialog);
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdSearchDrive));
    // Entry 0 covers all disks and the drives follow in the given order, so index 2 is `root`;
    // index 1 is an empty folder without finds.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0).toStdString(), "Alle Festplatten");
    combo->setCurrentIndex(2);
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    ui::ScriptedAnswers::ClickButton(dialog, kIdSearchStart);
    RunUntil([&] { return !search.Search().IsRunning(); });
    controls::CNewListCtrl2* list = search.List();
    int verein = -1;
    for (int row = 0; row < list->GetItemCount(); ++row) {
      shownNames.push_back(list->QueryItemText(row, 0));
      if (list->QueryItemText(row, 0) == "VEREIN.TDR") verein = row;
    }
    EXPECT_TRUE(dialog.GetDlgItem(kIdSearchStart)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(kIdSearchStop)->isEnabled());
    list->SelectOnlyItem(verein);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    // The OK click decides the result: DoModal is expected to return kIdOk, not this value.
    return ui::kIdCancel;
  });
  answers.AnswerMessage(ui::kIdOk, "Es wurden 2 Datei(en) gefunden");
  CDateienSuchenDlg dialog;
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(dialog.m_strPath, root + "Buecher/VEREIN.TDR");
  EXPECT_EQ(std::set<std::string>(shownNames.begin(), shownNames.end()),
            (std::set<std::string>{"VEREIN.TDR", "Alt.BHG"}));
  ExpectNoProblems(answers);
}

TEST_F(DiskSearchDialogTest, ReopeningShowsTheLastFinds) {
  const std::string root = PrepareTree();
  // No search runs here, so the rows can only come from the shared list, emptied first to make the
  // count exact.
  ClearFoundBookFiles();
  AppendFoundBookFile(root + "Buecher/VEREIN.TDR");
  AppendFoundBookFile(root + "Buecher/alt/Alt.BHG");
  ui::ScriptedAnswers answers;
  int rows = -1;
  answers.AnswerDialog(kDiskSearchDialog, [&](ui::CNewDialog& dialog) {
    rows = static_cast<CDateienSuchenDlg&>(dialog).List()->GetItemCount();
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    dialog.OnOK();  // nothing selected
    return ui::kIdOk;
  });
  CDateienSuchenDlg dialog;
  // Without a selected row OK has no path to return, so the result is kIdCancel although the
  // script answers kIdOk.
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  EXPECT_EQ(rows, 2);
  ExpectNoProblems(answers);
}

}  // namespace
}  // namespace app::test
