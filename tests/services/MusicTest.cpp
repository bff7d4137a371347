// The level music and the intro loop over the recording fake below KSound,
// on a hand-driven game clock: choosing songs, moving on when a track ends,
// fades, volumes and missing files.
#include "engine/platform/KRandom.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/options/Options.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/services/AudioTestSupport.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using audiotest::AudioTest;

namespace {

// The engine counts volume from 0 to 100 and the mixer from 0 to 128, with the fraction cut off:
// 55 gives 70.4, so 70, and 100 gives 128. Expected values go through here so that they are cut
// the same way.
int mixerVolume(int engineVolume) { return static_cast<int>(engineVolume / 100.0f * 128); }

// Music stays preloaded for the whole process, keyed by its path, so every
// test of the process shares one folder of the six tracks.
const std::string &trackFolder() {
  // Static, so the folder lasts beyond the fixture that first asks for it; a folder per test would
  // leave the preloaded paths pointing at deleted files.
  static testsupport::TempDir dir;
  static bool written = false;
  if (!written) {
    // The letters skip "c", so a track's number does not follow from its letter: track 2 is d.ogg.
    for (const char *name : {"a.ogg", "b.ogg", "d.ogg", "e.ogg", "f.ogg", "g.ogg"})
      testsupport::writeFile(dir.file(name), audiotest::wavBytes(0.01));
    written = true;
  }
  // The slash belongs to the value, since a track's path is this text with the file name put
  // straight after it.
  static const std::string folder = dir.path() + "/";
  return folder;
}

class MusicTest : public AudioTest {
protected:
  // The fixed seed makes the random song choices the same on every run. The calls are cleared
  // last, so that counts in the tests start after construction.
  void SetUp() override {
    AudioTest::SetUp();
    KRandom::seed(11);
    music = std::make_unique<MusicSystem>(trackFolder(), 0.55);
    FakeMixer::clearCalls();
  }
  // Each step is 16 ms of game time. The fade tests count these steps, so changing the length
  // shifts the update at which their fades end.
  void update(int n = 1) {
    for (int i = 0; i < n; ++i)
      music->update(0.016);
  }
  // Lets the playing track end and runs one update.
  std::string nextAfterEnd() {
    // The fake's music plays on until it is told to finish, so a track's end comes exactly here,
    // and the single update after it has to notice that and pick the next.
    FakeMixer::finishMusic();
    update();
    return MusicSystem::getSongName(music->getCurrentTrack());
  }
  // Replaces the list instead of adding to it. A misspelt name becomes -1, which is refused, so it
  // would silently shorten the list.
  void allow(std::initializer_list<const char *> songs) {
    music->clearAllowedSongs();
    for (const char *song : songs)
      music->addAllowedSong(MusicSystem::getSongIndex(song));
  }
  std::unique_ptr<MusicSystem> music;
};

TEST_F(MusicTest, SongNamesMatchExactly) {
  EXPECT_EQ(MusicSystem::getSongIndex("redcat"), 0);
  EXPECT_EQ(MusicSystem::getSongIndex("muito"), 5);
  EXPECT_EQ(MusicSystem::getSongIndex("2oclock"), 3);
  EXPECT_EQ(MusicSystem::getSongIndex("RedCat"), -1);
  EXPECT_EQ(MusicSystem::getSongIndex("redcat "), -1);
  EXPECT_EQ(MusicSystem::getSongIndex(""), -1);
  EXPECT_EQ(MusicSystem::getSongName(4), "boulangerie");
  EXPECT_EQ(MusicSystem::getSongName(6), "none");
  EXPECT_EQ(MusicSystem::getSongName(-1), "none");
  EXPECT_EQ(music->getTrack(2).path, trackFolder() + "d.ogg");
}

// Refused numbers leave the list and the mixer untouched, while a valid track added twice is kept
// twice.
TEST_F(MusicTest, TrackNumbersOutsideTheSixAreRefused) {
  for (int track : {-1, 6, 1000})
    music->addAllowedSong(track);
  EXPECT_TRUE(music->getAllowedSongs().empty());
  music->addAllowedSong(2);
  music->addAllowedSong(2);
  EXPECT_EQ(music->getAllowedSongs(), (std::vector<int>{2, 2}));
  music->startTrack(6, false);
  music->startTrack(-1, false);
  EXPECT_FALSE(music->hasSound());
  EXPECT_EQ(count("music play"), 0);
}

// Each half lacks one of the two conditions for a start: first a song is allowed but the system is
// inactive, then it is active with an empty list.
TEST_F(MusicTest, NothingStartsWithoutAllowedSongsOrWhileInactive) {
  allow({"redcat"});
  update(3);
  EXPECT_EQ(count("music play"), 0);
  music->clearAllowedSongs();
  music->setActive(true);
  update(3);
  EXPECT_FALSE(music->hasSound());
  EXPECT_EQ(count("music play"), 0);
}

// The track starts before its volume is set, and loops=1 plays it once, which is what lets a next
// song follow. Starting uses up the force flag. The position is 2 although the list has one entry,
// so it is the track's number and not its place in the list.
TEST_F(MusicTest, TheFirstUpdateWhileActiveStartsAnAllowedTrackOnce) {
  allow({"sparky"});
  music->setActive(true);
  music->setForceNewSong(true);
  update();
  EXPECT_EQ(FakeMixer::calls(),
            (std::vector<std::string>{"music play d.ogg loops=1",
                                      "music volume " + std::to_string(mixerVolume(55))}));
  EXPECT_FALSE(music->isForceNewSong());
  update(10);
  EXPECT_EQ(count("music play"), 1);
  EXPECT_EQ(music->getCurrentPosition(), 2);
  EXPECT_EQ(music->getLastPosition(), 2);
}

// With a single entry there is no other song to move to, so turning the repeat flag off must not
// lead to silence.
TEST_F(MusicTest, OneAllowedSongIsReplayedWhateverTheRepeatFlag) {
  for (bool repeat : {false, true}) {
    SCOPED_TRACE(repeat);
    allow({"meditation"});
    music->setRepeatSameSong(repeat);
    music->setActive(true);
    update();
    EXPECT_EQ(nextAfterEnd(), "meditation");
    EXPECT_EQ(nextAfterEnd(), "meditation");
    EXPECT_TRUE(FakeMixer::isMusicPlaying());
  }
}

// The same track returns only with repeat on and force off; force outweighs repeat. Starting from
// track 0 with two songs allowed leaves "sparky" as the one possible other, so the result does not
// hang on the random numbers.
TEST_F(MusicTest, AfterATrackEndsTheNextIsAnotherAllowedOne) {
  struct Case {
    bool repeat, force;
    bool same;
  };
  for (const Case &c : {Case{false, false, false}, Case{false, true, false},
                        Case{true, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "repeat " << c.repeat << " force " << c.force);
    allow({"redcat", "sparky"});
    music->startTrack(0, false);
    music->setRepeatSameSong(c.repeat);
    music->setForceNewSong(c.force);
    music->setActive(true);
    update();
    EXPECT_EQ(nextAfterEnd(), c.same ? "redcat" : "sparky");
    EXPECT_FALSE(music->isForceNewSong());
    // Drops the track just chosen, so that the next case starts with nothing playing.
    FakeMixer::finishMusic();
    music->fadeOut(0);
  }
}

// With two candidates left, 300 draws make it practically impossible that one never turns up, so
// the exact set can be compared. An empty list gives -1.
TEST_F(MusicTest, ChooseSongNeverRepeatsTheCurrentTrackWhenAnotherIsAllowed) {
  allow({"redcat", "sparky", "muito"});
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    int chosen = music->chooseSong(2);
    EXPECT_NE(chosen, 2);
    seen.insert(chosen);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 5}));
  // A track that is not allowed, or no track, allows any.
  seen.clear();
  for (int i = 0; i < 300; ++i) {
    seen.insert(music->chooseSong(4));
    seen.insert(music->chooseSong(-1));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 2, 5}));
  music->clearAllowedSongs();
  EXPECT_EQ(music->chooseSong(-1), -1);
}

// A free choice between two tracks would repeat the last one about half the time, so ten rounds
// passing by luck is a chance of 1 in 1024.
TEST_F(MusicTest, ARestartAfterAFadeBeginsWithAnotherTrackThanTheLast) {
  allow({"redcat", "sparky"});
  for (int round = 0; round < 10; ++round) {
    music->setForceNewSong(true);
    music->setActive(true);
    update();
    int played = music->getCurrentTrack();
    music->fadeOut(0.1);
    // Inactive before the fade ends, or the update that ends it would start the next track at
    // once. Seven updates make 0.112 s, just past the 0.1 s fade; six would make only 0.096 s.
    music->setActive(false);
    update(7);
    ASSERT_FALSE(music->hasSound());
    music->setActive(true);
    update();
    EXPECT_NE(music->getCurrentTrack(), played);
    music->setActive(false);
    music->fadeOut(0);
  }
}

// After one update the volume is floor(0.984 x 55 + 0.5) = 54, which the mixer gets as 69 instead
// of 70. A fade of zero seconds needs no update at all: the track is gone when the call returns.
TEST_F(MusicTest, AFadeOutLowersTheVolumeAndDropsTheTrackWhenDone) {
  allow({"redcat"});
  music->setActive(true);
  update();
  music->setActive(false);
  music->fadeOut(1.0);
  update();
  EXPECT_EQ(FakeMixer::musicVolume(),
            mixerVolume(static_cast<int>(std::floor((1.0 - 0.016) * 55 + 0.5))));
  // 62 x 0.016 s is still below one second; the 63rd update ends it.
  update(61);
  EXPECT_TRUE(music->hasSound());
  EXPECT_TRUE(FakeMixer::isMusicPlaying());
  update();
  EXPECT_FALSE(music->hasSound());
  EXPECT_FALSE(FakeMixer::isMusicPlaying());
  EXPECT_FALSE(music->isFading());

  music->setActive(true);
  update();
  ASSERT_TRUE(FakeMixer::isMusicPlaying());
  music->fadeOut(0);
  EXPECT_FALSE(music->hasSound());
  EXPECT_FALSE(FakeMixer::isMusicPlaying());
}

// Three updates make 0.048 s, still short of 0.05 s; the fourth ends the fade and starts the other
// track in one go. That track must come in at full volume, not at the faded one.
TEST_F(MusicTest, WhileActiveTheUpdateThatEndsAFadeStartsTheNextTrack) {
  allow({"redcat", "muito"});
  music->setActive(true);
  update();
  int first = music->getCurrentTrack();
  music->fadeOut(0.05);
  update(3);
  EXPECT_TRUE(music->hasSound());
  EXPECT_EQ(count("music play"), 1);
  update();
  EXPECT_EQ(count("music play"), 2);
  EXPECT_NE(music->getCurrentTrack(), first);
  EXPECT_EQ(FakeMixer::musicVolume(), mixerVolume(55));
}

TEST_F(MusicTest, VolumeFollowsTheSettingAtRefresh) {
  allow({"redcat"});
  music->setActive(true);
  update();
  EXPECT_EQ(FakeMixer::musicVolume(), mixerVolume(55));
  // Only stored for now: the playing track stays at 70, and the one started after it gets 25.
  music->setVolume(0.2);
  EXPECT_EQ(FakeMixer::musicVolume(), mixerVolume(55));
  // The next track takes the new volume.
  EXPECT_EQ(nextAfterEnd(), "redcat");
  EXPECT_EQ(FakeMixer::musicVolume(), mixerVolume(20));
}

// The track and the loop each hold their own volume, so both have to be refreshed after the
// setting changes: 0.3 becomes 30, and 38 at the mixer.
TEST_F(MusicTest, RefreshTakesTheMusicVolumeSettingForTheTrackAndTheLoop) {
  writeSound("alwaysloop.ogg");
  IntroLoop loop(folder() + "alwaysloop.ogg", 0.55);
  loop.play();
  allow({"redcat"});
  music->setActive(true);
  update();
  Options::getInstance()->setMusicVolumeValue(0.3);
  music->refreshVolume();
  loop.refreshVolume();
  EXPECT_EQ(FakeMixer::musicVolume(), mixerVolume(30));
  EXPECT_EQ(FakeMixer::volume(FakeMixer::channelsPlaying("alwaysloop.ogg").at(0)), mixerVolume(30));
  // Settings beyond 0..1 reach the engine clamped.
  Options::getInstance()->setMusicVolumeValue(2.5);
  music->refreshVolume();
  EXPECT_EQ(FakeMixer::musicVolume(), 128);
  // Options is shared by the whole process, so the 2.5 must not stay behind in it.
  Options::destroyInstance();
}

// The missing track stays on the list and is the only choice for 30 updates, so a report at each
// attempt would show up as more than one line.
TEST_F(MusicTest, AMissingTrackIsReportedOnceAndSkipped) {
  testsupport::TempDir partial;
  // Only "sparky" is there.
  ASSERT_TRUE(testsupport::writeFile(partial.file("d.ogg"), audiotest::wavBytes(0.01)));
  LogCapture log;
  MusicSystem sparse(partial.path() + "/", 0.55);
  sparse.addAllowedSong(0);
  sparse.setActive(true);
  for (int i = 0; i < 30; ++i)
    sparse.update(0.016);
  int reports = 0;
  for (const std::string &line : log.lines)
    reports +=
        line.find("a.ogg") != std::string::npos && line.find("preloaded") != std::string::npos;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(count("music play"), 0);

  // Both tracks are allowed now, and within two updates the one that exists has to be playing.
  sparse.addAllowedSong(2);
  sparse.update(0.016);
  sparse.update(0.016);
  EXPECT_EQ(FakeMixer::music(), "d.ogg");
  EXPECT_TRUE(FakeMixer::isMusicPlaying());
}

// --- the intro loop ------------------------------------------------------------

class IntroLoopTest : public AudioTest {
protected:
  // The sound file is written before the loop that names it is built; the calls are cleared
  // afterwards, as for the level music.
  void SetUp() override {
    AudioTest::SetUp();
    writeSound("alwaysloop.ogg");
    loop = std::make_unique<IntroLoop>(folder() + "alwaysloop.ogg", 0.55);
    FakeMixer::clearCalls();
  }
  // Gives -1 for two channels as well as for none, so a loop accidentally started twice fails the
  // tests just as silence does.
  int channel() const {
    std::vector<int> c = FakeMixer::channelsPlaying("alwaysloop.ogg");
    return c.size() == 1 ? c[0] : -1;
  }
  std::unique_ptr<IntroLoop> loop;
};

// Loops of -1 repeat without end, unlike the level tracks. The second play() must neither start
// another copy nor halt the first.
TEST_F(IntroLoopTest, PlayLoopsAtTheMusicVolumeAndDoesNotRestart) {
  loop->play();
  ASSERT_GE(channel(), 0);
  EXPECT_EQ(FakeMixer::loops(channel()), -1);
  EXPECT_EQ(FakeMixer::volume(channel()), mixerVolume(55));
  loop->play();
  EXPECT_EQ(count("play"), 1);
  EXPECT_EQ(count("halt"), 0);
}

TEST_F(IntroLoopTest, FadeInRisesFromSilenceWithoutRestartingAPlayingLoop) {
  loop->play();
  loop->fadeIn(0.16);
  EXPECT_EQ(FakeMixer::volume(channel()), 0);
  EXPECT_TRUE(loop->isFadingIn());
  loop->update(0.08);
  EXPECT_EQ(FakeMixer::volume(channel()), mixerVolume(28)); // floor(0.5 x 55 + 0.5)
  // The elapsed time now equals the fade's length, which already counts as finished.
  loop->update(0.08);
  EXPECT_FALSE(loop->isFadingIn());
  EXPECT_EQ(FakeMixer::volume(channel()), mixerVolume(55));
  EXPECT_EQ(count("play"), 1);
  EXPECT_EQ(count("halt"), 0);
}

TEST_F(IntroLoopTest, FadeOutSinksToSilenceThenHalts) {
  loop->play();
  // Kept from before the fade, since channel() no longer finds the loop once it has halted.
  int c = channel();
  loop->fadeOut(0.1);
  loop->update(0.05);
  EXPECT_EQ(FakeMixer::volume(c), mixerVolume(28));
  EXPECT_TRUE(FakeMixer::isPlaying(c));
  loop->update(0.05);
  EXPECT_FALSE(loop->isFadingOut());
  EXPECT_FALSE(FakeMixer::isPlaying(c));
  // Fading in again starts the loop anew.
  loop->fadeIn(0.1);
  EXPECT_GE(channel(), 0);
  // Fading out wins over a running fade-in; zero seconds halts at once.
  loop->fadeOut(1.0);
  EXPECT_FALSE(loop->isFadingIn());
  loop->fadeOut(0);
  EXPECT_EQ(channel(), -1);
  EXPECT_FALSE(loop->isFadingOut());
  loop->fadeIn(0);
  EXPECT_EQ(FakeMixer::volume(channel()), mixerVolume(55));
}

// Every call has to be harmless without a sound, and the failure is looked for in the log file.
TEST_F(IntroLoopTest, AMissingLoopIsLoggedAndStaysSilent) {
  IntroLoop missing(folder() + "nothere.ogg", 0.55);
  missing.play();
  missing.fadeIn(1.0);
  missing.update(0.5);
  missing.fadeOut(0);
  EXPECT_FALSE(missing.isPlaying());
  EXPECT_NE(sandbox.debugLog().find("intro loop failed to load\n"), std::string::npos);
}

} // namespace
