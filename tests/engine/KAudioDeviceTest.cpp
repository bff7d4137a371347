// The sound device as the window opens it: a driver or device that cannot
// open hands over to SDL's dummy driver with one log line and nothing from
// the sound libraries on standard error, and samples then load as usual.
#include "engine/sdl/KAudioDevice.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KSound.h"
#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEngine.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A second of 16-bit stereo silence at 44100 Hz.
std::string silentWav() {
  const uint32_t dataBytes = 44100 * 4;
  std::string out = "RIFF";
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out += char((v >> (8 * i)) & 0xff);
  };
  put(36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(44100, 4);
  put(44100 * 4, 4);
  put(4, 2);
  put(16, 2);
  out += "data";
  put(dataBytes, 4);
  return out + std::string(dataBytes, '\0');
}

// Sets or clears an environment variable for the test's life.
class EnvValue {
public:
  EnvValue(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvValue() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

private:
  std::string name_, old_;
  bool had_ = false;
};

TEST(KAudioDeviceTest, ADeviceThatCannotOpenHandsOverToTheDummyDriver) {
  struct Case {
    const char *what;
    const char *driver;
    const char *device;
    const char *reason; // in the one log line; null: no line
  };
  const Case cases[] = {
      {"a driver SDL lacks", "nosuchdriver", nullptr, "nosuchdriver"},
      // ALSA would print its own errors on standard error.
      {"a device ALSA lacks", "alsa", "nosuchdevice", ""},
      {"the dummy driver asked for", "dummy", nullptr, nullptr},
  };
  testsupport::TempDir dir;
  const std::string sample = dir.file("silence.wav");
  ASSERT_TRUE(testsupport::writeFile(sample, silentWav()));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EnvValue driver("SDL_AUDIODRIVER", c.driver);
    EnvValue device("AUDIODEV", c.device);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    std::unique_ptr<KWindowSDL> window(KEngine::createWindow());
    ASSERT_NE(window, nullptr);
    std::string errors;
    {
      LogCapture log;
      StderrCapture stderrText;
      ASSERT_TRUE(window->createGameWindow(64, 48, 32, true, "test"));
      errors = stderrText.text();
      if (c.reason) {
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("dummy driver"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
      } else {
        EXPECT_TRUE(log.lines.empty());
      }
    }
    EXPECT_EQ(errors, "");
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
    {
      // Samples load and play, silently; an open device stays as it is.
      LogCapture log;
      EXPECT_TRUE(KAudioDevice::open());
      KSound sound;
      // Looping, so it is still playing however long this thread waits.
      EXPECT_TRUE(sound.loadSample(sample.c_str(), 0, true, 0));
      sound.playSample();
      EXPECT_TRUE(sound.isPlaying());
      sound.stopSample();
      EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    }
    window.reset();
    KMain::shutDownSdl();
  }
}

} // namespace
