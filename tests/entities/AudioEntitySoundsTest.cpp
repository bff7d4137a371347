// The entities' sounds host over the game's sound-effect system, on the
// generated "soundeffects.xml" and the dummy audio driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "entities/host/AudioEntitySounds.h"
#include "services/audio/SoundEffectSystem.h"
#include "tests/entities/EntityTestSupport.h"

namespace {

class AudioEntitySoundsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
    Mix_AllocateChannels(16);
  }
  void TearDown() override {
    SoundEffectSystem::destroyInstance();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

TEST_F(AudioEntitySoundsTest, FindsTheNamedSoundsOnceAndNothingElse) {
  AudioEntitySounds sounds;
  EntitySoundEffect *crunch = sounds.findEffect("crunch");
  ASSERT_NE(crunch, nullptr);
  EXPECT_EQ(sounds.findEffect("crunch"), crunch);
  EXPECT_EQ(sounds.findEffect("nosuchsound"), nullptr);
  EXPECT_NE(sounds.findLoop("ufo"), nullptr);
  EXPECT_EQ(sounds.findLoop("crunch"), nullptr) << "an effect is no loop";
  crunch->play(1.0f, 0.0f);
  EXPECT_TRUE(crunch->isPlaying());
  crunch->stop();
  EXPECT_FALSE(crunch->isPlaying());
}

TEST_F(AudioEntitySoundsTest, ALoopChannelTakenBackIsForgottenByItsEntity) {
  AudioEntitySounds sounds;
  EntityLoopSound *ufo = sounds.findLoop("ufo");
  ASSERT_NE(ufo, nullptr);
  EntityProbe entity;
  entity.sounds.loopSound = ufo;
  const int channel = ufo->play(1.0f, 0.0f, -1, entity);
  ASSERT_GE(channel, 0);
  entity.loopChannel = channel;
  // Keeping the same channel answers it again.
  EXPECT_EQ(ufo->play(0.8f, 0.5f, channel, entity), channel);
  ufo->stopChannel(channel);
  EXPECT_EQ(entity.getLoopChannel(), -1);

  // Once the sound system is gone, nothing plays and nothing breaks.
  SoundEffectSystem::destroyInstance();
  EXPECT_EQ(ufo->play(1.0f, 0.0f, -1, entity), -1);
  ufo->stopChannel(0);
}

} // namespace
