// The message that names the records a change of many left as they were.
#include "data/record_changes.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text_lookup.h"
#include "tests/support/fake_user_interface.h"

namespace data {
namespace {

TEST(UnchangedRecordsTest, OneMessageNamesTenPerReasonAndCountsTheRest) {
  taldor::test::FakeUserInterface ui;
  CVarBase store;  // no error: a refusal that is no conflict, lock or size
  {
    UnchangedRecords unchanged(true, store);
    for (int i = 1; i <= 12; ++i) {
      unchanged.Note(ChangeOutcome::kRefused, "Buchung " + std::to_string(i));
    }
    unchanged.Note(ChangeOutcome::kFailed, "<red>Rest");
    unchanged.AddConsequence("Folge");
    EXPECT_EQ(unchanged.Count(), 13);
  }
  ASSERT_EQ(ui.messages.size(), 1u);
  const std::string& text = ui.messages[0].first;
  const auto at = [&](const std::string& part) { return text.find(part); };
  EXPECT_EQ(at("<h1>Nicht gelöscht</h1>"), 0u);
  EXPECT_NE(at("<br>Buchung 10<br>"), std::string::npos);
  EXPECT_EQ(at("Buchung 11"), std::string::npos);
  EXPECT_LT(at("und 2 weitere"), at("inzwischen geändert"));
  EXPECT_LT(at("inzwischen geändert"), at("Rest"));
  EXPECT_EQ(at("<red>Rest"), std::string::npos) << "a name is no markup";
  EXPECT_LT(at("Rest"), at("konnten nicht im Buch gespeichert"));
  EXPECT_EQ(text.substr(text.size() - 5), "Folge");
}

// A change of many (no delete) that another program's change refused was
// told with the delete's words ("löschen Sie sie bei Bedarf noch einmal")
// when the reason did not follow the kind of change: a change's refusal
// says changed or deleted meanwhile and asks to change it again, under the
// change's heading; a delete's keeps its own words.
TEST(UnchangedRecordsTest, ARefusalIsToldInTheWordsOfTheChangeThatWasRefused) {
  taldor::test::FakeUserInterface ui;
  CVarBase store;
  const struct {
    bool deleting;
    unsigned heading;
    unsigned reason;
    unsigned other;
  } cases[] = {
      {false, kNotChangedHeading, kChangedBeforeReason, kChangedMeanwhileReason},
      {true, kNotDeletedHeading, kChangedMeanwhileReason, kChangedBeforeReason},
  };
  for (const auto& c : cases) {
    UnchangedRecords unchanged(c.deleting, store);
    unchanged.Note(ChangeOutcome::kRefused, "4900 Bürobedarf");
    const std::string text = unchanged.MessageText();
    const std::string heading = foundation::ConstructTranslatedString(c.heading);
    EXPECT_EQ(text.substr(0, heading.size()), heading) << c.deleting;
    EXPECT_NE(text.find(foundation::ConstructTranslatedString(c.reason)), std::string::npos)
        << c.deleting << ": " << text;
    EXPECT_EQ(text.find(foundation::ConstructTranslatedString(c.other)), std::string::npos)
        << c.deleting << ": " << text;
    unchanged.Show();
  }
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST(UnchangedRecordsTest, NothingNotedShowsNothing) {
  taldor::test::FakeUserInterface ui;
  { UnchangedRecords unchanged; }
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace data
