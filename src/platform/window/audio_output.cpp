/*
 * Turns playing sources and recorded one-shots into voices and sums them into one mono float
 * stream for SDL. update() walks the object tree, refreshes the voices it matches by source
 * address and drops those whose source was not found; mix(), called from SDL's audio thread,
 * advances positions and removes finished one-shots. Both hold mutex_ while they use voices_.
 * Without a device, device_ stays 0 and update() returns at once.
 */
#include "platform/window/audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/window/clip_synth.h"

namespace nm::window {
namespace {

// About 23 ms of sound per callback at 44100 samples a second.
constexpr int kBufferFrames = 1024;
constexpr std::size_t kMaxVoices = 64;

}  // namespace

AudioOutput::AudioOutput() {
  voices_.reserve(kMaxVoices);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning(std::string("window: no audio (") + SDL_GetError() + "); the game plays silent");
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = &AudioOutput::mixCallback;
  wanted.userdata = this;
  // The null name asks for the default device. With no format changes allowed, SDL converts where
  // needed, so mix() can count on mono floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    logWarning(std::string("window: no audio device (") + SDL_GetError() + "); the game plays silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // SDL opens devices paused; the callback starts running from here.
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  if (device_ == 0) return;
  // Closing ends the callback before the voices and the mutex it uses are destroyed.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Cached by name alone: the length matters only on the first request for a clip. Voices share the
// samples instead of copying them.
AudioOutput::Samples AudioOutput::samplesFor(const std::string& clip, float lengthSeconds) {
  auto found = clips_.find(clip);
  if (found == clips_.end()) {
    found = clips_.emplace(clip, std::make_shared<const std::vector<float>>(synthesiseClip(clip, lengthSeconds))).first;
  }
  return found->second;
}

void AudioOutput::follow(const AudioSource& source) {
  if (!source.isPlaying() || !source.clip()) return;
  const float gain = source.audibleVolume();
  const bool paused = gain == 0 && listenerPaused_ && !source.ignoreListenerPause();
  for (Voice& voice : voices_) {
    if (voice.source != &source) continue;
    voice.gain = gain;
    voice.pitch = source.pitch();
    voice.loop = source.loop();
    voice.paused = paused;
    voice.seen = true;
    // A restart shows as the source's clock going back.
    const double at = static_cast<double>(source.time()) * kSampleRate;
    // The quarter second absorbs ordinary drift between the two clocks. With the voice at 44100, a
    // source time of 0.5 s gives 33075 and jumps back to 22050; 0.8 s gives 46305 and changes
    // nothing.
    if (at + kSampleRate * 0.25 < voice.position && !voice.loop) voice.position = at;
    return;
  }
  // A source turned away here is tried again next frame while it plays, and then joins at its
  // current time.
  if (voices_.size() >= kMaxVoices) return;
  voices_.push_back({&source, samplesFor(source.clip()->name, source.clip()->lengthSeconds),
                     static_cast<double>(source.time()) * kSampleRate, gain, source.pitch(), source.loop(), paused, true});
}

void AudioOutput::visit(const GameObject& object) {
  // An inactive object silences its whole subtree.
  if (!object.activeSelf()) return;
  for (const auto& component : object.components()) {
    if (const auto* source = dynamic_cast<const AudioSource*>(component.get()); source && source->enabled()) follow(*source);
  }
  for (const Transform* child : object.transform().children()) visit(child->gameObject());
}

void AudioOutput::update(Engine& engine) {
  if (device_ == 0) return;
  const AudioSystem& system = AudioSystem::of(engine);
  std::lock_guard lock(mutex_);
  listenerPaused_ = system.listenerPaused();
  listenerVolume_ = system.listenerVolume();
  // One-shots have no source to be found again, so they start out as seen.
  for (Voice& voice : voices_) voice.seen = voice.source == nullptr;
  for (const GameObject* root : engine.rootObjects()) visit(*root);
  // Sources that stopped, went away or were disabled fall silent; one-shots run to their end.
  std::erase_if(voices_, [](const Voice& v) { return !v.seen; });

  const auto& played = system.played();
  std::size_t atLast = 0;
  for (std::size_t i = 0; i < played.size(); ++i) {
    const PlayedSound& record = played[i];
    if (record.time < lastRecordTime_) continue;
    // Several records can share one time. If two at 2.0 s were handled last frame and a third has
    // joined them, the first two are skipped and the third plays.
    if (record.time == lastRecordTime_ && ++atLast <= recordsAtLastTime_) continue;
    if (record.oneShot && voices_.size() < kMaxVoices) {
      voices_.push_back(
          {nullptr, samplesFor(record.clip, record.lengthSeconds), 0, record.volume * listenerVolume_, 1, false, false, true});
    }
  }
  if (!played.empty()) {
    const double newest = played.back().time;
    std::size_t atNewest = 0;
    while (atNewest < played.size() && played[played.size() - 1 - atNewest].time == newest) ++atNewest;
    // Moves past the one-shots dropped for lack of a voice too, so they are not started late.
    lastRecordTime_ = newest;
    recordsAtLastTime_ = atNewest;
  }
}

void AudioOutput::mixCallback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioOutput*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void AudioOutput::mix(float* out, int count) {
  std::memset(out, 0, static_cast<std::size_t>(count) * sizeof(float));
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    // Skipped before the position moves, so the voice later resumes where it stood.
    if (voice.paused || voice.gain <= 0) continue;
    const std::vector<float>& samples = *voice.samples;
    if (samples.empty()) continue;
    for (int i = 0; i < count; ++i) {
      if (voice.position >= static_cast<double>(samples.size())) {
        if (!voice.loop) break;
        // Keeps the overshoot: in a 1000-sample clip, 1003.5 becomes 3.5.
        voice.position = std::fmod(voice.position, static_cast<double>(samples.size()));
      }
      out[i] += samples[static_cast<std::size_t>(voice.position)] * voice.gain;
      voice.position += voice.pitch;
    }
  }
  // Voices add up, so two at 0.8 reach 1.6 and are cut to 1.
  for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // Finished one-shots leave; sources' voices stay until their source stops.
  std::erase_if(voices_, [](const Voice& v) { return !v.source && !v.loop && v.position >= static_cast<double>(v.samples->size()); });
}

}  // namespace nm::window
