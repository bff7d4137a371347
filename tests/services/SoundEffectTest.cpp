// Sound effects and loop sounds over the recording fake below KSound: the
// file, the play rules (volume floor, repeat suppression, replacing the
// quietest), engine volumes, sample timers on the game clock, loop-channel
// borrowing and the "silence.wav" fallback.
#include "engine/platform/KRandom.h"
#include "engine/sdl/KSampleFile.h"
#include "engine/sdl/KSound.h"
#include "engine/src/generic/KWorkerPool.h"
#include "gui/data/XmlDocument.h"
#include "services/audio/LoopSound.h"
#include "services/audio/SoundEffect.h"
#include "services/audio/SoundEffectSystem.h"
#include "services/audio/SoundSample.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/services/AudioTestSupport.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using audiotest::AudioTest;

namespace {

// SDL_mixer's volume for an engine volume of 0..100.
int mixerVolume(int engineVolume) { return static_cast<int>(engineVolume / 100.0f * 128); }

class SoundEffectTest : public AudioTest {
protected:
  void SetUp() override {
    AudioTest::SetUp();
    // The seed makes the random draws repeat from run to run. Tests still look up which sample a
    // play landed on rather than assume it.
    KRandom::seed(7);
  }
  // A system over the folder with the given soundeffects.xml.
  std::unique_ptr<SoundEffectSystem> systemWith(const std::string &xml, double effectVolume = 1.0) {
    // The file is overwritten on each call, so a loop can build one system after another in the
    // same folder. Sound files must be written before this call, because reading the XML also
    // loads the samples.
    writeFile("soundeffects.xml", xml);
    auto system = std::make_unique<SoundEffectSystem>(folder(), effectVolume);
    system->readSoundEffects();
    return system;
  }
  // "boom" with two one-second samples and mintimeapart 0.1.
  std::unique_ptr<SoundEffectSystem> twoSampleBoom() {
    writeSound("boom1.wav");
    writeSound("boom2.wav");
    return systemWith("<sounds><sound name='boom' mintimeapart='0.1'>"
                      "<sample filename='boom1'/><sample filename='boom2'/></sound></sounds>");
  }
  // The channels playing either boom sample.
  std::vector<int> boomChannels() {
    // The result lists the boom1 channels before the boom2 ones, whatever order they started in,
    // so use it for its size and not to tell which play came first.
    std::vector<int> out = FakeMixer::channelsPlaying("boom1.wav");
    for (int c : FakeMixer::channelsPlaying("boom2.wav"))
      out.push_back(c);
    return out;
  }
};

// An entity that holds loop channels and hears when one is taken back.
class Holder : public LoopSoundHolder {
public:
  // The argument is ignored: tests give each entity its own Holder and only count how often it was
  // called.
  void loopChannelReleased(LoopSound *) override { ++released; }
  int released = 0;
};

// Entries are dropped one by one, not the whole file: a sound needs a name, a sample needs a
// filename and a loopsound needs both. Unknown elements are passed over, inside a sound as well as
// at the top level.
TEST_F(SoundEffectTest, FileBuildsEffectsAndLoopsAndSkipsIncompleteEntries) {
  writeSound("a.wav");
  writeSound("b.ogg");
  writeSound("hum.wav");
  auto system = systemWith(
      "<sounds>"
      "<sound name='hit' mintimeapart='0.25'><sample filename='a' volume='0.5'/><sample/>"
      "<sample filename='b'/><other filename='a'/></sound>"
      "<sound mintimeapart='1'><sample filename='a'/></sound>"
      "<loopsound name='hum' filename='hum' num='3' volume='0.8'/>"
      "<loopsound name='nofile' num='2'/>"
      "<loopsound filename='hum'/>"
      "<music name='x'/>"
      "<sound name='dup'><sample filename='a'/></sound>"
      "<sound name='dup'><sample filename='a'/><sample filename='b'/></sound>"
      "</sounds>");
  // The two effects are "hit" and "dup"; the second "dup" takes the place of the first and adds
  // nothing to the count.
  ASSERT_EQ(system->getEffectCount(), 2u);
  SoundEffect *hit = system->getEffect("hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_DOUBLE_EQ(hit->getMinTimeApart(), 0.25);
  ASSERT_EQ(hit->getSampleCount(), 2);
  EXPECT_EQ(hit->getSample(0)->getFileName(), "a");
  EXPECT_FLOAT_EQ(hit->getSample(0)->getSampleVolume(), 0.5f);
  EXPECT_EQ(hit->getSample(1)->getFileName(), "b");
  // The sample for "b" gives no volume, so it has the default of 1.
  EXPECT_FLOAT_EQ(hit->getSample(1)->getSampleVolume(), 1.0f);
  EXPECT_TRUE(hit->isLoaded());
  // A later element of the same name replaces the earlier one.
  EXPECT_EQ(system->getEffect("dup")->getSampleCount(), 2);
  // Names are matched with their case.
  EXPECT_EQ(system->getEffect("HIT"), nullptr);

  ASSERT_EQ(system->getLoopSoundCount(), 1u);
  LoopSound *hum = system->getLoopSound("hum");
  ASSERT_NE(hum, nullptr);
  EXPECT_EQ(hum->getChannelCount(), 3);
  EXPECT_FLOAT_EQ(hum->getChannel(0)->loopVolume, 0.8f);
  EXPECT_EQ(system->getLoopSound("nofile"), nullptr);
  // Reading loaded everything already.
  system->loadAll();
  EXPECT_EQ(count("play"), 0);
}

TEST_F(SoundEffectTest, MissingOrBrokenFileLeavesNoSounds) {
  // The second text breaks off after a sound named x has been opened. Looking up "x" afterwards
  // shows that nothing is kept from a file that fails to parse.
  for (const char *xml : {"", "<sounds><sound name='x'>", "not xml at all", "<sounds/>"}) {
    SCOPED_TRACE(xml);
    auto system = systemWith(xml);
    EXPECT_EQ(system->getEffectCount(), 0u);
    EXPECT_EQ(system->getLoopSoundCount(), 0u);
    EXPECT_EQ(system->getEffect("x"), nullptr);
  }
  SoundEffectSystem none(folder() + "nosuchfolder/", 1.0);
  none.readSoundEffects();
  EXPECT_EQ(none.getEffectCount(), 0u);
}

// The game's file goes through the quick reader; one it leaves to the full
// parser (here for a comment) gives the same sounds and the same log lines.
TEST_F(SoundEffectTest, TheQuickReaderAndTheFullParserReadTheFileAlike) {
  writeSound("a.wav");
  writeSound("hum.wav");
  // The body holds the values on which two readers could easily differ: words where numbers
  // belong, an escaped ampersand in a name and a count written with an exponent.
  const std::string body = "<sound name='hit' mintimeapart='soon'><sample filename='a' volume='loud'/>"
                           "<sample filename='a' volume='0.25'/></sound>"
                           "<sound name='x&amp;y'><sample filename='a'/></sound>"
                           "<loopsound name='hum' filename='hum' num='2.5e0' volume='0.5'/>";
  std::string described[2], logs[2];
  for (int way = 0; way < 2; ++way) {
    // The capture has to exist before the system does, since the messages come while the file is
    // read. A new one for each way keeps the two logs apart.
    LogCapture logged;
    auto system = systemWith("<sounds>" + std::string(way ? "<!-- full parser -->" : "") + body + "</sounds>");
    for (const std::string &line : logged.lines)
      logs[way] += line + "\n";
    for (const char *name : {"hit", "x&y"}) {
      const SoundEffect *effect = system->getEffect(name);
      ASSERT_NE(effect, nullptr) << name << " " << way;
      described[way] += std::string(name) + " " + std::to_string(effect->getMinTimeApart());
      for (int i = 0; i < effect->getSampleCount(); ++i)
        described[way] += " " + effect->getSample(i)->getFileName() + ":" +
                          std::to_string(effect->getSample(i)->getSampleVolume());
      described[way] += "\n";
    }
    ASSERT_NE(system->getLoopSound("hum"), nullptr);
    described[way] += "hum " + std::to_string(system->getLoopSound("hum")->getChannelCount());
  }
  EXPECT_EQ(described[0], described[1]);
  EXPECT_EQ(logs[0], logs[1]);
  // Two empty logs would also be equal, so this makes sure that the bad number was in fact
  // reported.
  EXPECT_NE(logs[0].find("\"mintimeapart\" is not a usable number"), std::string::npos) << logs[0];
}

TEST_F(SoundEffectTest, LoopChannelCountIsClampedToOneToSixteen) {
  writeSound("hum.wav");
  struct Case {
    const char *num;
    int channels;
  };
  // Counts outside the range go to its nearer end, a fraction is cut off (4.7 gives 4), and "nan"
  // ends up at the minimum of 1. The huge value shows that a file can't make the system create
  // channels without limit.
  for (const Case &c : {Case{"0", 1}, Case{"-5", 1}, Case{"1", 1}, Case{"16", 16}, Case{"17", 16},
                        Case{"100000000", 16}, Case{"nan", 1}, Case{"4.7", 4}}) {
    SCOPED_TRACE(c.num);
    auto system = systemWith(std::string("<s><loopsound name='hum' filename='hum' num='") + c.num +
                             "'/></s>");
    ASSERT_NE(system->getLoopSound("hum"), nullptr);
    EXPECT_EQ(system->getLoopSound("hum")->getChannelCount(), c.channels);
  }
}

TEST_F(SoundEffectTest, PlaysBelowTheVolumeFloorAreDropped) {
  struct Case {
    float volume;
    bool plays;
  };
  // The floor itself still plays: 0.05 is heard and 0.04 is not. NaN needs its own case because
  // every ordered comparison with it is false, so a plain "less than the floor" check would let it
  // through.
  for (const Case &c :
       {Case{0.04f, false}, Case{0.0f, false}, Case{-1.0f, false}, Case{std::nanf(""), false},
        Case{0.05f, true}, Case{1.0f, true}, Case{7.0f, true}}) {
    SCOPED_TRACE(c.volume);
    // Each case gets a new system, so the repeat rule can't drop a play because of the case before
    // it.
    auto system = twoSampleBoom();
    FakeMixer::clearCalls();
    system->getEffect("boom")->play(c.volume, 0.0f);
    EXPECT_EQ(count("play"), c.plays ? 1 : 0);
    EXPECT_EQ(system->getEffect("boom")->isPlaying(), c.plays);
  }
}

TEST_F(SoundEffectTest, ARepeatAtNearlyTheSameVolumeRightAfterAStartIsDropped) {
  struct Case {
    float first, second;
    int ticksBetween;
    bool secondPlays;
  };
  // mintimeapart 0.1 s: 3 ticks are 0.048 s, 7 ticks 0.112 s.
  for (const Case &c :
       {Case{0.50f, 0.55f, 3, false}, Case{0.50f, 0.45f, 3, false}, Case{0.50f, 0.65f, 3, true},
        Case{0.50f, 0.35f, 3, true}, Case{0.50f, 0.55f, 7, true}, Case{0.50f, 0.50f, 0, false}}) {
    // Within mintimeapart, a step of 0.05 up or down counts as the same volume and is dropped,
    // while a step of 0.15 either way is heard. After 7 ticks the time has passed and even the
    // small step plays.
    SCOPED_TRACE(testing::Message()
                 << c.first << " then " << c.second << " after " << c.ticksBetween);
    auto system = twoSampleBoom();
    SoundEffect *boom = system->getEffect("boom");
    boom->play(c.first, 0.0f);
    tick(c.ticksBetween);
    FakeMixer::clearCalls();
    boom->play(c.second, 0.0f);
    EXPECT_EQ(count("play"), c.secondPlays ? 1 : 0);
    // A second play that is let through goes to the other sample, because the first still has most
    // of its second left to sound. That is why two channels are busy and not one.
    EXPECT_EQ(boomChannels().size(), c.secondPlays ? 2u : 1u);
  }
}

TEST_F(SoundEffectTest, WhenEverySampleIsBusyOnlyALouderPlayReplacesTheQuietest) {
  auto system = twoSampleBoom();
  SoundEffect *boom = system->getEffect("boom");
  boom->play(0.3f, 0.0f);
  // No time passes between these two plays. The second gets through the repeat rule only because
  // 0.6 is far enough from 0.3.
  boom->play(0.6f, 0.0f);
  ASSERT_EQ(boomChannels().size(), 2u);
  // Which sample took the first play is left to the effect, so the test finds the quiet one by its
  // volume.
  SoundSample *quiet =
      boom->getSample(0)->getVolume() == 0.3f ? boom->getSample(0) : boom->getSample(1);
  SoundSample *loud = quiet == boom->getSample(0) ? boom->getSample(1) : boom->getSample(0);
  ASSERT_FLOAT_EQ(quiet->getVolume(), 0.3f);
  tick(20); // 0.32 s: past mintimeapart, both one-second samples still sound

  FakeMixer::clearCalls();
  boom->play(0.15f, 0.0f);
  // The streamed text is evaluated only when the check fails, and then the list has a front
  // element.
  EXPECT_TRUE(FakeMixer::calls().empty()) << FakeMixer::calls().front();

  // 0.45 lies between the two playing volumes, so it may replace the 0.3 sample but not the 0.6
  // one. The quiet sample is halted and restarted with the new volume and pan and a timer at zero,
  // while the loud one runs on.
  boom->play(0.45f, 0.5f);
  EXPECT_EQ(count("halt"), 1);
  EXPECT_EQ(count("play"), 1);
  EXPECT_FLOAT_EQ(quiet->getVolume(), 0.45f);
  EXPECT_FLOAT_EQ(quiet->getPan(), 0.5f);
  EXPECT_DOUBLE_EQ(quiet->sinceStart(), 0.0);
  EXPECT_FLOAT_EQ(loud->getVolume(), 0.6f);
  EXPECT_GT(loud->sinceStart(), 0.3);
}

TEST_F(SoundEffectTest, SamplesStopPlayingWhenTheirLengthHasPassedInGameTime) {
  writeSound("tick.wav", 0.1);
  auto system = systemWith("<s><sound name='tick'><sample filename='tick'/></sound></s>");
  SoundEffect *effect = system->getEffect("tick");
  EXPECT_NEAR(effect->getSample(0)->getDuration(), 0.1, 1e-3);
  effect->play(0.5f, 0.0f);
  // One tick is 0.016 s, so six ticks stay just short of the 0.1 s length and the seventh reaches
  // 0.112 s. With the doubled step below, three ticks give the same 0.096 s and the fourth passes
  // the end.
  tick(6); // 0.096 s
  EXPECT_TRUE(effect->isPlaying());
  tick(1);
  EXPECT_FALSE(effect->isPlaying());
  // A doubled game speed halves the time a sample counts as playing.
  g_gameStep = 0.032;
  effect->play(0.5f, 0.0f);
  tick(3);
  EXPECT_TRUE(effect->isPlaying());
  tick(1);
  EXPECT_FALSE(effect->isPlaying());

  effect->play(0.5f, 0.0f);
  // Clearing after the play leaves only what stop() itself sends to be counted.
  FakeMixer::clearCalls();
  effect->stop();
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_EQ(count("halt"), 1);
}

TEST_F(SoundEffectTest, EngineVolumeIsFileTimesPlayTimesEffectVolumeCutToWholePercent) {
  struct Case {
    const char *sampleVolume;
    float play;
    double effect;
    int engine;
  };
  // The product is cut, not rounded: 0.999 gives 99. Play volume is limited to 1 before the effect
  // volume is applied, so 2.0 at an effect volume of 0.5 gives 50 and not 100. The mixer then cuts
  // once more: 25 becomes 32 of 128, and 55 becomes 70.
  for (const Case &c :
       {Case{"1.0", 0.5f, 0.5, 25}, Case{"1.0", 1.0f, 0.55, 55}, Case{"0.5", 0.5f, 1.0, 25},
        Case{"0.999", 1.0f, 1.0, 99}, Case{"1.0", 2.0f, 0.5, 50}, Case{"3.0", 1.0f, 1.0, 100}}) {
    SCOPED_TRACE(testing::Message() << c.sampleVolume << " x " << c.play << " x " << c.effect);
    writeSound("s.wav");
    auto system = systemWith(std::string("<s><sound name='s'><sample filename='s' volume='") +
                                 c.sampleVolume + "'/></sound></s>",
                             c.effect);
    system->getEffect("s")->play(c.play, 0.0f);
    std::vector<int> channels = FakeMixer::channelsPlaying("s.wav");
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(FakeMixer::volume(channels[0]), mixerVolume(c.engine));
  }
}

TEST_F(SoundEffectTest, EffectVolumeChangesApplyToLaterPlays) {
  writeSound("s.wav");
  auto system =
      systemWith("<s><sound name='s' mintimeapart='0'><sample filename='s'/><sample filename='s'/>"
                 "</sound></s>",
                 1.0);
  system->getEffect("s")->play(1.0f, 0.0f);
  system->setEffectVolume(0.5);
  system->getEffect("s")->play(1.0f, 0.0f);
  std::vector<int> channels = FakeMixer::channelsPlaying("s.wav");
  ASSERT_EQ(channels.size(), 2u);
  // The sound already playing keeps the level it was started with, 128 in the mixer; only the play
  // after the change gets 64.
  EXPECT_EQ(FakeMixer::volume(channels[0]), mixerVolume(100));
  EXPECT_EQ(FakeMixer::volume(channels[1]), mixerVolume(50));
}

TEST_F(SoundEffectTest, SampleFilesAreWavThenOggThenSilence) {
  writeSound("both.wav");
  writeSound("both.ogg");
  writeSound("onlyogg.ogg");
  writeSound("silence.wav", 0.2);
  // The folder is needed for the name with a backslash, which must be found as a path below the
  // sound folder. The fake reports just the last part, deep.wav.
  ASSERT_TRUE(std::filesystem::create_directory(folder() + "sub"));
  writeSound("sub/deep.wav");
  writeSound("hum.ogg");
  auto system = systemWith(
      "<s><sound name='x' mintimeapart='0'>"
      "<sample filename='both'/><sample filename='onlyogg'/><sample filename='gone'/>"
      "<sample filename='sub\\deep'/></sound>"
      "<loopsound name='hum' filename='hum'/><loopsound name='ghost' filename='ghost'/></s>");
  SoundEffect *x = system->getEffect("x");
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    FakeMixer::clearCalls();
    // Starting the samples directly goes round the effect's own choice of sample, so the files are
    // heard in the order of the XML.
    x->getSample(i)->start(1.0f, 0.0f, 1.0);
    // Each start makes two mixer calls, with the play first. This is also why the second loop's
    // play is found at index 2 further down.
    ASSERT_EQ(FakeMixer::calls().size(), 2u);
    played.push_back(FakeMixer::calls()[0]);
  }
  EXPECT_EQ(played,
            (std::vector<std::string>{"play 0 both.wav loops=0", "play 1 onlyogg.ogg loops=0",
                                      "play 2 silence.wav loops=0", "play 3 deep.wav loops=0"}));
  EXPECT_NEAR(x->getSample(2)->getDuration(), 0.2, 1e-3);

  // A loop channel loops its own file; the silence standing in for a
  // missing one does not loop, so the channel falls free again.
  Holder holder;
  FakeMixer::clearCalls();
  system->getLoopSound("hum")->play(1.0f, 0.0f, -1, &holder);
  system->getLoopSound("ghost")->play(1.0f, 0.0f, -1, &holder);
  // The four samples above still hold channels 0 to 3, so the loops get 4 and 5. In SDL_mixer a
  // loop count of -1 repeats without end and 0 plays once.
  EXPECT_EQ(FakeMixer::calls()[0], "play 4 hum.ogg loops=-1");
  EXPECT_EQ(FakeMixer::calls()[2], "play 5 silence.wav loops=0");
}

TEST_F(SoundEffectTest, WithoutSilenceAMissingSamplePlaysNothingAndIsReportedOnce) {
  LogCapture log;
  auto system =
      systemWith("<s><sound name='x'><sample filename='gone1'/><sample filename='gone2'/></sound>"
                 "<loopsound name='hum' filename='gone3' num='4'/></s>");
  int reports = 0;
  for (const std::string &line : log.lines)
    reports += line.find("silence.wav") != std::string::npos;
  // Two samples and a loop with four channels all lack their file, yet the log has a single line
  // about the fallback.
  EXPECT_EQ(reports, 1);
  FakeMixer::clearCalls();
  system->getEffect("x")->play(1.0f, 0.0f);
  Holder holder;
  // The loop still hands out channel 0 although nothing sounds, so a valid index doesn't prove
  // that a sound was started.
  EXPECT_EQ(system->getLoopSound("hum")->play(1.0f, 0.0f, -1, &holder), 0);
  EXPECT_EQ(count("play"), 0);
}

#if defined(GAME_ASSETS_DIR)
// Every sample file is found and read on background threads, each file
// once however many sounds use it, and loaded in the file's order: the
// sounds and the log are those of loading each sample by itself.
TEST_F(SoundEffectTest, SamplesReadTogetherLoadAsEachByItself) {
  const std::string ogg = testsupport::readFile(std::string(GAME_ASSETS_DIR) + "sounds/ufo.ogg");
  // The asset has to be much longer than the 300 bytes kept in cut.ogg, or that file would not be
  // a truncated one.
  ASSERT_GT(ogg.size(), 1000u);
  writeSound("a.wav", 0.5);
  writeSound("b.wav", 0.25);
  writeSound("silence.wav", 0.2);
  writeFile("hum.ogg", ogg);
  writeFile("cut.ogg", ogg.substr(0, 300));
  // This file exists but can't be decoded, which is a different case from "gone": it is logged at
  // every load, while a missing file quietly gets the silence.
  writeFile("broken.wav", "RIFF" + std::string(60, '\x01'));
  struct Load {
    const char *file;
    bool loop;
  };
  // This list must follow the XML further down: the six samples of x, then one load for each loop
  // channel (4, 3 and 2), then the two samples of y. Changing one without the other breaks the
  // comparison of logs and lengths.
  std::vector<Load> order = {{"a", false},   {"broken", false}, {"gone", false},
                             {"hum", false}, {"cut", false},    {"b", false}};
  order.insert(order.end(), 4, {"hum", true});
  order.insert(order.end(), 3, {"broken", true});
  order.insert(order.end(), 2, {"gone", true});
  order.push_back({"a", false});
  order.push_back({"cut", false});

  std::vector<std::string> expectedLog;
  std::vector<double> expectedSeconds;
  {
    // This system never reads an XML file; it only loads the samples one at a time to record the
    // log and lengths expected of the combined load.
    SoundEffectSystem single(folder(), 1.0);
    std::vector<std::unique_ptr<KSound>> sounds;
    LogCapture log;
    for (const Load &load : order) {
      sounds.push_back(std::make_unique<KSound>());
      single.loadSampleFile(sounds.back().get(), load.file, load.loop);
      expectedSeconds.push_back(sounds.back()->getDuration());
    }
    expectedLog = log.lines;
  }
  // "broken" is loaded once as a sample and three times for its loop, and "cut" twice, which makes
  // six lines.
  ASSERT_EQ(expectedLog.size(), 6u); // broken and cut, each time
  EXPECT_NEAR(expectedSeconds[3], expectedSeconds[6], 1e-9);
  EXPECT_GT(expectedSeconds[3], 0.3);

  // Read by the load itself; read ahead before the system exists (as
  // start-up does); read ahead for another folder, which the load leaves
  // alone.
  const std::string xml = "<s><sound name='x' mintimeapart='0'><sample filename='a'/><sample filename='broken'/>"
                          "<sample filename='gone'/><sample filename='hum'/><sample filename='cut'/>"
                          "<sample filename='b'/></sound>"
                          "<loopsound name='hum' filename='hum' num='4'/>"
                          "<loopsound name='bad' filename='broken' num='3'/>"
                          "<loopsound name='ghost' filename='gone' num='2'/>"
                          "<sound name='y'><sample filename='a'/><sample filename='cut'/></sound></s>";
  for (const char *ahead : {"", "this folder", "another folder"}) {
    SCOPED_TRACE(ahead);
    KSampleFile::forgetChecks();
    KWorkerPool::setWorkerCount(4);
    // The read-ahead is given only a folder, so the XML naming the samples must be there before it
    // starts. systemWith later writes the same text again.
    writeFile("soundeffects.xml", xml);
    // The comparison goes through std::string because comparing two char pointers would compare
    // addresses and not text.
    if (ahead == std::string("this folder")) {
      SoundEffectSystem::prepareSamplesAhead(folder());
      KWorkerPool::shutDown();
    } else if (ahead == std::string("another folder")) {
      SoundEffectSystem::prepareSamplesAhead(folder() + "elsewhere/");
    }
    // The capture starts after the read-ahead, so the messages about bad files must come from the
    // load itself, even when the files were read earlier.
    LogCapture log;
    auto system = systemWith(xml);
    KWorkerPool::setWorkerCount(-1);
    EXPECT_EQ(log.lines, expectedLog);
    std::vector<double> seconds;
    auto effectSeconds = [&](const char *name) {
      for (int i = 0; i < system->getEffect(name)->getSampleCount(); ++i)
        seconds.push_back(system->getEffect(name)->getSample(i)->getSound()->getDuration());
    };
    // The lengths are gathered in file order, x, the loops, then y, to line up with
    // expectedSeconds.
    effectSeconds("x");
    for (const char *loop : {"hum", "bad", "ghost"})
      for (int c = 0; c < system->getLoopSound(loop)->getChannelCount(); ++c)
        seconds.push_back(system->getLoopSound(loop)->getChannel(c)->sound->getDuration());
    effectSeconds("y");
    EXPECT_EQ(seconds, expectedSeconds);
  }

  // What was read ahead is what loads: a file gone since is still there.
  KWorkerPool::setWorkerCount(2);
  SoundEffectSystem::prepareSamplesAhead(folder());
  // Shutting the pool down before b.wav is removed makes sure the background reads are over;
  // otherwise the file could vanish before it was read.
  KWorkerPool::shutDown();
  KWorkerPool::setWorkerCount(-1);
  std::filesystem::remove(folder() + "b.wav");
  auto system = systemWith(xml);
  EXPECT_EQ(system->getEffect("x")->getSample(5)->getSound()->getDuration(), expectedSeconds[5]);
  // Taken once: the next load reads for itself.
  auto again = systemWith(xml);
  // With b.wav gone, this load falls back to the 0.2 s silence, which differs from the 0.25 s of
  // the real file.
  EXPECT_NE(again->getEffect("x")->getSample(5)->getSound()->getDuration(), expectedSeconds[5]);
}
#endif

class LoopSoundTest : public SoundEffectTest {
protected:
  void SetUp() override {
    SoundEffectTest::SetUp();
    writeSound("hum.wav");
    // The effect volume of 0.5 halves every level that reaches the mixer, so a request of 0.8
    // arrives as 40 percent.
    system = systemWith("<s><loopsound name='hum' filename='hum' num='3'/></s>", 0.5);
    hum = system->getLoopSound("hum");
    ASSERT_NE(hum, nullptr);
  }
  std::unique_ptr<SoundEffectSystem> system;
  LoopSound *hum = nullptr;
  // Members are destroyed in reverse order, so the holders go before the system while channels may
  // still point to them. The system's destructor must therefore not call a holder.
  Holder a, b, c, d;
};

TEST_F(LoopSoundTest, AnEntityKeepsItsChannelAndOnlyChangesItsVolume) {
  EXPECT_EQ(hum->play(0.5f, 0.0f, -1, &a), 0);
  EXPECT_EQ(hum->play(0.5f, 0.0f, -1, &b), 1);
  FakeMixer::clearCalls();
  // The channel passed is 0, the one a already holds, so a single volume call is made and the loop
  // isn't restarted. The pan is limited to 1 and stored, with no mixer call of its own.
  EXPECT_EQ(hum->play(0.8f, 2.0f, 0, &a), 0);
  EXPECT_EQ(FakeMixer::calls(),
            std::vector<std::string>{"volume 0 " + std::to_string(mixerVolume(40))});
  EXPECT_FLOAT_EQ(hum->getChannel(0)->volume, 0.8f);
  EXPECT_FLOAT_EQ(hum->getChannel(0)->pan, 1.0f);
  // The index of a channel another entity holds gets it a free one.
  EXPECT_EQ(hum->play(0.5f, 0.0f, 1, &c), 2);
  EXPECT_EQ(hum->getChannel(1)->entity, &b);
}

TEST_F(LoopSoundTest, AQuietRequestReleasesTheChannelItNames) {
  ASSERT_EQ(hum->play(0.5f, 0.0f, -1, &a), 0);
  ASSERT_EQ(hum->play(0.5f, 0.0f, -1, &b), 1);
  ASSERT_EQ(hum->play(0.5f, 0.0f, -1, &c), 2);
  FakeMixer::clearCalls();
  // 0.09 is too quiet for a loop. With -1 there is no channel to give up, so nothing changes for
  // the others.
  EXPECT_EQ(hum->play(0.09f, 0.0f, -1, &d), -1);
  EXPECT_TRUE(FakeMixer::calls().empty());
  // Whoever holds the named channel hears of it.
  EXPECT_EQ(hum->play(0.09f, 0.0f, 2, &d), -1);
  EXPECT_EQ(FakeMixer::calls(), std::vector<std::string>{"halt 2"});
  EXPECT_EQ(c.released, 1);
  EXPECT_EQ(hum->getChannel(2)->entity, nullptr);
  EXPECT_EQ(a.released + b.released + d.released, 0);
  // An index past the channels names none.
  EXPECT_EQ(hum->play(0.0f, 0.0f, 7, &a), -1);
  EXPECT_EQ(hum->play(0.5f, 0.0f, 2, &d), 2);
}

TEST_F(LoopSoundTest, WhenEveryChannelIsBusyALouderRequestTakesOverTheQuietest) {
  ASSERT_EQ(hum->play(0.5f, 0.0f, -1, &a), 0);
  ASSERT_EQ(hum->play(0.3f, 0.0f, -1, &b), 1);
  ASSERT_EQ(hum->play(0.3f, 0.0f, -1, &c), 2);
  FakeMixer::clearCalls();
  EXPECT_EQ(hum->play(0.2f, 0.0f, -1, &d), -1);
  // An equal volume isn't enough: the request must be louder than the quietest channel.
  EXPECT_EQ(hum->play(0.3f, 0.0f, -1, &d), -1);
  EXPECT_TRUE(FakeMixer::calls().empty());
  // The first of the quietest; its former holder is not told.
  EXPECT_EQ(hum->play(0.4f, 0.0f, -1, &d), 1);
  EXPECT_EQ(hum->getChannel(1)->entity, &d);
  EXPECT_EQ(b.released, 0);
  // A looping channel that already plays only takes the new volume.
  EXPECT_EQ(count("play"), 0);
  EXPECT_EQ(FakeMixer::volume(1), mixerVolume(20));
}

TEST_F(LoopSoundTest, StopAllLoopsHaltsAndReleasesEveryChannel) {
  hum->play(0.5f, 0.0f, -1, &a);
  hum->play(0.5f, 0.0f, -1, &b);
  system->stopAllLoops();
  EXPECT_EQ(a.released, 1);
  EXPECT_EQ(b.released, 1);
  EXPECT_TRUE(FakeMixer::channelsPlaying("hum.wav").empty());
  // The released channels can be borrowed again at once, starting from the first.
  EXPECT_EQ(hum->play(0.5f, 0.0f, -1, &c), 0);
}

TEST_F(LoopSoundTest, AnEntityThatGoesAwayIsForgottenWithoutBeingCalled) {
  auto gone = std::make_unique<Holder>();
  hum->play(0.5f, 0.0f, -1, &a);
  hum->play(0.5f, 0.0f, -1, gone.get());
  // This must come before the entity is destroyed, as the channel keeps a plain pointer to it. It
  // halts that entity's channel and leaves the one of a playing.
  hum->forgetHolder(gone.get());
  gone.reset();
  EXPECT_EQ(FakeMixer::channelsPlaying("hum.wav"), std::vector<int>{0});
  // Releasing calls each holder through its stored pointer, so a forgotten entity still listed
  // here would mean a call into a destroyed object.
  system->stopAllLoops();
  EXPECT_EQ(a.released, 1);
  // At shut-down the channels halt without calling anyone.
  hum->play(0.5f, 0.0f, -1, gone.get());
  system.reset();
  EXPECT_TRUE(FakeMixer::channelsPlaying("hum.wav").empty());
}

} // namespace
