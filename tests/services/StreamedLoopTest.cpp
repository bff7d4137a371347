// The menu loop decodes as it plays: what the stream hands the mixer is
// byte for byte the sample decoded whole, and its end runs into its start
// as a looping sample's does.
#include "engine/sdl/KSampleStream.h"
#include "engine/sdl/KSound.h"
#include "services/audio/IntroLoop.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(GAME_ASSETS_DIR)

namespace {

const std::string kLoop = std::string(GAME_ASSETS_DIR) + "sounds/alwaysloop.ogg";

struct DeviceFormat {
  int frequency;
  Uint16 format;
  int channels;
};

class StreamedLoopTest : public ::testing::TestWithParam<DeviceFormat> {
protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    const DeviceFormat &f = GetParam();
    ASSERT_EQ(Mix_OpenAudio(f.frequency, f.format, f.channels, 2048), 0) << Mix_GetError();
    ASSERT_TRUE(Mix_QuerySpec(&frequency, &format, &channels));
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
};

TEST_P(StreamedLoopTest, StreamsTheDecodedSampleOverAndOverInPiecesOfAnySize) {
  Mix_Chunk *chunk = Mix_LoadWAV(kLoop.c_str());
  ASSERT_NE(chunk, nullptr) << Mix_GetError();
  const std::string whole(reinterpret_cast<const char *>(chunk->abuf), chunk->alen);
  Mix_FreeChunk(chunk);
  ASSERT_GT(whole.size(), 0u);

  KSampleStream stream;
  ASSERT_TRUE(stream.open(kLoop, frequency, format, channels));
  EXPECT_NEAR(stream.seconds(),
              double(whole.size()) / channels / (SDL_AUDIO_BITSIZE(format) / 8) / frequency, 0.01);
  // A pass and a bit in uneven pieces, over the seam.
  const size_t total = whole.size() + whole.size() / 8;
  std::string got(total, '\x55');
  const int pieces[] = {4096, 17, 1000, 8192, 3};
  for (size_t at = 0, i = 0; at < total; ++i) {
    int length = static_cast<int>(std::min<size_t>(pieces[i % 5], total - at));
    stream.fill(reinterpret_cast<Uint8 *>(&got[at]), length);
    at += static_cast<size_t>(length);
  }
  const std::string expected = whole + whole.substr(0, total - whole.size());
  ASSERT_EQ(got.size(), expected.size());
  size_t firstDifference = 0;
  while (firstDifference < got.size() && got[firstDifference] == expected[firstDifference])
    ++firstDifference;
  EXPECT_EQ(firstDifference, got.size()) << "of " << whole.size() << " bytes a pass";

  // Rewound, it starts again from the first byte; so does one rewound
  // before it played anything.
  ASSERT_TRUE(stream.rewind(frequency, format, channels));
  std::string again(4096, '\0');
  stream.fill(reinterpret_cast<Uint8 *>(&again[0]), 4096);
  EXPECT_EQ(again, whole.substr(0, 4096));
  KSampleStream fresh;
  ASSERT_TRUE(fresh.open(kLoop, frequency, format, channels));
  ASSERT_TRUE(fresh.rewind(frequency, format, channels));
  std::string first(4096, '\0');
  fresh.fill(reinterpret_cast<Uint8 *>(&first[0]), 4096);
  EXPECT_EQ(first, whole.substr(0, 4096));
}

INSTANTIATE_TEST_SUITE_P(DeviceFormats, StreamedLoopTest,
                         ::testing::Values(DeviceFormat{44100, AUDIO_S16LSB, 2},
                                           DeviceFormat{22050, AUDIO_S16LSB, 1}));

class StreamedLoopSoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  testsupport::TempDir dir;
};

TEST_F(StreamedLoopSoundTest, PlaysStopsAndPlaysAgainWithTheFilesLength) {
  KSound sound;
  ASSERT_TRUE(sound.loadStreamedLoop(kLoop.c_str()));
  EXPECT_GT(sound.getDuration(), 8.0);
  EXPECT_FALSE(sound.isPlaying());
  sound.playSample();
  ASSERT_TRUE(sound.isPlaying());
  const int channel = sound.getChannel();
  // Playing again carries on.
  sound.playSample();
  EXPECT_EQ(sound.getChannel(), channel);
  sound.stopSample();
  EXPECT_FALSE(sound.isPlaying());
  sound.playSample();
  EXPECT_TRUE(sound.isPlaying());
}

TEST_F(StreamedLoopSoundTest, FilesThatCannotStreamFallBackOrFailQuietly) {
  // A WAV under the loop's name loads as an ordinary looping sample.
  KSound wav;
  ASSERT_TRUE(wav.loadStreamedLoop((std::string(GAME_ASSETS_DIR) + "sounds/silence.wav").c_str()));
  wav.playSample();
  EXPECT_TRUE(wav.isPlaying());
  wav.stopSample();

  KSound missing;
  EXPECT_FALSE(missing.loadStreamedLoop(dir.file("nothere.ogg").c_str()));
  missing.playSample();
  EXPECT_FALSE(missing.isPlaying());

  // A file cut off half way plays what is there and then starts again;
  // filling never runs past the buffer.
  const std::string bytes = testsupport::readFile(kLoop);
  ASSERT_TRUE(testsupport::writeFile(dir.file("cut.ogg"), bytes.substr(0, bytes.size() / 2)));
  KSampleStream cut;
  if (cut.open(dir.file("cut.ogg"), 44100, AUDIO_S16LSB, 2)) {
    std::vector<Uint8> out(44100 * 4 * 12 + 64, 0xAB);
    cut.fill(out.data(), static_cast<int>(out.size() - 64));
    EXPECT_EQ(out.back(), 0xAB);
  }
  // Garbage after the Ogg mark does not open.
  ASSERT_TRUE(testsupport::writeFile(dir.file("junk.ogg"), "OggS" + std::string(500, '\x7f')));
  KSampleStream junk;
  EXPECT_FALSE(junk.open(dir.file("junk.ogg"), 44100, AUDIO_S16LSB, 2));
  std::vector<Uint8> out(256, 0xAB);
  junk.fill(out.data(), 128);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[200], 0xAB);
}

// A Vorbis sample read again is checked again when its file changed, and
// answers as before when it did not.
TEST_F(StreamedLoopSoundTest, SampleFileReadAgainAnswersForItsCurrentBytes) {
  const std::string loop = testsupport::readFile(kLoop);
  const std::string other = testsupport::readFile(std::string(GAME_ASSETS_DIR) + "sounds/ufo.ogg");
  ASSERT_FALSE(loop.empty());
  ASSERT_FALSE(other.empty());
  const std::string path = dir.file("sample.ogg");
  auto load = [&path](const std::string &bytes, std::vector<std::string> *logged) {
    EXPECT_TRUE(testsupport::writeFile(path, bytes));
    KSound sound;
    LogCapture capture;
    bool loaded = sound.loadSample(path.c_str(), 0, false, 0);
    *logged = capture.lines;
    return loaded ? sound.getDuration() : -1.0;
  };
  std::vector<std::string> logged;
  const double loopSeconds = load(loop, &logged);
  EXPECT_GT(loopSeconds, 8.0);
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(load(loop, &logged), loopSeconds);
  const double otherSeconds = load(other, &logged);
  EXPECT_GT(otherSeconds, 0.0);
  EXPECT_NE(otherSeconds, loopSeconds);
  std::string damaged = loop;
  damaged.replace(loop.size() / 10, 4000, 4000, '\x7f');
  for (const std::string &bytes : {loop.substr(0, 200), damaged}) {
    if (load(bytes, &logged) < 0)
      EXPECT_EQ(logged, std::vector<std::string>{"Fialed to load file " + path});
  }
  EXPECT_EQ(load(loop.substr(0, 200), &logged), -1.0);
  EXPECT_EQ(load(loop, &logged), loopSeconds);
}

// Through SDL's disk driver: at full volume the device plays the decoded
// sample itself, from its first sound on.
TEST(StreamedLoopDeviceTest, TheDeviceWritesTheDecodedLoop) {
  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
  const std::string out = dir.file("device.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
  Mix_Chunk *chunk = Mix_LoadWAV(kLoop.c_str());
  ASSERT_NE(chunk, nullptr) << Mix_GetError();
  const std::string whole(reinterpret_cast<const char *>(chunk->abuf), chunk->alen);
  Mix_FreeChunk(chunk);

  auto size = [&out] {
    std::error_code ec;
    uintmax_t bytes = std::filesystem::file_size(out, ec);
    return ec ? 0 : bytes;
  };
  auto loop = std::make_unique<IntroLoop>(kLoop, 1.0);
  loop->play();
  ASSERT_TRUE(loop->isPlaying());
  // The device plays in real time, and on a busy machine it may write
  // silence before the loop's first sound: wait for 64 KiB of sound after
  // it. Two minutes only bound a hang.
  uintmax_t wanted = 200000;
  for (int i = 0; i < 12000; ++i) {
    if (size() >= wanted) {
      const std::string sofar = testsupport::readFile(out);
      const size_t first = sofar.find_first_not_of('\0');
      if (first != std::string::npos && sofar.size() - first >= 65536)
        break;
      wanted = sofar.size() + 65536;
    }
    SDL_Delay(10);
  }
  loop.reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  const std::string pcm = testsupport::readFile(out);
  ASSERT_GE(pcm.size(), 200000u);
  // Both from their first byte that is not silence.
  const size_t played = pcm.find_first_not_of('\0');
  const size_t decoded = whole.find_first_not_of('\0');
  ASSERT_NE(played, std::string::npos);
  ASSERT_NE(decoded, std::string::npos);
  const size_t length = std::min<size_t>(65536, pcm.size() - played);
  ASSERT_GT(length, 16384u);
  EXPECT_TRUE(pcm.compare(played, length, whole, decoded, length) == 0);
}

} // namespace

#endif
