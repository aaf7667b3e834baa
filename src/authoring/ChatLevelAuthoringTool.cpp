// Writes the bundled chat levels: two characters in front of the camera, a chat laid out over the
// upper half of the screen and two answer buttons for her at the bottom. Run by hand after
// changing a chat below; the generated files are committed.
//
//   author_chat_levels [ASSET_DIR]

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelTemplateWriting.h"
#include "camera/CameraMultiTarget.h"
#include "camera/CameraMultiTargetDefinition.h"
#include "input/InputManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "story/BlendShapeLevel.h"
#include "story/speech/SpeechBubbleRequests.h"
#include "story/speech/SpeechCutScene.h"
#include "story/stages/AdvanceCutScene.h"
#include "story/stages/LevelCompletionCutScene.h"

using namespace platform;
using namespace game;

namespace {

// One step of a chat: his message, then her two answers (top, bottom); `wrong` is the index of
// the answer that fails the level (-1: both are fine).
struct Step {
  std::string his;
  std::string top, bottom;
  int wrong = 1;
};

struct ChatPlan {
  std::string file;
  std::string title;
  std::vector<Step> steps;
  std::string last;      // his closing message
  std::string herHeart;  // shown over her head when the chat is done
};

const Color HIS_BUBBLE(0.80f, 0.90f, 1.0f, 1.0f);
const Color HER_BUBBLE(1.0f, 0.88f, 0.93f, 1.0f);
const Color INK(0.10f, 0.10f, 0.16f, 1.0f);
const Color BUTTON(0.72f, 0.16f, 0.42f, 1.0f);
const Color WHITE(1.0f);
constexpr int CHAT_FONT = 46;
constexpr float ROW = 150.0f;  // canvas units between two bubbles of the chat
constexpr float TOP = 620.0f;  // the first bubble's centre, from the middle of the screen

using leveltool::findNamed;

class ChatBuilder {
 public:
  ChatBuilder(Engine& engine, AssetDatabase& db) : engine_(engine), db_(db) {}

  bool build(const ChatPlan& plan) {
    SceneObject* root = engine_.createObject(plan.file.substr(0, plan.file.find('.')));
    auto controller = db_.loadAsset<AnimatorControllerAsset>("animators/mannequin.json");
    SceneObject* her = character("Mia", "characters/mannequin_a.glb", -0.55f, root, controller);
    SceneObject* him = character("Leo", "characters/mannequin_b.glb", 0.55f, root, controller);
    if (!her || !him) return false;

    SceneObject* cam = engine_.createObject("Main Camera", root);
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition(vec3(0.0f, 1.2f, -4.5f));
    auto* camera = cam->addComponent<Camera>();
    camera->fieldOfView = 40.0f;
    // Dark enough that the screen's white title and the light bubbles both stand out.
    camera->backgroundColor = Color(0.22f, 0.18f, 0.28f, 1.0f);
    auto* framing = cam->addComponent<CameraMultiTarget>();
    framing->_camera.reset(camera);
    SceneObject* light = engine_.createObject("Light", root);
    light->transform().setLocalEulerAngles(vec3(40.0f, -30.0f, 0.0f));
    light->addComponent<Light>();

    // The chat: bubbles over the upper half, her buttons at the bottom.
    SceneObject* chatCanvas = engine_.createObject("Chat", root);
    stretch(ensureRectTransform(*chatCanvas));
    chatCanvas->addComponent<Canvas>()->sortingOrder = 5;

    SceneObject* stageObject = engine_.createObject("Chat Stage", root);
    auto* chat = stageObject->addComponent<SpeechCutScene>();
    // While they talk the camera keeps both of them low in the picture, under the chat.
    auto* talk = stageObject->addComponent<CameraMultiTargetDefinition>();
    talk->pitch = 4.0f;
    talk->paddingUp = 3.6f;
    talk->paddingDown = 0.15f;
    talk->paddingLeft = talk->paddingRight = 0.3f;
    talk->moveSmoothTime = 0.35f;
    talk->assignOnStart = true;
    talk->orientCameraImmediatelyWhenAssigned = true;
    for (SceneObject* c : {her, him}) {
      for (const char* bone : {"mixamorig:Head", "mixamorig:LeftFoot", "mixamorig:RightFoot"}) {
        if (SceneObject* b = findNamed(*c, bone)) talk->cameraSceneObjects.emplace_back(b);
      }
    }
    framing->_targets = talk->cameraSceneObjects;

    float y = TOP;
    chat->hisTypingSpeechBubble.reset(bubble(chatCanvas, "Typing", "…", true, y));
    int row = 0;
    for (const Step& s : plan.steps) {
      chat->hisSpeechBubbles.emplace_back(bubble(chatCanvas, "His " + std::to_string(row), s.his,
                                                 true, TOP - ROW * float(2 * row)));
      const float answerY = TOP - ROW * float(2 * row + 1);
      SpeechBubble* top =
          bubble(chatCanvas, "Her " + std::to_string(2 * row), s.top, false, answerY);
      SpeechBubble* bottom =
          bubble(chatCanvas, "Her " + std::to_string(2 * row + 1), s.bottom, false, answerY);
      top->failWhenSelected = s.wrong == 0;
      bottom->failWhenSelected = s.wrong == 1;
      chat->herSpeechBubbles.emplace_back(top);
      chat->herSpeechBubbles.emplace_back(bottom);
      ++row;
    }
    SpeechBubble* last = bubble(chatCanvas, "His " + std::to_string(row), plan.last, true,
                                TOP - ROW * float(2 * row));
    chat->hisSpeechBubbles.emplace_back(last);
    // His closing message moves the level on once it has been read.
    SceneObject* advance = engine_.createObject("Advance", &last->sceneObject());
    auto* advancer = advance->addComponent<AdvanceCutScene>();
    advancer->cutScene.reset(chat);
    advancer->delay = 1.5f;

    SceneObject* answers = engine_.createObject("Answers", chatCanvas);
    stretch(ensureRectTransform(*answers));
    chat->buttonCanvas.reset(answers);
    chat->topSelectionButton.reset(
        answerButton(answers, "TopAnswer", 380.0f, *chat, "handleTopButtonClicked"));
    chat->bottomSelectionButton.reset(
        answerButton(answers, "BottomAnswer", 190.0f, *chat, "handleBottomButtonClicked"));

    SceneObject* done = engine_.createObject("Completion", root);
    auto* completion = done->addComponent<LevelCompletionCutScene>();
    completion->celebrationType = LevelCompletionCelebration::CelebrationType::Love;
    chat->next.reset(completion);
    // The chat is over: closer on the two of them, and a heart over her head.
    auto* close = done->addComponent<CameraMultiTargetDefinition>();
    close->pitch = 2.0f;
    close->paddingUp = close->paddingDown = 0.25f;
    close->paddingLeft = close->paddingRight = 0.3f;
    close->moveSmoothTime = 0.5f;
    close->assignOnStart = true;
    close->cameraSceneObjects = talk->cameraSceneObjects;
    if (!plan.herHeart.empty()) {
      SceneObject* head = findNamed(*her, "mixamorig:Head");
      SceneObject* over = engine_.createObject("Heart Bubble", done);
      over->transform().setPosition(head->transform().position() + vec3(0.0f, 0.45f, 0.0f));
      auto* heart = over->addComponent<TextSpeechBubble>();
      heart->message = plan.herHeart;
    }
    done->setActive(false);

    return leveltool::saveLevel(engine_, db_, root, plan.title, plan.file);
  }

 private:
  SceneObject* character(const std::string& name, const std::string& file, float x,
                         SceneObject* root,
                         const std::shared_ptr<AnimatorControllerAsset>& controller) {
    SceneObject* proto = db_.loadTemplate(file);
    if (!proto) return nullptr;
    SceneObject* o = engine_.instantiate(*proto, root);
    o->setSourceTemplate(file);
    o->setName(name);
    o->transform().setLocalPosition(vec3(x, 0.0f, 0.0f));
    // The camera looks along +z: the two face it, turned a little toward each other.
    SceneObject* foot = findNamed(*o, "mixamorig:RightFoot");
    const bool turned = foot && foot->transform().forward().z > 0.0f;
    o->transform().setLocalEulerAngles(
        vec3(0.0f, (turned ? 180.0f : 0.0f) + (x < 0.0f ? -20.0f : 20.0f), 0.0f));
    if (controller) {
      Animator* a = o->getComponent<Animator>();
      if (!a) a = o->addComponent<Animator>();
      a->setController(controller);
    }
    return o;
  }

  static void stretch(RectTransform& r) {
    r.setAnchors(vec2(0.0f), vec2(1.0f));
    r.setSizeDelta(vec2(0.0f));
    r.setAnchoredPosition(vec2(0.0f));
  }

  // A chat bubble: his on the right, hers on the left; the bubble sizes itself to its text.
  SpeechBubble* bubble(SceneObject* canvas, const std::string& name, const std::string& message,
                       bool his, float y) {
    SceneObject* o = engine_.createObject(name, canvas);
    RectTransform& r = ensureRectTransform(*o);
    r.setAnchors(vec2(his ? 1.0f : 0.0f, 0.5f), vec2(his ? 1.0f : 0.0f, 0.5f));
    r.setPivot(vec2(his ? 1.0f : 0.0f, 0.5f));
    r.setAnchoredPosition(vec2(his ? -40.0f : 40.0f, y));
    r.setSizeDelta(vec2(300.0f, 120.0f));
    o->addComponent<Image>()->color = his ? HIS_BUBBLE : HER_BUBBLE;
    SceneObject* labelObject = engine_.createObject("Text", o);
    ensureRectTransform(*labelObject);
    auto* label = labelObject->addComponent<Text>();
    label->text = message;
    label->fontSize = CHAT_FONT;
    label->color = INK;
    label->alignment = TextAnchor::MiddleLeft;
    auto* b = o->addComponent<SpeechBubble>();
    o->setActive(false);
    return b;
  }

  Button* answerButton(SceneObject* parent, const std::string& name, float fromBottom,
                       SpeechCutScene& chat, const char* handler) {
    SceneObject* o = engine_.createObject(name, parent);
    RectTransform& r = ensureRectTransform(*o);
    r.setAnchors(vec2(0.5f, 0.0f), vec2(0.5f, 0.0f));
    r.setAnchoredPosition(vec2(0.0f, fromBottom));
    r.setSizeDelta(vec2(920.0f, 150.0f));
    o->addComponent<Image>()->color = BUTTON;
    auto* button = o->addComponent<Button>();
    button->onClick.targets.push_back({Ref<Object>(&chat), handler});
    SceneObject* labelObject = engine_.createObject("Label", o);
    stretch(ensureRectTransform(*labelObject));
    auto* label = labelObject->addComponent<Text>();
    label->fontSize = 44;
    label->color = WHITE;
    label->alignment = TextAnchor::MiddleCenter;
    return button;
  }

  Engine& engine_;
  AssetDatabase& db_;
};

std::vector<ChatPlan> chats() {
  return {
      {"Level13.json",
       "Ask her out",
       {{"Hey Mia! Are you free on Saturday?", "Maybe… why?", "No. Go away.", 1},
        {"Would you like to see a film with me?", "I'd love to!",
         "Only if you pay for popcorn AND the bus home.", -1}},
       "Great, it's a date!",
       "♥"},
      {"Level14.json",
       "Say sorry",
       {{"我今天忘了你的生日，对不起。", "你是认真的吗？", "没关系，我也忘了你的。", 1},
        {"我订了你最喜欢的餐厅，今晚八点，好吗？", "哼，我考虑一下。", "好吧，这次原谅你。", 0},
        {"还有这个小礼物，送给你。", "谢谢你！", "我不想要。", 1}},
       "生日快乐，Mia！",
       "♥"},
      {"Level15.json",
       "The first date",
       {{"You look wonderful tonight.", "You don't look too bad yourself.", "I know.", 1},
        {"Shall we dance?", "I thought you'd never ask.", "I'd rather go home.", 1}},
       "Then let's dance until the music stops!",
       "♥"},
  };
}

}  // namespace

int main(int argc, char** argv) {
  Engine engine{EngineConfig{.consoleLog = true}};
  AssetDatabase db(engine, argc > 1 ? argv[1] : MARIONETTE_SOURCE_DIR "/assets");
  engine.setService<AssetDatabase>(&db);
  ChatBuilder builder(engine, db);
  int failures = 0;
  for (const ChatPlan& plan : chats()) {
    if (!builder.build(plan)) {
      std::fprintf(stderr, "failed: %s\n", plan.file.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
