/*
 * Tests playback by its bookkeeping: what is playing, how far it has got, how loud it would be,
 * and which starts the AudioSystem has recorded. Engine steps move sources forward, and pausing or
 * turning down the listener affects those that have not opted out. The record of starts belongs to
 * the system, so it can still be read when the source that made an entry is gone.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {
namespace {

class AudioSourceTest : public ::testing::Test {
protected:
  Engine engine;
  // Members are initialised in the order they are declared, so the engine has to stay above the
  // two references taken from it.
  GameObject& owner = engine.createObject("Displayer");
  AudioSystem& audio = AudioSystem::of(engine);
  std::shared_ptr<const AudioClip> beep = makeAudioClip("beep", 0.5f);

  void run(float seconds, float frame = 0.1f) {
    // The small margin absorbs rounding in the summed frames; without it a sum just short of the
    // target would cost one frame too many. run(0.3f) is three steps of 0.1 s.
    for (float t = 0; t < seconds - 1e-4f; t += frame) engine.step(frame);
  }
};

TEST_F(AudioSourceTest, PlaysOnRealTimeEvenWhileTimeStandsStill) {
  AudioSource& source = owner.addComponent<AudioSource>(beep);
  source.play();
  // A scale of 0 stops game time only. The source still reaches 0.3 s, and by 0.6 s the clip of
  // 0.5 s has ended and its time is back at 0.
  engine.setTimeScale(0);
  run(0.3f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.3f, 1e-4f);
  run(0.3f);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
  EXPECT_EQ(audio.playedCount("beep"), 1u);
}

TEST_F(AudioSourceTest, ALoopingSourceWrapsAndPlaysUntilStopped) {
  AudioSource& source = owner.addComponent<AudioSource>(beep);
  source.setLoop(true);
  source.play();
  // Two full rounds of 0.5 s and 0.2 s of the third.
  run(1.2f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.2f, 1e-3f);
  source.stop();
  run(0.2f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ASourceMadeToDestroyItselfGoesWhenItsClipEnds) {
  AudioSource& source = createAudioSource(owner, "beep", {.clip = beep, .playNow = true, .destroyWhenFinished = true});
  // A handle, because the source and its object are destroyed during the test and a plain
  // reference would dangle.
  const Handle<GameObject> object(source.gameObject());
  EXPECT_EQ(&object->transform().parent()->gameObject(), &owner);
  EXPECT_EQ(engine.find("beep"), object.get());
  run(0.4f);
  EXPECT_TRUE(object);
  run(0.2f);
  EXPECT_FALSE(object);
  EXPECT_EQ(audio.played().back().source, "beep");
}

TEST_F(AudioSourceTest, StoppingIsNotFinishing) {
  AudioSource& source = createAudioSource(owner, "beep", {.clip = beep, .playNow = true, .destroyWhenFinished = true});
  const Handle<GameObject> object(source.gameObject());
  source.stop();
  // Twice the length of the clip. The object remains, since only reaching the end of the clip
  // destroys it, not being stopped.
  run(1);
  EXPECT_TRUE(object);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
  AudioSource& effect = owner.addComponent<AudioSource>(beep);
  AudioSource& music = createAudioSource(
      owner, "Main Menu Soundtrack",
      {.clip = beep, .volume = 0.35f, .playNow = true, .ignoreListenerPause = true, .ignoreListenerVolume = true});
  effect.play();
  // A paused source still counts as playing, but its time stands still and it is silent. The music
  // ignores both listener settings and keeps its own 0.35 while the listener is at 0.5.
  audio.setListenerPaused(true);
  audio.setListenerVolume(0.5f);
  run(0.3f);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_EQ(effect.time(), 0);
  EXPECT_EQ(effect.audibleVolume(), 0);
  EXPECT_NEAR(music.time(), 0.3f, 1e-4f);
  EXPECT_FLOAT_EQ(music.audibleVolume(), 0.35f);

  audio.setListenerPaused(false);
  run(0.1f);
  EXPECT_NEAR(effect.time(), 0.1f, 1e-4f);
  EXPECT_FLOAT_EQ(effect.audibleVolume(), 0.5f);
}

TEST_F(AudioSourceTest, VolumesAndDistancesAreKeptInRange) {
  AudioSource& source = owner.addComponent<AudioSource>(beep);
  struct Case {
    float set;
    float kept;
  };
  // Volumes are held between 0 and 1: the first case is about 0.118 and is kept, the second is
  // about -0.409 and becomes 0, and 3 becomes 1.
  for (const Case& c : std::vector<Case>{{0.5f - 42.0f / 110.0f, 0.5f - 42.0f / 110.0f}, {0.5f - 100.0f / 110.0f, 0}, {3, 1}}) {
    source.setVolume(c.set);
    EXPECT_FLOAT_EQ(source.volume(), c.kept) << c.set;
  }
  audio.setListenerVolume(-2);
  EXPECT_EQ(audio.listenerVolume(), 0);
  source.setDistances(-1, -5);
  EXPECT_EQ(source.minDistance(), 0);
  EXPECT_EQ(source.maxDistance(), 0);
}

TEST_F(AudioSourceTest, OneShotsAreRecordedAndDoNotTouchThePlayingClip) {
  AudioSource& wheel = owner.addComponent<AudioSource>();
  wheel.setVolume(0.8f);
  // The source has no clip of its own, so a one-shot neither needs one nor makes the source count
  // as playing. The recorded volume is the product of both factors, 0.8 * 0.7 = 0.56.
  wheel.playOneShot(makeAudioClip("carkses", 1), 0.7f);
  EXPECT_FALSE(wheel.isPlaying());
  EXPECT_EQ(wheel.oneShotsPlaying(), 1);
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_EQ(audio.played()[0].clip, "carkses");
  EXPECT_TRUE(audio.played()[0].oneShot);
  EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.8f * 0.7f);
  run(1.1f);
  EXPECT_EQ(wheel.oneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, CannotPlayWithoutAClipOrWhileInactive) {
  AudioSource& empty = owner.addComponent<AudioSource>();
  GameObject& hidden = engine.createObject("Hidden");
  AudioSource& inactive = hidden.addComponent<AudioSource>(beep);
  hidden.setActive(false);
  // Capturing starts after the setup, so the messages found below come from the two refused plays
  // or later.
  LogCapture log;
  empty.play();
  inactive.play();
  EXPECT_FALSE(empty.isPlaying());
  EXPECT_FALSE(inactive.isPlaying());
  EXPECT_TRUE(log.contains("has no clip"));
  EXPECT_TRUE(log.contains("cannot play while disabled or inactive"));
  EXPECT_TRUE(audio.played().empty());
}

TEST_F(AudioSourceTest, DeactivatingStopsAndPlayOnEnableRestarts) {
  GameObject& siren = engine.createObject("polis");
  AudioSource& source = siren.addComponent<AudioSource>(beep);
  source.setLoop(true);
  source.setPlayOnEnable(true);
  source.play();
  siren.setActive(false);
  EXPECT_FALSE(source.isPlaying());
  // Switching the object on again starts the clip by itself; with the explicit play above, that
  // makes two recorded starts.
  siren.setActive(true);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(audio.playedCount("beep"), 2u);
}

TEST_F(AudioSourceTest, ACopyOfAPlayingSourceStartsSilent) {
  AudioSource& source = owner.addComponent<AudioSource>(beep);
  source.setVolume(0.4f);
  source.play();
  // Copies the whole object. Clip and volume carry over, and the clip is the same shared object
  // rather than a duplicate, but the running playback does not.
  AudioSource& copy = *engine.instantiate(owner).getComponent<AudioSource>();
  EXPECT_FALSE(copy.isPlaying());
  EXPECT_EQ(copy.clip(), beep);
  EXPECT_FLOAT_EQ(copy.volume(), 0.4f);
}

TEST_F(AudioSourceTest, TheRecordKeepsOnlyTheLatestStarts) {
  AudioSource& source = owner.addComponent<AudioSource>(beep);
  // Playing a source that is already playing counts as a new start each time, so this goes five
  // past the limit and the size has to stop at it.
  for (std::size_t i = 0; i < AudioSystem::kMaxPlayedRecords + 5; ++i) source.play();
  EXPECT_EQ(audio.played().size(), AudioSystem::kMaxPlayedRecords);
  audio.clearPlayed();
  EXPECT_EQ(audio.playedCount("beep"), 0u);
}

}  // namespace
}  // namespace nm
