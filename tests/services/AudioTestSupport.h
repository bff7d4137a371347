#pragma once
// What the audio tests share: a sounds folder of synthesized WAV files, the
// recording fake below KSound, the debug log in a private user folder and a
// hand-driven game clock.
#include "gui/time/EggTimer.h"
#include "gui/time/FrameTimer.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/services/FakeMixer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace audiotest {

// A 16-bit stereo 44.1 kHz PCM WAV file around the given sample bytes.
inline std::string wavOf(const std::string &data) {
  auto put = [](std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  std::string out = "RIFF";
  put(out, 36 + static_cast<uint32_t>(data.size()), 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2); // PCM
  put(out, 2, 2);
  put(out, 44100, 4);
  put(out, 44100 * 4, 4);
  put(out, 4, 2);
  put(out, 16, 2);
  out += "data";
  put(out, static_cast<uint32_t>(data.size()), 4);
  return out + data;
}

// A 16-bit stereo 44.1 kHz PCM WAV of the given length: a square wave of
// the given amplitude (0 gives silence).
inline std::string wavBytes(double seconds, int amplitude = 3000) {
  const uint32_t frames = static_cast<uint32_t>(seconds * 44100);
  std::string data;
  data.reserve(frames * 4);
  for (uint32_t f = 0; f < frames; ++f) {
    const auto v = static_cast<uint16_t>(static_cast<int16_t>((f / 50) % 2 ? amplitude : -amplitude));
    for (int channel = 0; channel < 2; ++channel) {
      data += static_cast<char>(v & 0xff);
      data += static_cast<char>(v >> 8);
    }
  }
  return wavOf(data);
}

class AudioTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_gameStep = 0.016;
    HGUI::EggTimers::destroy();
  }
  void TearDown() override { HGUI::EggTimers::destroy(); }

  // The sounds folder, ending in '/'.
  std::string folder() const { return dir.path() + "/"; }
  void writeSound(const std::string &name, double seconds = 1.0) {
    ASSERT_TRUE(testsupport::writeFile(folder() + name, wavBytes(seconds)));
  }
  void writeFile(const std::string &name, const std::string &text) {
    ASSERT_TRUE(testsupport::writeFile(folder() + name, text));
  }
  // Update ticks of the game clock: the sample timers advance by the step.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i)
      HGUI::EggTimers::getInstance()->tick();
  }
  // Calls of the fake that start with prefix.
  int count(const std::string &prefix) const {
    int n = 0;
    for (const std::string &call : FakeMixer::calls())
      n += call.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
  FakeMixer::Scope mixer;
};

} // namespace audiotest
