#pragma once

namespace platform {

// A platform service that takes part in the frame (tweens, physics, animation, IK, render...).
// Systems are called in registration order at the points named below.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void onInput() {}                    // input snapshot and UI dispatch
  virtual void onFixedStep(float /*step*/) {}  // each physics step, after fixedUpdate
  virtual void onSimulate(float /*step*/) {}   // each physics step: simulation, contacts
  virtual void onTweens(float /*dt*/, float /*unscaledDt*/) {}      // after update() and sequences
  virtual void onAnimate(float /*dt*/) {}                           // animation evaluation
  virtual void onSolveIK() {}                                       // IK, after animation
  virtual void onLateTweens(float /*dt*/, float /*unscaledDt*/) {}  // after lateUpdate()
  virtual void onRender() {}                                        // cameras, then canvases
  virtual void onEndOfFrame() {}                                    // after end-of-frame sequences
};

}  // namespace platform
