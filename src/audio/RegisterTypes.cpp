// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "audio/AudioManager.h"
#include "audio/HapticComponents.h"
#include "audio/SoundComponents.h"
#include "audio/VibrationManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game_audio {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::AudioManager>();
  types.registerComponent<game::TriggerVibration>();
  types.registerComponent<game::HapticBasedOnMovementVelocity>();
  types.registerComponent<game::HapticBasedOnProgress>();
  types.registerComponent<game::PredefinedHapticBasedOnProgress>();
  types.registerComponent<game::PlaySound>();
  types.registerComponent<game::PlayPunchSound>();
  types.registerComponent<game::PlayVoiceSound>();
  types.registerComponent<game::PlayTalkingSound>();
  types.registerComponent<game::PlaySwooshSound>();
  types.registerComponent<game::PlayMusicalNoteSound>();
  types.registerComponent<game::PlayPlacementSound>();
  types.registerComponent<game::PlaySoundWhileEnabled>();
  types.registerComponent<game::FadeAudioSourceVolume>();
  types.registerComponent<game::SetAudioSourceParameters>();
  types.registerComponent<game::VibrationManager>();
}

}  // namespace game_audio
