#pragma once
// The sounds of the results screen reveal. One source per clip is shared by every widget: it is the
// source on the scene object named after the clip, made on the main camera's object the first time.

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace nm {

class Engine;

struct RevealSoundDef {
  bool loop = false;
  bool playNow = false;
};

// The source found or made for clip, set to ignore the listener's pause and volume; null, with a
// warning, when there is no clip or no main camera to carry a new source.
AudioSource* findOrCreateRevealSound(Engine& engine, const std::shared_ptr<const AudioClip>& clip,
                                     RevealSoundDef def);

}  // namespace nm
