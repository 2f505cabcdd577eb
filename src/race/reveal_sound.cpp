/*
 * Hands out one shared audio source per clip for the results reveal. It first looks for a scene
 * object named after the clip and makes a source on the main camera's object only when that gives
 * none. The loop and playNow choices shape a new source; a found one keeps its own settings apart
 * from the two listener flags.
 */
#include "race/reveal_sound.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace nm {

AudioSource* findOrCreateRevealSound(Engine& engine, const std::shared_ptr<const AudioClip>& clip,
                                     RevealSoundDef def) {
  if (!clip) {
    logWarning("results reveal: no sound clip is configured");
    return nullptr;
  }
  AudioSource* source = nullptr;
  // An object of that name without an audio source counts as not found, so creation still runs.
  if (GameObject* holder = engine.find(clip->name)) source = holder->getComponent<AudioSource>();
  if (!source) {
    Camera* camera = Camera::main(engine);
    if (!camera) {
      logWarning("results reveal: no main camera to carry the sound \"" + clip->name + "\"");
      return nullptr;
    }
    source = &createAudioSource(camera->gameObject(), clip->name,
                                AudioSourceDef{.clip = clip,
                                               .volume = 1,
                                               .minDistance = 0,
                                               .maxDistance = 0,
                                               .loop = def.loop,
                                               .playNow = def.playNow,
                                               .destroyWhenFinished = true,
                                               .ignoreListenerPause = true,
                                               .ignoreListenerVolume = true});
  }
  // Repeated for new sources but needed for found ones, which may have been made without these
  // flags.
  source->setIgnoreListenerPause(true);
  source->setIgnoreListenerVolume(true);
  return source;
}

}  // namespace nm
