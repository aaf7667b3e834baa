/*
 * Keeps the list of puppets and drives them from the engine's callbacks: physics step, pose
 * restore, then mapping after IK. Inactive puppets stay listed but are skipped.
 */
#include "platform/ragdoll/PuppetSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/ragdoll/Puppet.h"

namespace platform {

PuppetSystem::PuppetSystem(Engine& engine) : engine_(engine) {
  engine_.addSystem(this);
  engine_.setService<PuppetSystem>(this);
}

PuppetSystem::~PuppetSystem() {
  // Puppets can outlive the system, so their back pointers are cleared first.
  for (const auto& p : puppets_) {
    if (p) p->system_ = nullptr;
  }
  engine_.removeSystem(this);
  if (engine_.service<PuppetSystem>() == this) engine_.setService<PuppetSystem>(nullptr);
}

void PuppetSystem::add(Puppet* puppet) {
  // A second entry would step the same puppet twice per physics step.
  for (const auto& p : puppets_) {
    if (p.get() == puppet) return;
  }
  puppets_.emplace_back(puppet);
}

void PuppetSystem::remove(Puppet* puppet) {
  std::erase_if(puppets_, [puppet](const Ref<Puppet>& p) { return p.get() == puppet; });
}

void PuppetSystem::onFixedStep(float step) {
  // Indexing and rereading the size keeps the loop valid if a puppet is added during a step and
  // the vector reallocates.
  for (size_t i = 0; i < puppets_.size(); ++i) {
    if (Puppet* p = puppets_[i].get(); p && p->isActiveAndEnabled())
      guarded(engine_.logger(), [p, step] { p->fixedStep(step); });
  }
}

void PuppetSystem::onTweens(float, float) {
  for (size_t i = 0; i < puppets_.size(); ++i) {
    if (Puppet* p = puppets_[i].get(); p && p->isActiveAndEnabled())
      guarded(engine_.logger(), [p] { p->restoreTargetPose(); });
  }
}

void PuppetSystem::onSolveIK() {
  for (size_t i = 0; i < puppets_.size(); ++i) {
    if (Puppet* p = puppets_[i].get(); p && p->isActiveAndEnabled())
      guarded(engine_.logger(), [p] { p->mapToSkeleton(); });
  }
  // Entries whose puppet is gone are dropped here, after the loop, so no index shifts during it.
  std::erase_if(puppets_, [](const Ref<Puppet>& p) { return !p.get(); });
}

}  // namespace platform
