#pragma once
// What the advert layer and the internet-required screen ask of the challenges pack: whether a
// challenge level is being played (no connection is required there) and to start the offline
// challenge. The challenges pack implements it and sets `instance`; without one there is no
// offline challenge to offer.

namespace game {

class ChallengeAccess {
 public:
  static ChallengeAccess* instance;

  virtual ~ChallengeAccess() {
    if (instance == this) instance = nullptr;
  }
  virtual bool isChallengeLevelLoaded() const = 0;
  // Loads the challenge that needs no connection; false when there is none to play.
  virtual bool playOfflineChallenge() = 0;
};

// A screen that knows whether every story item of the current level is owned.
class UnlockItemCheck {
 public:
  virtual ~UnlockItemCheck() = default;
  virtual bool CheckUnlockItem() = 0;
};

}  // namespace game
