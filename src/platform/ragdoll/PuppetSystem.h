#pragma once

#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

namespace platform {

class Engine;
class Puppet;

// Runs every live puppet: pins and drives in each physics step, the target pose restored before
// animation, and the mapping onto the skeleton after IK. Construct it after the IK system so its
// mapping sees the solved pose; registers itself as the engine's PuppetSystem service.
class PuppetSystem : public EngineSystem {
 public:
  explicit PuppetSystem(Engine& engine);
  ~PuppetSystem() override;
  PuppetSystem(const PuppetSystem&) = delete;
  PuppetSystem& operator=(const PuppetSystem&) = delete;

  void add(Puppet* puppet);
  void remove(Puppet* puppet);
  void onFixedStep(float step) override;
  void onTweens(float dt, float unscaledDt) override;
  void onSolveIK() override;

 private:
  Engine& engine_;
  std::vector<Ref<Puppet>> puppets_;
};

}  // namespace platform
