/*
 * Checks in which order a command router asks its stations, using fake stations that write their
 * names into one shared log. The page comes first and the main frame last; the command id decides
 * whether the application or the child frame is asked before the other. A walk ends at the first
 * station that handles the id. Updates walk the same way, and when no station answers one, the
 * existence of a command handler decides the enabled state.
 */
#include "ui/framework/command_router.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ui {
namespace {

// A station that handles a fixed set of ids and records who was asked.
class Station : public ICommandHandler {
 public:
  Station(std::string name, std::vector<std::string>& log, std::set<unsigned> handles,
          std::set<unsigned> updates = {})
      : name_(std::move(name)),
        log_(log),
        handles_(std::move(handles)),
        updates_(std::move(updates)) {}
  bool HandleCommand(unsigned id) override {
    // Logged before deciding, so stations that decline show up in the order too.
    log_.push_back(name_);
    return handles_.count(id) > 0;
  }
  bool HandleCommandUpdate(CCmdUI& ui) override {
    // The question mark tells an update request from a command in the joined log.
    log_.push_back(name_ + "?");
    if (!updates_.count(ui.m_nID)) return false;
    // Disabled and checked differs from what the fallback for a mere command handler leaves, so
    // the result shows that this station answered.
    ui.Enable(false);
    ui.SetCheck(1);
    return true;
  }
  // Does not log, so the router's fallback query leaves no trace in the order.
  bool HasCommandHandler(unsigned id) const override { return handles_.count(id) > 0; }

 private:
  std::string name_;
  // A reference shared by the stations of a test: the order of entries is the order of asking, and
  // the vector must outlive them.
  std::vector<std::string>& log_;
  std::set<unsigned> handles_;
  std::set<unsigned> updates_;
};

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

TEST(CommandRouterTest, OrderOfTheWalkByCommandRange) {
  std::vector<std::string> log;
  // No station handles anything, so each walk runs to its end and shows the full order.
  Station page("page", log, {}), app("app", log, {}), child("child", log, {}),
      main("main", log, {});
  CCommandRouter router;
  router.SetPage(&page);
  router.SetApplication(&app);
  router.SetChildFrame(&child);
  router.SetMainFrame(&main);
  // The ids test both edges of the range 0x8000 to 0xEFFF, in which the application precedes the
  // child frame. 53262 (0xD00E) and 57665 (0xE141) lie inside it.
  struct Case {
    unsigned id;
    const char* order;
  } cases[] = {
      {0x7FFF, "page child app main"}, {0x8000, "page app child main"},
      {53262, "page app child main"},  {0xEFFF, "page app child main"},
      {0xF000, "page child app main"}, {57665, "page app child main"},
      {100, "page child app main"},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_FALSE(router.Route(c.id)) << c.id;
    EXPECT_EQ(Join(log), c.order) << c.id;
  }
}

TEST(CommandRouterTest, FirstHandlerEndsTheWalk) {
  std::vector<std::string> log;
  // Ids 53262 and 100 each have two handlers, so the log shows which one wins.
  Station page("page", log, {53262}), app("app", log, {0x8100, 100}), child("child", log, {100}),
      main("main", log, {53262, 53304});
  CCommandRouter router;
  router.SetPage(&page);
  router.SetApplication(&app);
  router.SetChildFrame(&child);
  router.SetMainFrame(&main);
  struct Case {
    unsigned id;
    const char* order;
  } cases[] = {
      {53262, "page"},                 // page and main frame both handle it: the page wins
      {0x8100, "page app"},            // the application before the frames
      {100, "page child"},             // below 0x8000 the child frame before the application
      {53304, "page app child main"},  // only the main frame has it
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_TRUE(router.Route(c.id)) << c.id;
    EXPECT_EQ(Join(log), c.order) << c.id;
  }
}

TEST(CommandRouterTest, MissingStationsAreSkipped) {
  std::vector<std::string> log;
  Station main("main", log, {53304});
  CCommandRouter router;
  router.SetMainFrame(&main);
  EXPECT_TRUE(router.Route(53304));
  EXPECT_FALSE(router.Route(1));
  // One entry per call: the main frame is asked about id 1 as well, although it declines.
  EXPECT_EQ(Join(log), "main main");
}

TEST(CommandRouterTest, UpdatesTakeTheSameWayAndFallBackToHandlers) {
  std::vector<std::string> log;
  Station page("page", log, {}, {}), app("app", log, {0x8001}, {0x8002}),
      child("child", log, {}, {}), main("main", log, {53262}, {53262});
  CCommandRouter router;
  router.SetPage(&page);
  router.SetApplication(&app);
  router.SetChildFrame(&child);
  router.SetMainFrame(&main);

  CCmdUI byApp(0x8002);  // an update for the application's range goes there before the frames
  router.DoUpdate(byApp, true);
  // The application answers, so neither frame is asked.
  EXPECT_EQ(Join(log), "page? app?");
  EXPECT_FALSE(byApp.m_bEnabled);
  EXPECT_EQ(byApp.m_nCheck, 1);

  struct Case {
    unsigned id;
    bool disable;
    bool enabled;
    bool changed;
  } cases[] = {
      {0x8001, true, true, true},    // no update handler, a command handler: enabled
      {0x8003, true, false, true},   // no handler at all: disabled
      {0x8003, false, true, false},  // the bars leave it as it is
  };
  for (const Case& c : cases) {
    CCmdUI ui(c.id);
    // The second argument decides whether a command without any handler is disabled or left alone.
    router.DoUpdate(ui, c.disable);
    EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.id << " " << c.disable;
    // m_bEnableSet tells a command enabled by the fallback from an untouched one, as m_bEnabled is
    // true for both.
    EXPECT_EQ(ui.m_bEnableSet, c.changed) << c.id << " " << c.disable;
  }
}

TEST(CommandRouterTest, OneHandlerInTwoRolesIsAskedOnce) {
  std::vector<std::string> log;
  Station both("both", log, {});
  CCommandRouter router;
  router.SetApplication(&both);
  router.SetMainFrame(&both);
  router.Route(5);
  // The router must notice that both roles hold the same object; otherwise the log would read
  // "both both".
  EXPECT_EQ(Join(log), "both");
}

}  // namespace
}  // namespace ui
