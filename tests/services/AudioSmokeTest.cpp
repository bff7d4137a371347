// A smoke run through SDL's disk audio driver: what the device writes is
// silent until the intro loop starts and carries its sound afterwards.
#include "services/audio/IntroLoop.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/services/AudioTestSupport.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

uintmax_t fileSize(const std::string &path) {
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// Largest absolute 16-bit sample in bytes [from, to).
int peak(const std::string &pcm, size_t from, size_t to) {
  int best = 0;
  for (size_t at = from; at + 1 < to && at + 1 < pcm.size(); at += 2) {
    auto v = static_cast<int16_t>(static_cast<uint8_t>(pcm[at]) |
                                  (static_cast<uint8_t>(pcm[at + 1]) << 8));
    best = std::max(best, std::abs(static_cast<int>(v)));
  }
  return best;
}

TEST(AudioSmokeTest, DiskDriverRecordsTheIntroLoopOnceItStarts) {
  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
  const std::string loopPath = dir.file("alwaysloop.ogg");
  const std::string out = dir.file("device.raw");
  // The loop's content is a WAV; SDL_mixer goes by the content, not the
  // name.
  ASSERT_TRUE(testsupport::writeFile(loopPath, audiotest::wavBytes(1.0, 8000)));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  // The engine window opens the device with these values.
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();

  auto loop = std::make_unique<IntroLoop>(loopPath, 0.5);
  // The device plays in real time; two minutes only bound a hang.
  for (int i = 0; i < 12000 && fileSize(out) < 16384; ++i)
    SDL_Delay(10);
  const uintmax_t before = fileSize(out);
  loop->play();
  ASSERT_TRUE(loop->isPlaying());
  for (int i = 0; i < 12000 && fileSize(out) < before + 65536; ++i)
    SDL_Delay(10);
  loop.reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);

  const std::string pcm = testsupport::readFile(out);
  ASSERT_GT(before, 0u);
  ASSERT_GE(pcm.size(), before + 65536);
  EXPECT_EQ(peak(pcm, 0, before), 0) << "sound before the loop started";
  const int loud = peak(pcm, before, pcm.size());
  // 8000 at half volume (64 of 128).
  EXPECT_GT(loud, 3000);
  EXPECT_LT(loud, 5000);
}

} // namespace
