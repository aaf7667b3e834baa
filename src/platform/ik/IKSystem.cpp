/*
 * Runs the IK phase over a list of solver references, which components join in awake() or
 * onEnable() and leave in onDestroy().
 */
#include "platform/ik/IKSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/ik/FullBodyBipedIK.h"

namespace platform {

IKSystem::IKSystem(Engine& engine) : engine_(engine) {
  engine_.addSystem(this);
  engine_.setService<IKSystem>(this);
}

IKSystem::~IKSystem() {
  engine_.removeSystem(this);
  if (engine_.service<IKSystem>() == this) engine_.setService<IKSystem>(nullptr);
}

void IKSystem::add(FullBodyBipedIK* solver) {
  if (!solver) return;
  // A solver calls add() from both awake() and onEnable(); the repeat keeps its first place in the
  // order.
  for (const auto& s : solvers_) {
    if (s.get() == solver) return;
  }
  solvers_.emplace_back(solver);
}

void IKSystem::remove(FullBodyBipedIK* solver) {
  std::erase_if(solvers_, [solver](const Ref<FullBodyBipedIK>& s) { return s.get() == solver; });
}

void IKSystem::onSolveIK() {
  // Goes by index and rereads the size, because a solver added during a solve may reallocate the
  // vector.
  for (size_t i = 0; i < solvers_.size(); ++i) {
    FullBodyBipedIK* solver = solvers_[i].get();
    if (solver && solver->isActiveAndEnabled())
      guarded(engine_.logger(), [solver] { solver->solve(); });
  }
  std::erase_if(solvers_, [](const Ref<FullBodyBipedIK>& s) { return !s.get(); });
}

}  // namespace platform
