// The sounds the build generates beside the game: every effect and loop
// sound that the game window, the goo players and the entity catalogue
// name is listed in "soundeffects.xml"; every file decodes through the real
// SDL_mixer (dummy audio driver) and is heard; the level music lasts four
// minutes or more without coming round to the same music, loops join
// without a step, the sounds a repeated event
// plays come in several samples; the audio services read the whole folder
// without a missing or broken file.
#include "engine/sdl/KSound.h"
#include "gui/data/XmlDocument.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/LoopSound.h"
#include "services/audio/MusicSystem.h"
#include "services/audio/SoundEffect.h"
#include "services/audio/SoundEffectSystem.h"
#include "services/audio/SoundSample.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/services/AudioTestSupport.h"
#include "tests/services/MusicLikeness.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#if defined(GAME_ASSETS_DIR)

namespace {

const std::string kSounds = std::string(GAME_ASSETS_DIR) + "sounds/";

// The effects the game window marks needed, in its order: the goo players'
// sets, the victory window's click, the clock, buzzer and puff, the big
// footsteps and the ballista's hit.
const char *const kGameWindowEffects[] = {
    "goohurt1",    "goohurt2", "goodie1", "goodie2", "gooyumyum1", "gooyumyum2", "goovictory1",
    "goovictory2", "click",    "clock",   "buzz",    "puff",       "bigstepa",   "ballistahit"};

// Every effect the entity catalogue names: eaten, explosion and shot
// sounds of the creatures and vehicles, then the props' eaten sounds.
const char *const kCatalogueEffects[] = {
    "bambiraptor",    "brain",          "cat",          "cow",
    "crunch",         "death",          "dinobigcarna", "dinobigherba",
    "dinosmallcarna", "dinosmallherba", "dog",          "electric",
    "frog",           "glass",          "goodie1",      "hippo",
    "horse",          "ladydeath",      "lion",         "metalcrunch",
    "microscope",     "mouse",          "plasticlarge", "rip",
    "sizzle",         "smallsquish",    "snake",        "stonea",
    "tinysquish",     "woodlarge",      "explosion",    "ballistahit",
    "boltshoot",      "laser",          "bigstepa",     "bone",
    "bread",          "caliper",        "chalk",        "clay",
    "drip",           "goblet",         "hotplate",     "oyster",
    "paper",          "plastic",        "salt",         "stonesmalla",
    "sword",          "tree",           "woodsmall"};

const char *const kCatalogueLoops[] = {"hovercar", "tanktreads", "ufo", "vacuum"};

// The level music (no track "c") and the menu loop.
const char *const kMusicFiles[] = {"a.ogg", "b.ogg", "d.ogg", "e.ogg", "f.ogg", "g.ogg"};
// The likeness (1 for the same notes) from which two stretches of a track
// sound like one played again.
const double kSameStretch = 0.7;

struct Listing {
  std::map<std::string, std::vector<std::string>> effects; // name -> sample files
  std::map<std::string, std::string> loops;                // name -> file
};

Listing readListing() {
  Listing out;
  XmlDocument doc;
  EXPECT_TRUE(doc.loadFile(kSounds + "soundeffects.xml"));
  XmlElement root = doc.getRootElement();
  if (!root.isValid())
    return out;
  for (XmlElement e = root.nextChild(); e.isValid(); e = root.nextChild()) {
    std::string name, file;
    if (e.getName() == "sound" && !e.getStringAttribute("name", &name)) {
      auto &files = out.effects[name];
      for (XmlElement s = e.nextChildNamed("sample"); s.isValid(); s = e.nextChildNamed("sample"))
        if (!s.getStringAttribute("filename", &file))
          files.push_back(file);
    } else if (e.getName() == "loopsound" && !e.getStringAttribute("name", &name) &&
               !e.getStringAttribute("filename", &file)) {
      out.loops[name] = file;
    }
  }
  return out;
}

// The file a sample name stands for, as the services look it up: the
// ".wav" first, then the ".ogg"; empty when neither exists.
std::string sampleFile(const std::string &name) {
  for (const char *extension : {".wav", ".ogg"})
    if (std::filesystem::exists(kSounds + name + extension))
      return name + extension;
  return "";
}

// The real SDL_mixer on the dummy audio driver, opened as the engine
// window opens it.
class GeneratedSoundsTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0); // the test environment sets it already
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  struct Decoded {
    bool ok = false;
    double seconds = 0;
    int peak = 0;          // largest 16-bit sample
    std::vector<int> left; // the left channel's samples
  };
  // Decodes a whole file as the mixer's samples (WAV and Ogg alike).
  static Decoded decode(const std::string &file) {
    Decoded d;
    Mix_Chunk *chunk = Mix_LoadWAV((kSounds + file).c_str());
    if (!chunk)
      return d;
    d.ok = true;
    const auto *pcm = reinterpret_cast<const int16_t *>(chunk->abuf);
    const size_t count = chunk->alen / 2;
    for (size_t i = 0; i < count; ++i)
      d.peak = std::max(d.peak, std::abs(int(pcm[i])));
    for (size_t i = 0; i + 1 < count; i += 2)
      d.left.push_back(pcm[i]);
    d.seconds = count / 2.0 / 44100.0; // stereo
    Mix_FreeChunk(chunk);
    return d;
  }
  UserFolderSandbox sandbox;
};

TEST_F(GeneratedSoundsTest, EveryEffectAndLoopTheGameNamesIsListedWithSamples) {
  const Listing listing = readListing();
  for (const char *name : kGameWindowEffects)
    EXPECT_TRUE(listing.effects.count(name)) << name;
  for (const char *name : kCatalogueEffects)
    EXPECT_TRUE(listing.effects.count(name)) << name;
  for (const char *name : kCatalogueLoops)
    EXPECT_TRUE(listing.loops.count(name)) << name;
  for (const auto &effect : listing.effects) {
    EXPECT_FALSE(effect.second.empty()) << effect.first;
    for (const std::string &file : effect.second)
      EXPECT_NE(sampleFile(file), "") << effect.first << ": no file " << file;
  }
  for (const auto &loop : listing.loops)
    EXPECT_NE(sampleFile(loop.second), "") << loop.first << ": no file " << loop.second;
}

TEST_F(GeneratedSoundsTest, EverySampleDecodesIsHeardAndSoundsUnlikeTheOthers) {
  const Listing listing = readListing();
  std::vector<std::string> files;
  for (const auto &effect : listing.effects)
    for (const std::string &name : effect.second)
      files.push_back(sampleFile(name));
  for (const auto &loop : listing.loops)
    files.push_back(sampleFile(loop.second));
  ASSERT_GT(files.size(), 60u);
  std::map<std::string, std::string> byBytes;
  for (const std::string &file : files) {
    if (file.empty())
      continue; // reported by the listing test
    const Decoded d = decode(file);
    ASSERT_TRUE(d.ok) << file << ": " << Mix_GetError();
    // Levelled by loudness: a squish is far quieter than a blast.
    EXPECT_GT(d.peak, 1500) << file << " is too quiet";
    EXPECT_GT(d.seconds, 0.02) << file;
    EXPECT_LT(d.seconds, 3.0) << file;
    const std::string bytes = testsupport::readFile(kSounds + file);
    auto same = byBytes.emplace(bytes, file);
    EXPECT_TRUE(same.second) << file << " is the same as " << same.first->second;
  }
  const Decoded silence = decode("silence.wav");
  ASSERT_TRUE(silence.ok);
  EXPECT_EQ(silence.peak, 0);
  EXPECT_GT(silence.seconds, 0.0);
}

TEST_F(GeneratedSoundsTest, MusicTracksAndTheMenuLoopPlayAsMusicAndAreHeard) {
  std::vector<std::string> files(std::begin(kMusicFiles), std::end(kMusicFiles));
  files.push_back("alwaysloop.ogg");
  std::set<std::string> distinct;
  for (const std::string &file : files) {
    Mix_Music *music = Mix_LoadMUS((kSounds + file).c_str());
    EXPECT_NE(music, nullptr) << file << ": " << Mix_GetError();
    if (music)
      Mix_FreeMusic(music);
    const Decoded d = decode(file);
    ASSERT_TRUE(d.ok) << file;
    EXPECT_GT(d.peak, 8000) << file;
    EXPECT_GT(d.seconds, file == "alwaysloop.ogg" ? 20.0 : 60.0) << file;
    EXPECT_LT(d.seconds, 360.0) << file;
    distinct.insert(testsupport::readFile(kSounds + file));
  }
  EXPECT_EQ(distinct.size(), files.size());
  EXPECT_FALSE(std::filesystem::exists(kSounds + "c.ogg"));
}

// A level plays its era's track over and over: it lasts four minutes or
// more, and no 20 s of it sound again later, whether copied, on another
// voice or in another key. A WAV of each track's biggest changes, a few
// seconds either side, is left in the test output for a person to hear.
TEST_F(GeneratedSoundsTest, LevelMusicRunsFourMinutesWithoutAStretchComingAgain) {
  for (const char *file : kMusicFiles) {
    const Decoded d = decode(file);
    ASSERT_TRUE(d.ok) << file;
    EXPECT_GE(d.seconds, 240.0) << file;
    std::vector<float> samples(d.left.size());
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = float(d.left[i]) / 32768.0f;
    const std::vector<musictest::NoteFrame> frames = musictest::noteFrames(samples, 44100);
    const musictest::Likeness alike = musictest::mostAlikeStretches(frames, 20.0);
    EXPECT_LT(alike.score, kSameStretch)
        << file << ": the 20 s from " << alike.first << " s sound again from " << alike.second
        << " s, " << alike.semitones << " semitones up (likeness " << alike.score << ")";
    std::string pcm;
    auto put = [&](int v) {
      const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
      for (int channel = 0; channel < 2; ++channel) {
        pcm += static_cast<char>(u & 0xff);
        pcm += static_cast<char>(u >> 8);
      }
    };
    for (double at : musictest::biggestChanges(frames, 8.0, 30.0, 5)) {
      const size_t from = size_t(std::max(0.0, at - 5.0) * 44100);
      const size_t to = std::min(d.left.size(), size_t((at + 5.0) * 44100));
      for (size_t i = from; i < to; ++i)
        put(d.left[i]);
      for (int i = 0; i < 44100 / 2; ++i)
        put(0);
    }
    testsupport::writeFile(
        testsupport::outputPath(std::string("music_changes_") + std::string(file, 1) + ".wav"),
        audiotest::wavOf(pcm));
  }
}

// A loop plays its samples over and over: the step from its last sample to
// its first must be no bigger than the steps inside it, or it clicks at
// every turn.
TEST_F(GeneratedSoundsTest, LoopsJoinWithoutAStep) {
  const Listing listing = readListing();
  std::vector<std::string> files;
  for (const auto &loop : listing.loops)
    files.push_back(sampleFile(loop.second));
  files.push_back("alwaysloop.ogg");
  for (const std::string &file : files) {
    const Decoded d = decode(file);
    ASSERT_TRUE(d.ok) << file;
    ASSERT_GT(d.left.size(), 1000u) << file;
    const std::vector<int> &x = d.left;
    std::vector<int> steps;
    for (size_t i = 0; i + 1 < x.size(); ++i)
      steps.push_back(std::abs(x[i + 1] - x[i]));
    std::sort(steps.begin(), steps.end());
    const int usual = steps[steps.size() * 999 / 1000];
    const int join = std::abs(x.front() - x.back());
    EXPECT_LE(join, usual + 30) << file << ": a step of " << join
                                << " where the loop turns; 99.9% of its steps are at most "
                                << usual;
  }
}

// The sounds a repeated event plays come in several samples, short, so
// they do not grate when they come again and again.
TEST_F(GeneratedSoundsTest, RepeatedEventsHaveSeveralShortSamples) {
  const Listing listing = readListing();
  struct Case {
    const char *effect;
    size_t samples;
    double longest; // seconds
  };
  const Case cases[] = {{"goohurt1", 3, 0.2},   {"goohurt2", 3, 0.2},   {"gooyumyum1", 3, 0.6},
                        {"gooyumyum2", 3, 0.7}, {"tinysquish", 2, 0.2}, {"smallsquish", 2, 0.3},
                        {"crunch", 2, 0.4},     {"bigstepa", 2, 0.5}};
  for (const Case &c : cases) {
    auto found = listing.effects.find(c.effect);
    ASSERT_NE(found, listing.effects.end()) << c.effect;
    EXPECT_GE(found->second.size(), c.samples) << c.effect;
    for (const std::string &name : found->second) {
      const Decoded d = decode(sampleFile(name));
      ASSERT_TRUE(d.ok) << name;
      EXPECT_LE(d.seconds, c.longest) << name;
    }
  }
}

TEST_F(GeneratedSoundsTest, TheAudioServicesLoadEveryGeneratedFile) {
  const Listing listing = readListing();
  LogCapture log;
  {
    SoundEffectSystem system(kSounds, 1.0);
    system.readSoundEffects();
    EXPECT_EQ(system.getEffectCount(), listing.effects.size());
    EXPECT_EQ(system.getLoopSoundCount(), listing.loops.size());
    auto loadedOwnFile = [](KSound *sound, const std::string &what) {
      const std::string path = sound->getName();
      EXPECT_EQ(path.find("silence.wav"), std::string::npos) << what << " fell back to silence";
      EXPECT_GT(sound->getDuration(), 0.0) << what;
    };
    for (const auto &entry : listing.effects) {
      SoundEffect *effect = system.getEffect(entry.first);
      ASSERT_NE(effect, nullptr) << entry.first;
      ASSERT_EQ(effect->getSampleCount(), int(entry.second.size())) << entry.first;
      for (int i = 0; i < effect->getSampleCount(); ++i)
        loadedOwnFile(effect->getSample(i)->getSound(), entry.first);
    }
    for (const auto &entry : listing.loops) {
      LoopSound *loop = system.getLoopSound(entry.first);
      ASSERT_NE(loop, nullptr) << entry.first;
      EXPECT_GE(loop->getChannelCount(), 1) << entry.first;
      for (int c = 0; c < loop->getChannelCount(); ++c)
        loadedOwnFile(loop->getChannel(c)->sound.get(), entry.first);
    }
    IntroLoop intro(kSounds + "alwaysloop.ogg", 0.5);
    MusicSystem music(kSounds, 0.5);
    for (int track = 0; track < MusicSystem::kTracks; ++track) {
      KSound stream;
      EXPECT_TRUE(stream.selectMusic((kSounds + kMusicFiles[track]).c_str())) << kMusicFiles[track];
    }
  }
  for (const std::string &line : log.lines)
    ADD_FAILURE() << "logged: " << line;
}

} // namespace

#endif
