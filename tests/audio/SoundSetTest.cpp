// The game's sound table and the files behind it: every name the game plays is there, every file
// decodes, and none clips or starts or ends with a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "audio/SoundComponents.h"
#include "platform/audio/AudioClip.h"

namespace {

using Json = nlohmann::json;

// Reads the table straight from the scene file, without starting an engine. Only components on the
// root objects are looked at, so the AudioManager must sit on a root. If none does, the result is
// an empty array and the name test reports every name as missing; a file that can't be read makes
// the parser throw.
Json audioManagerTable() {
  std::ifstream in(std::string(MARIONETTE_SOURCE_DIR) + "/assets/scenes/Game.json");
  const Json scene = Json::parse(in);
  for (const Json& root : scene["roots"]) {
    for (const Json& c : root.value("components", Json::array())) {
      if (c["type"] == "AudioManager") return c["fields"]["sounds"];
    }
  }
  return Json::array();
}

std::vector<std::string> namesTheGamePlays() {
  std::vector<std::string> n = {"BGM",  "SuddenReward", "applyingMore", "ChestUnlock",
                                "Fail", "Pops",         "LatinMusic"};
  // Both ends are included: Place from 0 to 13 adds 14 names.
  auto family = [&n](const std::string& stem, int from, int to) {
    for (int i = from; i <= to; ++i) n.push_back(stem + std::to_string(i));
  };
  family("LevelComplete", 1, 3);
  family("Place", 0, 13);
  family("MusicNote", 1, 4);
  family("Happy", 1, 4);
  family("Swoosh", 1, 4);
  family("Punch", 1, 3);
  family("Talk", 1, 3);
  // Taken from the enum, so a newly added voice needs a table entry before this test passes.
  for (const std::string& v : platform::EnumNames<game::PlayVoiceSound::VoiceSound>::names())
    n.push_back(v);
  return n;
}

}  // namespace

TEST(SoundSet, TheTableHoldsEveryNameTheGamePlaysOnce) {
  const Json table = audioManagerTable();
  std::set<std::string> names;
  // insert() returns false in second for a name already seen, which is how a duplicate shows.
  // Entries beyond the expected names are allowed.
  for (const Json& s : table)
    EXPECT_TRUE(names.insert(s["name"].get<std::string>()).second) << s["name"];
  for (const std::string& n : namesTheGamePlays())
    EXPECT_TRUE(names.count(n)) << n << " is missing";
}

TEST(SoundSet, EveryClipDecodesWithHeadroomNoOffsetAndQuietEnds) {
  for (const Json& entry : audioManagerTable()) {
    const std::string name = entry["name"];
    SCOPED_TRACE(name);
    auto clip = platform::AudioClip::loadFile(std::string(MARIONETTE_SOURCE_DIR) + "/assets/" +
                                              entry["clip"].get<std::string>());
    ASSERT_GT(clip->frames, 0);
    // A streamed clip keeps its encoded bytes, so it is decoded here to fill the samples that the
    // checks below read.
    if (clip->streamed()) {
      // Music loops: decode whole to look at them.
      clip = platform::AudioClip::decodeOgg(std::move(clip->encoded), false);
    }
    const auto& s = clip->samples;
    int peak = 0;
    double sum = 0;
    for (int16_t v : s) {
      // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
      peak = std::max(peak, std::abs(int(v)));
      sum += v;
    }
    // The limit works out at 29195 of 32767.
    EXPECT_LT(peak, int(32767 * 0.891));  // -1 dBFS
    // The mean of the samples is the clip's constant offset; it may be about 32 steps at most.
    EXPECT_LT(std::abs(sum / double(s.size())) / 32767.0, 0.001);
    // LatinMusic is held to the loop rule whatever its entry says.
    const bool loop = entry.value("loop", false) || name == "LatinMusic";
    // Samples are interleaved, so each channel's first sample is compared with its own last: in
    // stereo, s[0] with s[size-2] and s[1] with s[size-1].
    const int ch = clip->channels;
    if (!loop) {
      EXPECT_LT(std::abs(int(s.front())), 100);
      EXPECT_LT(std::abs(int(s.back())), 100);
    } else {
      // The end runs into the start without a jump.
      for (int c = 0; c < ch; ++c)
        EXPECT_LT(std::abs(int(s[size_t(c)]) - int(s[s.size() - size_t(ch - c)])), 1500);
    }
  }
}
