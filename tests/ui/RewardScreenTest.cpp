// The reward progress screen: which reward it shows, how full, and the pulse when it unlocks.

#include "ScreenFixture.h"
#include "game/UIReward.h"
#include "platform/ui/Text.h"

namespace uitest {

class RewardScreen : public ScreenFixture {
 protected:
  game::UIReward* proto = nullptr;

  void SetUp() override {
    ScreenFixture::SetUp();
    proto = screenPrototype<game::UIReward>("UIReward");
    platform::SceneObject* root = &proto->sceneObject();
    proto->rewardImage = engine.createObject("Reward", root)->addComponent<platform::Image>();
    proto->rewardImageOutline =
        engine.createObject("Outline", root)->addComponent<platform::Image>();
    proto->unlockedText = engine.createObject("Unlocked", root)->addComponent<platform::Text>();
    proto->unlockedText->setAlpha(0.0f);
    proto->levelText = engine.createObject("Day", root)->addComponent<platform::Text>();
    proto->unlockLevelIndexes = {3, 6, 10};
    proto->unlockMessages = {"a scarf", "a hat", "a bike"};
    for (const char* name : {"scarf", "hat", "bike"}) {
      auto s = std::make_shared<platform::Sprite>();
      s->name = name;
      proto->rewardSprites.push_back(s);
      auto o = std::make_shared<platform::Sprite>();
      o->name = std::string(name) + "-outline";
      proto->rewardOutlineSprites.push_back(o);
    }
  }
  game::UIReward* show(int levelIndex) {
    gm->levelIndex = levelIndex;
    auto* s = engine.instantiate(*proto);
    frames(1);
    return s;
  }
};

TEST_F(RewardScreen, ShowsTheRewardBeingWorkedTowardsFilledByThePlayedLevels) {
  struct Case {
    int level;
    const char* sprite;  // nullptr: the images are hidden
    float fillFrom;
    float fillTo;
  };
  const Case cases[] = {
      {1, "scarf", 0.0f, 0.5f},        // before the first unlock, counted from level 1
      {4, "hat", 1.0f / 3, 2.0f / 3},  // past the scarf, towards the hat
      {9, "bike", 3.0f / 4, 1.0f},     // the bike unlocks with this level
      {10, nullptr, 0, 0},             // at the last unlock nothing is ahead
      {14, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    game::UIReward* s = show(c.level);
    EXPECT_EQ(s->levelText->text, "Day " + std::to_string(c.level));
    EXPECT_EQ(s->isNextRewardAvailable(), c.level < 10) << c.level;
    platform::Image* image = s->rewardImage.get();
    if (!c.sprite) {
      EXPECT_FALSE(image->sceneObject().activeSelf()) << c.level;
      EXPECT_FALSE(s->rewardImageOutline->sceneObject().activeSelf()) << c.level;
    } else {
      EXPECT_EQ(image->sprite->name, c.sprite) << c.level;
      EXPECT_EQ(s->rewardImageOutline->sprite->name, std::string(c.sprite) + "-outline") << c.level;
      EXPECT_NEAR(image->fillAmount, c.fillFrom, 1e-4f) << c.level;
      frames(95);  // 0.5 s wait, 1 s fill
      EXPECT_NEAR(image->fillAmount, c.fillTo, 1e-4f) << c.level;
    }
    engine.destroyImmediately(&s->sceneObject());
  }
}

TEST_F(RewardScreen, CompletedRewardPulsesWhileItsNameAppears) {
  game::UIReward* s = show(9);
  EXPECT_EQ(s->unlockedText->text, "A BIKE");
  frames(105);  // into the pulse: image grown and fading out
  EXPECT_GT(s->rewardImage->transform().localScale().x, 1.05f);
  EXPECT_LT(s->rewardImage->alpha(), 0.9f);
  frames(30);
  EXPECT_NEAR(s->rewardImage->transform().localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(s->rewardImageOutline->transform().localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(s->rewardImage->alpha(), 1.0f, 1e-3f);
  EXPECT_NEAR(s->unlockedText->alpha(), 1.0f, 1e-3f);
}

TEST_F(RewardScreen, MisconfiguredListsAreReportedAndHideTheReward) {
  struct Case {
    std::vector<int> indexes;
    size_t messages;
  };
  for (const Case& c : {Case{{}, 3}, Case{{3, 6, 10}, 1}}) {
    proto->unlockLevelIndexes = c.indexes;
    proto->unlockMessages.resize(c.messages);
    engine.logger().clearHistory();
    game::UIReward* s = show(4);
    EXPECT_FALSE(s->rewardImage->sceneObject().activeSelf());
    // Without unlock levels nothing is ahead; a short message list does not change what is.
    EXPECT_EQ(s->isNextRewardAvailable(), !c.indexes.empty());
    bool reported = false;
    for (const auto& e : engine.logger().history()) reported |= e.type == platform::LogType::Error;
    EXPECT_TRUE(reported);
    engine.destroyImmediately(&s->sceneObject());
  }
}

}  // namespace uitest
