// What a player hears in a level: the game runs through its front end into
// the first level with SDL's disk audio driver, which writes the mixed
// output (16-bit stereo at 44.1 kHz) to a file. The level's music is
// recorded alone, then effects one by one with the music muted, then a
// blast over the music. Music plays, every effect sits within a band of
// the music's loudness (a squish well under a blast, the goo's hurt sound
// under the music) and no sample clips. The recording is saved as a WAV in
// the test output for a person to listen to. The device runs in real time
// whatever the machine's speed: each stretch waits for its amount of sound
// in the file, and ticks only bound a hang.
#include <gtest/gtest.h>

#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/levelselect/LevelSelectEntry.h"
#include "gui/widgets/TextButton.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/audio/SoundEffect.h"
#include "services/audio/SoundEffectSystem.h"
#include "services/audio/SoundSample.h"
#include "engine/sdl/KSound.h"
#include "services/options/Options.h"
#include "screens/game/GameWindow.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/services/AudioTestSupport.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gameroad;

LevelSelect *levelSelect() { return dynamic_cast<LevelSelect *>(GameRun::window("levelselect")); }

HGUI::Window *levelButton(const std::string &id) {
  if (LevelSelect *select = levelSelect())
    for (const auto &entry : select->getEntries())
      if (entry->levelId == id)
        return entry->button;
  return nullptr;
}

const double kBytesPerSecond = 44100.0 * 4; // 16-bit stereo

uintmax_t recorded(const std::string &path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// Ticks until the device has written that much more sound after the mark;
// each tick gives the device a few milliseconds, and the ticks only bound
// a hang (a minute of waiting at the least).
void waitForSound(GameRun &run, const std::string &path, std::shared_ptr<uintmax_t> mark,
                  double seconds) {
  const auto bytes = uintmax_t(seconds * kBytesPerSecond);
  run.waitFor(
      std::to_string(seconds) + " s of sound",
      [path, mark, bytes] {
        SDL_Delay(5);
        return recorded(path) >= *mark + bytes;
      },
      12000);
}

std::shared_ptr<uintmax_t> markHere(GameRun &run, const std::string &path,
                                    const std::string &what) {
  auto mark = std::make_shared<uintmax_t>(0);
  run.act("mark " + what, [path, mark] { *mark = recorded(path); });
  return mark;
}

struct Pcm {
  std::vector<int16_t> samples; // left, right, left, ...
  size_t frameAt(uintmax_t byte) const {
    return std::min<size_t>(size_t(byte / 4), samples.size() / 2);
  }
};

Pcm readPcm(const std::string &path) {
  const std::string bytes = testsupport::readFile(path);
  Pcm pcm;
  pcm.samples.resize(bytes.size() / 2);
  for (size_t i = 0; i < pcm.samples.size(); ++i)
    pcm.samples[i] = int16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
  return pcm;
}

double toDb(double rms) { return rms > 0 ? 20 * std::log10(rms / 32768.0) : -120; }

// RMS of both channels over frames [from, to), in dBFS.
double rmsDb(const Pcm &pcm, size_t from, size_t to) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = from; f < to && 2 * f + 1 < pcm.samples.size(); ++f, n += 2)
    sum += double(pcm.samples[2 * f]) * pcm.samples[2 * f] +
           double(pcm.samples[2 * f + 1]) * pcm.samples[2 * f + 1];
  return n ? toDb(std::sqrt(sum / double(n))) : -120;
}

// The loudest 50 ms in frames [from, to), as a listener hears a short sound.
double loudestDb(const Pcm &pcm, size_t from, size_t to) {
  const size_t window = 2205;
  double best = -120;
  for (size_t f = from; f + window <= to; f += window / 4)
    best = std::max(best, rmsDb(pcm, f, f + window));
  return best;
}

// The effects played alone: the goo's, the smallest and the largest of the
// catalogue's, and some between.
const char *const kEffects[] = {"goohurt1", "gooyumyum1", "tinysquish", "smallsquish",
                                "crunch",   "bigstepa",   "click",      "glass",
                                "lion",     "explosion",  "goodie1",    "goovictory1"};

class LevelMixTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    oldDriver = driver ? driver : "dummy";
    path = testsupport::outputDir() + "/level_mix.raw";
    std::filesystem::remove(path);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  }
  void TearDown() override {
    setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }
  UserFolderSandbox sandbox;
  std::string oldDriver, path;
};

TEST_F(LevelMixTest, MusicPlaysEffectsSitWithinABandOfItAndNothingClips) {
  GameRun run;
  skipLogos(run);
  playFromMenu(run, 1);
  // The player's road, through the play-level panel, which fades the menu
  // loop out.
  run.waitShown("levelselect");
  run.click("lab2", "levelselect", [] { return levelButton("lab2"); });
  run.waitFor("the play-level panel", [] {
    PlayLevelWindow *panel = levelSelect()->getPlayLevelWindow();
    return panel && panel->isVisible() && !panel->getTransition();
  });
  run.click("play", "levelselect",
            [] { return levelSelect()->getPlayLevelWindow()->getPlayButton(); });
  levelPlays(run, 1, 1500);
  pastTheTip(run);
  run.waitFor("the menu loop has faded out", [] {
    IntroLoop *loop = IntroLoop::peekInstance();
    return !loop || !loop->isPlaying();
  });
  // The sound is written in real time and the game ticks as fast as the
  // machine lets it: held still, the level adds nothing of its own that a
  // busier machine would time differently. Its music plays on.
  run.act("the level held still", [] { gameWindow()->setPaused(true); });

  // The level's music, alone.
  auto settings = std::make_shared<std::pair<double, double>>();
  auto track = std::make_shared<int>(-1);
  run.act("effects muted", [settings] {
    Options *options = Options::getInstance();
    *settings = {options->getMusicVolume(), options->getEffectVolume()};
    options->setEffectVolume(0);
    SoundEffectSystem::getInstance()->setEffectVolume();
  });
  auto musicFrom = markHere(run, path, "music");
  waitForSound(run, path, musicFrom, 12);
  auto musicTo = markHere(run, path, "music's end");

  // Each effect alone, at full play volume under the usual settings.
  run.act("music muted", [settings, track] {
    *track = MusicSystem::getInstance()->getCurrentTrack();
    Options *options = Options::getInstance();
    options->setMusicVolumeValue(0);
    options->setEffectVolume(settings->second);
    MusicSystem::getInstance()->refreshVolume();
    SoundEffectSystem::getInstance()->setEffectVolume();
  });
  waitForSound(run, path, musicTo, 0.5);
  std::map<std::string, std::pair<std::shared_ptr<uintmax_t>, std::shared_ptr<double>>> effects;
  for (const char *name : kEffects) {
    auto start = std::make_shared<uintmax_t>(0);
    auto length = std::make_shared<double>(0);
    effects[name] = {start, length};
    run.act(std::string("play ") + name, [this, name, start, length] {
      SoundEffect *effect = SoundEffectSystem::getInstance()->getEffect(name);
      ASSERT_NE(effect, nullptr) << name;
      for (int i = 0; i < effect->getSampleCount(); ++i)
        *length = std::max(*length, effect->getSample(i)->getSound()->getDuration());
      // Alone: the level may have started the same sound while effects
      // were muted, and a playing sample keeps a new one from starting.
      effect->stop();
      *start = recorded(path);
      effect->play(1.0f, 0.0f);
    });
    run.waitFor(
        std::string(name) + " over",
        [this, start, length] {
          SDL_Delay(5);
          return recorded(path) >= *start + uintmax_t((*length + 0.4) * kBytesPerSecond);
        },
        12000);
  }

  // The loudest things at once over the music.
  run.act("music back", [settings] {
    Options::getInstance()->setMusicVolumeValue(settings->first);
    MusicSystem::getInstance()->refreshVolume();
  });
  auto together = markHere(run, path, "all together");
  run.act("play the loudest together", [] {
    for (const char *name : {"explosion", "lion", "goodie1", "glass"})
      SoundEffectSystem::getInstance()->getEffect(name)->play(1.0f, 0.0f);
  });
  waitForSound(run, path, together, 2.5);
  EXPECT_EQ(run.run(), 0);
  ASSERT_EQ(run.failure(), "");

  const std::string raw = testsupport::readFile(path);
  testsupport::writeFile(testsupport::outputDir() + "/level_mix.wav", audiotest::wavOf(raw));
  const Pcm pcm = readPcm(path);
  ASSERT_GE(pcm.samples.size() / 2, size_t(44100 * 20)) << "too little sound recorded";

  // The first level plays the laboratory's own track.
  EXPECT_EQ(*track, MusicSystem::getSongIndex("sparky"));
  const double music = rmsDb(pcm, pcm.frameAt(*musicFrom), pcm.frameAt(*musicTo));
  EXPECT_GT(music, -40.0) << "no music";
  // Music all the way, no gap of a second.
  for (uintmax_t at = *musicFrom; at + uintmax_t(kBytesPerSecond) <= *musicTo;
       at += uintmax_t(kBytesPerSecond))
    EXPECT_GT(rmsDb(pcm, pcm.frameAt(at), pcm.frameAt(at + uintmax_t(kBytesPerSecond))), -50.0)
        << "silence " << (at - *musicFrom) / kBytesPerSecond << " s into the music";

  std::map<std::string, double> loudness;
  for (const auto &effect : effects) {
    const uintmax_t start = *effect.second.first;
    const uintmax_t end = start + uintmax_t((*effect.second.second + 0.4) * kBytesPerSecond);
    loudness[effect.first] = loudestDb(pcm, pcm.frameAt(start), pcm.frameAt(end));
    EXPECT_GT(loudness[effect.first], music - 15)
        << effect.first << " is lost under the music (" << music << " dBFS)";
    EXPECT_LT(loudness[effect.first], music + 12)
        << effect.first << " drowns the music (" << music << " dBFS)";
    std::printf("%-12s %6.1f dBFS (music %6.1f)\n", effect.first.c_str(), loudness[effect.first],
                music);
  }
  // Loud as what it is: a squish well under a blast, the goo's hurt sound,
  // which every bite repeats, under the music.
  EXPECT_LT(loudness["tinysquish"], loudness["explosion"] - 10);
  EXPECT_LT(loudness["smallsquish"], loudness["explosion"] - 8);
  EXPECT_LT(loudness["click"], loudness["lion"] - 4);
  EXPECT_LT(loudness["goohurt1"], music - 3);

  int clipped = 0;
  for (int16_t v : pcm.samples)
    clipped += v >= 32767 || v <= -32767;
  EXPECT_EQ(clipped, 0) << "samples at full scale";
  EXPECT_GT(loudestDb(pcm, pcm.frameAt(*together), pcm.samples.size() / 2), music);
}

} // namespace
