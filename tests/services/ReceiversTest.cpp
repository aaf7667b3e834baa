#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/sdk/SdkStandIns.h"
#include "services/AnalyticsSdkManager.h"
#include "services/CorvaneHelper.h"
#include "services/TarnManager.h"

using namespace platform;
using namespace game;

namespace {

class Receivers : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{.consoleLog = false}};
  std::unique_ptr<SdkStandIns> sdk;
  void install(SdkConfig cfg = {}) {
    sdk = std::make_unique<SdkStandIns>(engine, cfg);
    sdk->install();
  }
  std::vector<std::string> names(const std::string& s, const std::string& e, const char* field) {
    std::vector<std::string> out;
    // dump() keeps the JSON quotes, so a level sent as text gives "\"12\"" and would differ from
    // the number 12. The events are read as const, so the field must exist in each of them.
    for (const auto& j : sdk->log().find(s, e)) out.push_back(j[field].dump());
    return out;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
};

TEST_F(Receivers, AnalyticsSdkHelperNamesEveryEvent) {
  install();
  auto* h = engine.createObject("GM")->addComponent<AnalyticsSdkHelper>();
  h->OnLevelStarted(12, false, "", 0);
  h->OnLevelComplete(12, true, "VIP", 3);
  h->OnLevelFailed(12, "Level failed", true, "VIP", 3);
  h->OnLevelSkipped(12, false, "", 0);
  h->OnLevelSkipped(12, true, "VIP", 3);
  h->OnLevelRestarted(12, false, "", 0);
  h->OnLevelRestarted(12, true, "VIP", 3);
  h->OnLevelExcessiveFailures(12, 3, false, "", 0);
  h->OnLevelExcessiveFailures(12, 3, true, "VIP", 3);
  EXPECT_EQ(names("analytics", "progression", "name"), (std::vector<std::string>{"\"12\""}));
  // Special levels have no progression events. Their completion and failure become design events
  // whose name joins the outcome, the pack and its level: "VIP" and 3 give "PackDoneVIP3".
  EXPECT_EQ(names("analytics", "design", "name"),
            (std::vector<std::string>{"\"PackDoneVIP3\"", "\"PackFailVIP3\""}));
  EXPECT_EQ(names("analytics", "error", "message"),
            (std::vector<std::string>{"\"Level Skipped 12\"", "\"Skipped VIP3\"",
                                      "\"Level Restart 12\"", "\"Restart VIP3\"",
                                      "\"Excessive Failures 12\"", "\"Excessive Fail VIP3\""}));
  // Index 2 is the first restart, after the two skips, since the events keep the order of the
  // calls.
  EXPECT_EQ(names("analytics", "error", "severity")[2], "\"Info\"");
}

TEST_F(Receivers, SixLevelEventsInTheirSdkFormsReachTheLogFile) {
  const std::string dir = std::string(MARIONETTE_TEST_OUTPUT_DIR) + "/receivers_six_events";
  // Lines left in the folder by an earlier run could satisfy the file checks at the end, so it is
  // emptied first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Built by hand because install() has no parameter for the log folder.
  sdk = std::make_unique<SdkStandIns>(engine, SdkConfig{}, dir);
  sdk->install();
  auto* h = engine.createObject("GM")->addComponent<AnalyticsSdkHelper>();
  struct Case {
    std::function<void(bool special)> send;
    const char* event;  // the analytics SDK call
    const char* field;  // "status" of a progression event, "severity" of an error event
    const char* value;
    const char* main;     // name or message for main level 27
    const char* special;  // for level 10 of the "Love" pack
  };
  const auto pack = [](bool s) { return s ? std::string("Love") : std::string(); };
  const Case cases[] = {
      {[&](bool s) { h->OnLevelStarted(27, s, pack(s), 10); }, "progression", "status", "Start",
       "27", "PackStartLove10"},
      {[&](bool s) { h->OnLevelComplete(27, s, pack(s), 10); }, "progression", "status", "Complete",
       "27", "PackDoneLove10"},
      {[&](bool s) { h->OnLevelFailed(27, "Level failed", s, pack(s), 10); }, "progression",
       "status", "Fail", "27", "PackFailLove10"},
      {[&](bool s) { h->OnLevelSkipped(27, s, pack(s), 10); }, "error", "severity", "Warning",
       "Level Skipped 27", "Skipped Love10"},
      {[&](bool s) { h->OnLevelRestarted(27, s, pack(s), 10); }, "error", "severity", "Info",
       "Level Restart 27", "Restart Love10"},
      {[&](bool s) { h->OnLevelExcessiveFailures(27, 7, s, pack(s), 10); }, "error", "severity",
       "Warning", "Excessive Failures 27", "Excessive Fail Love10"},
  };
  for (const Case& c : cases) {
    for (const bool special : {false, true}) {
      SCOPED_TRACE(std::string(c.event) + (special ? " special" : " main"));
      // Leaves exactly one event to examine after each send. The file check after the loop still
      // expects the lines of all the rounds, so this must not be taken to empty the file.
      sdk->log().clear();
      c.send(special);
      ASSERT_EQ(sdk->log().events().size(), 1u);
      const nlohmann::json& e = sdk->log().events().back();
      EXPECT_EQ(e["sdk"], "analytics");
      // A special level turns a progression event into a design event, which has no status. That
      // leaves sdk, event, frame and name, 4 fields, where the other forms have 5.
      const bool design = special && std::string(c.event) == "progression";
      EXPECT_EQ(e["event"], design ? "design" : c.event);
      if (!design) {
        EXPECT_EQ(e[c.field], c.value);
      }
      EXPECT_EQ(e[std::string(c.event) == "error" ? "message" : "name"],
                special ? c.special : c.main);
      EXPECT_EQ(e.size(), design ? 4u : 5u);  // sdk, event, frame and the event's own fields
    }
  }
  // Every one of them is also a line of the analytics file.
  std::ifstream file(dir + "/" + AnalyticsLog::FILE_NAME);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const Case& c : cases) {
    // The added quotes demand a whole value: "27" is not satisfied by "Level Skipped 27".
    EXPECT_NE(text.find(std::string("\"") + c.main + "\""), std::string::npos) << c.main;
    EXPECT_NE(text.find(std::string("\"") + c.special + "\""), std::string::npos) << c.special;
  }
}

TEST_F(Receivers, PublisherStartIsRetriedOnceThenGivenUp) {
  SdkConfig cfg;
  // With no delay given, the publisher never becomes ready, so the start event meets a closed door
  // both times.
  cfg.publisher.readyDelay = std::nullopt;
  install(cfg);
  auto* h = engine.createObject("GM")->addComponent<CorvaneHelper>();
  h->OnLevelStarted(4, false, "", 0);
  h->OnLevelSkipped(4, false, "", 0);  // no readiness check
  frames(1);
  EXPECT_TRUE(engine.logger().contains("Retrying level start analytics 4"));
  // These 302 frames let the single retry come due and fail, after which the event is dropped and
  // not kept for later.
  frames(60 * 5 + 2);
  EXPECT_TRUE(engine.logger().contains("Unable to log level start"));
  EXPECT_TRUE(sdk->log().find("publisher", "levelStarted").empty());
  EXPECT_EQ(sdk->log().find("analytics", "error").size(), 1u);
}

TEST_F(Receivers, ReadyPublisherGetsMainLevelsAndSpecialLevelsGoToAnalytics) {
  SdkConfig cfg;
  cfg.publisher.readyDelay = 0.0;
  install(cfg);
  sdk->publisher().initialize();
  // Even with a delay of zero, a frame is stepped before the helper is used, so that the publisher
  // is ready for the first event.
  frames(1);
  auto* h = engine.createObject("GM")->addComponent<CorvaneHelper>();
  h->OnLevelStarted(4, false, "", 0);
  h->OnLevelComplete(4, true, "VIP", 2);
  h->OnLevelFailed(4, "Level failed", false, "", 0);
  EXPECT_EQ(sdk->log().find("publisher", "levelFailed").size(), 1u);  // at once
  EXPECT_TRUE(sdk->log().find("publisher", "levelStarted").empty());  // a frame later
  frames(1);
  EXPECT_EQ(sdk->log().find("publisher", "levelStarted")[0]["index"], 4);
  EXPECT_TRUE(engine.logger().contains("Issuing level start analytics 4"));
  // The completed level belonged to a pack, so the publisher hears nothing of it and analytics
  // gets "PackDoneVIP2".
  EXPECT_TRUE(sdk->log().find("publisher", "levelCompleted").empty());
  EXPECT_EQ(names("analytics", "design", "name"), (std::vector<std::string>{"\"PackDoneVIP2\""}));
}

TEST_F(Receivers, ServerSwitchReturnsThePreviousAnswer) {
  struct Case {
    const char* value;
    bool expect;
  };
  // Just the exact text "1" turns the switch on; "true" and " 1" count as off.
  for (const Case& c :
       {Case{"1", true}, Case{"true", false}, Case{" 1", false}, Case{"0", false}}) {
    SdkConfig cfg;
    cfg.regional.serverConfig = {{"mggq", c.value}};
    install(cfg);
    auto* t = engine.createObject("Tarn")->addComponent<TarnManager>();
    EXPECT_FALSE(t->IsShowLevel());
    // A second read in the same frame still gives the old answer. The reply arrives with the next
    // frame, and the third read returns it.
    EXPECT_FALSE(t->IsShowLevel());
    frames(1);
    EXPECT_EQ(t->IsShowLevel(), c.expect) << c.value;
    EXPECT_EQ(RegionalBridge::instance, t);
    engine.destroyImmediately(&t->sceneObject());
    EXPECT_EQ(RegionalBridge::instance, nullptr);
  }
  EXPECT_FALSE(sdk->log().find("regional", "custom").empty());  // "app_loading_show"
  EXPECT_EQ(sdk->log().find("regional", "custom")[0]["id"], "app_loading_show");
}

TEST_F(Receivers, LoggedErrorsBecomeExceptionDesignEvents) {
  install();
  engine.createObject("Analytics")->addComponent<AnalyticsSdkManager>();
  frames(1);
  EXPECT_TRUE(sdk->analytics().isInitialized());
  engine.logger().log("fine");
  engine.logger().error("broken");
  // The plain log line adds no event, and the error is reported under a fixed name without its
  // text.
  EXPECT_EQ(names("analytics", "design", "name"), (std::vector<std::string>{"\"Exception\""}));
}

}  // namespace
