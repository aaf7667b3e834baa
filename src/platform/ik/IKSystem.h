#pragma once

#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

namespace platform {

class Engine;
class FullBodyBipedIK;

// Solves every enabled full-body solver in the IK phase, after animation and before the late
// phase, in creation order. Construct it before loading scenes and destroy it before the engine;
// it registers itself as the engine's IKSystem service.
class IKSystem : public EngineSystem {
 public:
  explicit IKSystem(Engine& engine);
  ~IKSystem() override;
  IKSystem(const IKSystem&) = delete;
  IKSystem& operator=(const IKSystem&) = delete;

  void add(FullBodyBipedIK* solver);
  void remove(FullBodyBipedIK* solver);
  void onSolveIK() override;

 private:
  Engine& engine_;
  std::vector<Ref<FullBodyBipedIK>> solvers_;
};

}  // namespace platform
