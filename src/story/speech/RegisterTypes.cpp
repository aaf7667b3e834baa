// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/TypeRegistry.h"
#include "story/speech/OverheadSpeechSprite.h"
#include "story/speech/SpeechBubbleRequests.h"
#include "story/speech/SpeechBubbleUI.h"

namespace game_speech_bubbles {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::OverheadSpeechSprite>();
  types.registerComponent<game::TextSpeechBubbleSprite>();
  types.registerComponent<game::SpriteSpeechBubbleSprite>();
  types.registerComponent<game::EmojiSpeechBubbleSprite>();
  types.registerComponent<game::TextSpeechBubble>();
  types.registerComponent<game::SpriteSpeechBubble>();
  types.registerComponent<game::EmojiSpeechBubble>();
  types.registerComponent<game::SetSpeechBubbleText>();
  types.registerComponent<game::SpeechBubbleUI>();
}

}  // namespace game_speech_bubbles
