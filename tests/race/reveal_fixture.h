#pragma once
// The smallest results screen: a main camera and a panel to which tests add sliding widgets and counting
// labels, plus the two sounds of the reveal.

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/framework/game_settings.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "race/kb_button_slide_animation.h"
#include "race/kb_count_animation.h"

namespace nm::testing {

class RevealScreen {
public:
  RevealScreen() {
    camera_ = &engine.create(ObjectDef{.name = "Main Camera", .tag = "MainCamera"});
    camera_->addComponent<Camera>();
    panel = &engine.createObject("ResultsPanel");
    setClips(makeAudioClip("LabelSlide", 0.4f), makeAudioClip("CountingPoints", 0.3f));
  }

  // The game settings' reveal sounds for this engine.
  void setClips(std::shared_ptr<const AudioClip> slide, std::shared_ptr<const AudioClip> count) {
    GameSettings& settings = GameSettings::instance();
    settings.labelSlideAudioClip = std::move(slide);
    settings.countingPointsAudioClip = std::move(count);
  }

  // A widget at layout position `at`, sliding in from `from`; it wakes when this returns.
  KB_ButtonSlideAnimation& slide(const std::string& name, Vector2 at, SlideFrom from,
                                 KB_ButtonSlideAnimation* after = nullptr, bool actWhenEnabled = false) {
    Engine::SceneBuild build(engine);
    GameObject& widget = engine.createObject(name, panel);
    widget.addComponent<RectTransform>().setAnchoredPosition(at);
    auto& s = widget.addComponent<KB_ButtonSlideAnimation>();
    s.slideFrom = from;
    s.playWhenThisEnds = after;
    s.actWhenEnabled = actWhenEnabled;
    return s;
  }

  // A number label under parent showing `shown`.
  KB_CountAnimation& count(const std::string& name, GameObject& parent, const std::string& shown) {
    Engine::SceneBuild build(engine);
    GameObject& label = engine.createObject(name, &parent);
    label.addComponent<Text>(shown);
    auto& c = label.addComponent<KB_CountAnimation>();
    return c;
  }

  // What the results panel does once its labels are written.
  void reveal() {
    panel->broadcastMessage("Animate");
    panel->broadcastMessage("GetNumber");
  }

  // Steps frames of `frame` seconds until `done` holds or `limit` seconds have passed; returns the
  // seconds stepped.
  template <class Done>
  float runUntil(Done done, float frame = 0.02f, float limit = 10) {
    float elapsed = 0;
    while (!done() && elapsed < limit) {
      engine.step(frame);
      elapsed += frame;
    }
    return elapsed;
  }

  GameObject& camera() { return *camera_; }
  const AudioSystem& audio() { return AudioSystem::of(engine); }

  Engine engine;
  GameObject* panel = nullptr;

private:
  GameObject* camera_ = nullptr;
};

}  // namespace nm::testing
