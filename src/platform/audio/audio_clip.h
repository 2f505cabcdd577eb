#pragma once
// A sound as the engine holds it: a name and a length. Clips are assets, shared through
// std::shared_ptr<const AudioClip>.

#include <memory>
#include <string>

namespace nm {

struct AudioClip {
  std::string name;
  float lengthSeconds = 0;
};

inline std::shared_ptr<const AudioClip> makeAudioClip(std::string name, float lengthSeconds) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), lengthSeconds});
}

}  // namespace nm
