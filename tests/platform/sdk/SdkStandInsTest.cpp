#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdk/SdkStandIns.h"

using namespace platform;

namespace {

class SdkTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{.consoleLog = false}};
  // Frames run at a fixed 1/60 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  // Leftovers of an earlier run are removed first, since an old sdk.json or event file would
  // change what a test sees.
  static std::string tempDir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("marionette_sdk_" + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
  }
};

TEST(SdkConfigParse, MissingEntriesKeepDefaultsAndBadEntriesAreReported) {
  std::vector<std::string> errors;
  SdkConfig c = SdkConfig::parse(R"({"publisher": {"readyDelay": "never", "remoteInts": {"Iap": 4}},
      "analytics": {"remoteConfigDelay": -1},
      "regional": {"channel": "common", "serverConfig": {"mggq": "0"}}})",
                                 errors);
  // The word "never" is a valid delay and is stored as an empty optional, so it adds no error.
  EXPECT_FALSE(c.publisher.readyDelay.has_value());
  EXPECT_EQ(c.publisher.remoteInts.at("Iap"), 4);
  ASSERT_EQ(errors.size(), 1u);  // the negative delay
  EXPECT_NE(errors[0].find("analytics.remoteConfigDelay"), std::string::npos);
  // A rejected entry keeps its default, here 1.0 instead of -1, and its neighbours are still read.
  EXPECT_EQ(*c.analytics.remoteConfigDelay, 1.0);
  EXPECT_EQ(c.regional.channel, "common");
  EXPECT_EQ(c.regional.serverConfig.count("lawd"), 0u);  // the file's table replaces the defaults

  errors.clear();
  // Text that is not JSON at all gives one error and a complete default configuration.
  SdkConfig broken = SdkConfig::parse("{not json", errors);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(broken.regional.serverConfig.at("mggq"), "1");
}

TEST_F(SdkTest, AbsentFileGivesDefaultsAndABrokenFileIsLoggedNotFatal) {
  const std::string dir = tempDir("config");
  {
    // The configuration is read during construction, so the channel name can be asked for without
    // install(). The block ends this instance before another is built on the same engine.
    SdkStandIns sdk(engine, dir);
    EXPECT_EQ(sdk.regional().channelName(), "marionette");
  }
  std::ofstream(std::filesystem::path(dir) / "sdk.json") << R"({"regional": {"channel": 3}})";
  SdkStandIns sdk(engine, dir);
  EXPECT_EQ(sdk.regional().channelName(), "marionette");
  // The message must give the file, the dotted path of the entry and the expected type.
  EXPECT_TRUE(engine.logger().contains(
      "SDK configuration: " + (std::filesystem::path(dir) / "sdk.json").string() +
      ": regional.channel: expected a string"));
}

TEST_F(SdkTest, ReadinessArrivesOnALaterFrameAfterTheDelayOrNever) {
  struct Case {
    SdkDelay delay;
    int readyFrame;  // frames after initialise; -1 never
  };
  // A zero delay still waits for the next frame. At 1/60 s a frame, 0.1 s is 6 frames, and an
  // empty delay means no answer.
  for (const Case& c : {Case{0.0, 1}, Case{0.1, 6}, Case{std::nullopt, -1}}) {
    SdkConfig cfg;
    cfg.publisher.readyDelay = c.delay;
    cfg.publisher.remoteInts["Iap"] = 3;
    SdkStandIns sdk(engine, cfg);
    sdk.install();
    int readyCalls = 0;
    sdk.publisher().subscribeReady([&] { ++readyCalls; });
    sdk.publisher().initialize();
    EXPECT_FALSE(sdk.publisher().isReady());  // never inside the call
    // Until the publisher is ready the caller's fallback of 7 is returned, although the
    // configuration already holds 3.
    EXPECT_EQ(sdk.publisher().getRemoteInt("Iap", 7), 7);
    int seen = -1;
    // The loop stops on the first ready frame, so the callback must have run by then. Thirty
    // frames, half a second, stand in for never.
    for (int f = 1; f <= 30 && seen < 0; ++f) {
      engine.step();
      if (sdk.publisher().isReady()) seen = f;
    }
    EXPECT_EQ(seen, c.readyFrame);
    EXPECT_EQ(readyCalls, c.readyFrame > 0 ? 1 : 0);
    if (seen > 0) {
      EXPECT_EQ(sdk.publisher().getRemoteInt("Iap", 7), 3);
      EXPECT_EQ(sdk.publisher().getRemoteInt("Sfx", 7), 7);
    }
  }
}

TEST_F(SdkTest, RegionalConfigAnswersTheSlotHeldWhenTheAnswerArrives) {
  SdkConfig cfg;
  cfg.regional.serverConfig = {{"mggq", "1"}};
  SdkStandIns sdk(engine, cfg);
  sdk.install();
  std::vector<std::string> calls;
  auto& lib = sdk.regional();
  lib.setConfigCallback([&](bool) { calls.push_back("first"); });
  lib.loadConfig();
  // There is one callback slot, and this replaces the first callback while a load is pending. The
  // lambda reads the value itself, so the values must be in place before the callback runs.
  lib.setConfigCallback(
      [&](bool ok) { calls.push_back(ok ? "second:" + lib.getConfigValue("mggq") : "fail"); });
  lib.loadConfig();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(lib.getConfigValue("mggq"), "");
  frames(1);
  // Two loads give one call, and it goes to the callback held on arrival, not the one held when
  // the first load was made.
  EXPECT_EQ(calls, (std::vector<std::string>{"second:1"}));

  // Changes made through config() apply to the next load, without a new instance.
  lib.config().configSucceeds = false;
  lib.loadConfig();
  frames(1);
  EXPECT_EQ(calls.back(), "fail");
  lib.config().configDelay = std::nullopt;
  lib.loadConfig();
  frames(10);
  // With no delay set the load is not answered, so the count stays at the success and the failure.
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SdkTest, AnalyticsEventsAreKeptAndAppendedAsJsonLines) {
  const std::string dir = tempDir("events");
  SdkStandIns sdk(engine, SdkConfig{}, dir);
  sdk.install();
  sdk.analytics().addProgressionEvent(ProgressionStatus::Start, "12");
  sdk.analytics().addErrorEvent(ErrorSeverity::Warning, "Level Skipped 3");
  sdk.publisher().levelStarted(12);
  ASSERT_EQ(sdk.log().events().size(), 3u);
  EXPECT_EQ(sdk.log().find("analytics", "progression")[0]["status"], "Start");
  EXPECT_EQ(sdk.log().find("publisher", "levelStarted")[0]["index"], 12);

  std::ifstream in(std::filesystem::path(dir) / "analytics_events.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["message"], "Level Skipped 3");
  EXPECT_EQ(lines[1]["severity"], "Warning");
}

TEST(AnalyticsLog, MemoryKeepsABoundedWindowWhileTheFileKeepsEverything) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const std::string dir = ::testing::TempDir() + "/analytics_window_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  AnalyticsLog log(dir);
  const size_t total = AnalyticsLog::MAX_KEPT_EVENTS + 100;
  for (size_t i = 0; i < total; ++i) log.record("analytics", "design", {{"n", i}}, long(i));
  ASSERT_EQ(log.events().size(), AnalyticsLog::MAX_KEPT_EVENTS);
  // With 100 events over the limit, numbers 0 to 99 are dropped from the front and 100 becomes the
  // oldest.
  EXPECT_EQ(log.events().front()["n"], 100);
  EXPECT_EQ(log.events().back()["n"], total - 1);
  std::ifstream in(log.filePath());
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, total);
  std::filesystem::remove_all(dir);
}

TEST_F(SdkTest, AFailingAnswerDoesNotStopTheOthers) {
  SdkStandIns sdk(engine, SdkConfig{});
  sdk.install();
  int after = 0;
  // Both answers are due on the same frame. The exception from the first must be caught for that
  // answer alone and its text logged, or the second would not run.
  sdk.answers().post(0.0, 0, engine.time().frameCount, [] { throw std::runtime_error("boom"); });
  sdk.answers().post(0.0, 0, engine.time().frameCount, [&] { ++after; });
  frames(1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(engine.logger().contains("boom"));
}

}  // namespace
