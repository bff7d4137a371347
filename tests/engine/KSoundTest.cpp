/*
 * Plays generated WAV files through KSound and checks the outcome mostly by asking SDL_mixer
 * itself: which channel is busy, at what volume, and how many play. The fixture writes the files
 * to a temporary directory, the helpers load or preload them, and LogCapture collects the log
 * lines a call is expected to leave. Samples end on the audio thread, so tests poll for an end
 * instead of expecting it at once. Music slots, the worker count and the channel-finished callback
 * outlast a test, so slots are counted and the other two are put back by the test that changes
 * them.
 */
#include "tests/engine/EngineLogCapture.h"
#include "tests/engine/EngineTestWindow.h"
#include "engine/sdl/KSound.h"
#include "engine/src/generic/KWorkerPool.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Appends the lowest bytes of value, least significant first, as WAV headers and samples store
// them. The bytes argument must not exceed 4, the width of value. For example, -3000 cast to
// uint16_t is 0xF448 and is written as 48 F4.
void putLE(std::string &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A 16-bit PCM WAV file holding a quiet square wave.
std::string wavBytes(int frequency, int channels, int frames) {
  std::string data;
  // The sign flips every 50 frames, so one period is 100 frames, or 441 Hz at a rate of 44100. All
  // channels of a frame carry the same value.
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      putLE(data, static_cast<uint16_t>((f / 50) % 2 ? 3000 : -3000), 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: the header is 44 bytes long, so 36 of them
  // count, plus the samples.
  putLE(out, 36 + static_cast<uint32_t>(data.size()), 4);
  out += "WAVEfmt ";
  putLE(out, 16, 4);
  putLE(out, 1, 2); // PCM
  putLE(out, channels, 2);
  putLE(out, frequency, 4);
  // Bytes per second, then bytes per frame, both from 2 bytes per sample. For 44100 Hz stereo that
  // is 176400 and 4.
  putLE(out, frequency * channels * 2, 4);
  putLE(out, channels * 2, 2);
  putLE(out, 16, 2);
  out += "data";
  putLE(out, static_cast<uint32_t>(data.size()), 4);
  return out + data;
}

// A PCM WAV file of that layout with silent frames; the header fields are
// given as written, so a case can make any of them disagree.
struct WavLayout {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t frequency = 22050;
  uint16_t bits = 16;
  // With the defaults of 2 bytes per frame at 22050 Hz, 4410 bytes are 2205 frames, a tenth of a
  // second.
  uint32_t dataBytes = 4410;
  // The three deltas are added to the correctly computed header value, so 0 leaves that field
  // consistent and anything else breaks just that one rule, except that blockAlignDelta also
  // carries into the byte rate.
  int byteRateDelta = 0;
  int blockAlignDelta = 0;
  int riffDelta = 0;
  std::string before;   // chunks between "fmt " and "data"
  std::string trailing; // bytes after the data chunk
};

std::string wavBytes(const WavLayout &w) {
  // Bytes per frame: 2 channels of 16 bits give 2 * 16 / 8 = 4 before the delta.
  const uint16_t blockAlign = static_cast<uint16_t>(w.channels * w.bits / 8 + w.blockAlignDelta);
  std::string out = "RIFF";
  // Extra chunks and trailing bytes are counted in the RIFF size, so those cases stay consistent
  // here and differ from a plain file only by the added bytes.
  putLE(out, static_cast<uint32_t>(36 + w.before.size() + w.dataBytes + w.trailing.size() + w.riffDelta), 4);
  out += "WAVEfmt ";
  putLE(out, 16, 4);
  putLE(out, w.tag, 2);
  putLE(out, w.channels, 2);
  putLE(out, w.frequency, 4);
  putLE(out, static_cast<uint32_t>(w.frequency * blockAlign + w.byteRateDelta), 4);
  putLE(out, blockAlign, 2);
  putLE(out, w.bits, 2);
  out += w.before + "data";
  putLE(out, w.dataBytes, 4);
  // 8-bit PCM is unsigned with its midpoint at 0x80, while wider samples are signed, so silence is
  // a different byte for each.
  return out + std::string(w.dataBytes, w.bits == 8 ? '\x80' : '\0') + w.trailing;
}

// Polls until done() holds; two minutes only bound a hang.
template <class F> bool waitFor(F done) {
  // 24000 rounds of 5 ms make the two minutes.
  for (int i = 0; i < 24000 && !done(); ++i)
    SDL_Delay(5);
  // The condition is asked once more for the result, so it should be one that stays true once
  // reached.
  return done();
}

// Counts the done-notifications of one channel: one per halt or end.
std::atomic<int> g_channelDone{0};
// SDL_mixer wants an effect function along with the done callback, so this one leaves the audio as
// it is. Only countDone matters to the tests.
void passThrough(int, void *, int, void *) {}
// May run on the audio thread when a sample ends by itself, which is why the counter is atomic.
void countDone(int, void *) { ++g_channelDone; }

// Music slots are process-wide and never freed: the tests count how many
// they took so that the full-table case also holds when they share a process.
int g_slotsTaken = 0;

class SoundTest : public EngineWindowTest {
protected:
  void SetUp() override {
    EngineWindowTest::SetUp();
    // Five seconds, long enough to be still playing while a test makes its checks; the short one
    // lasts 441 / 44100 = 10 ms and is meant to run out.
    longWav = wav("long.wav", 44100, 2, 5 * 44100);
    shortWav = wav("short.wav", 44100, 2, 441);
  }

  std::string wav(const std::string &name, int frequency, int channels, int frames) {
    std::string path = dir.file(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one. The same holds in sample().
    EXPECT_TRUE(writeFile(path, wavBytes(frequency, channels, frames)));
    return path;
  }

  std::unique_ptr<KSound> sample(const std::string &path, bool loop) {
    auto sound = std::make_unique<KSound>();
    EXPECT_TRUE(sound->loadSample(path.c_str(), 0, loop, 0));
    return sound;
  }

  // Preloads a path no earlier test used.
  void preloadFresh(const std::string &path) {
    // Success is recognised by silence: a duplicate path, a failed load and a full table each log
    // a line. The ASSERT leaves only this helper, so after a failure the slot is not counted but
    // the calling test goes on.
    LogCapture capture;
    KSound::preloadMusic(path.c_str());
    ASSERT_TRUE(capture.lines.empty()) << capture.lines[0];
    ++g_slotsTaken;
  }

  TempDir dir;
  std::string longWav, shortWav;
};

// Volumes run from 0 to 100 and are clamped to that range, then scaled to the mixer's 0 to 128
// with the fraction dropped: 99 * 128 / 100 = 126.72 gives 126, and 150 gives 128.
TEST_F(SoundTest, VolumeTableOnTheChannelAndTheMusic) {
  struct Row {
    int volume;
    int mixer;
  } rows[] = {{50, 64}, {150, 128}, {-5, 0}, {100, 128}, {0, 0}, {1, 1}, {99, 126}, {25, 32}};

  auto loop = sample(longWav, true);
  loop->playSample();
  int channel = loop->getChannel();
  ASSERT_GE(channel, 0);
  std::string musicPath = wav("music.wav", 44100, 2, 44100);
  // selectMusic() only finds paths that were preloaded, so this has to come first.
  preloadFresh(musicPath);
  KSound music;
  ASSERT_TRUE(music.selectMusic(musicPath.c_str()));
  for (const Row &row : rows) {
    loop->setVolume(row.volume);
    music.setVolume(row.volume);
    // Passing -1 to the mixer's volume calls reads the volume without changing it.
    EXPECT_EQ(Mix_Volume(channel, -1), row.mixer) << row.volume;
    EXPECT_EQ(Mix_VolumeMusic(-1), row.mixer) << row.volume;
  }

  // A volume set before playing is what the channel starts with.
  auto quiet = sample(longWav, false);
  quiet->setVolume(25);
  quiet->playSample();
  ASSERT_GE(quiet->getChannel(), 0);
  EXPECT_EQ(Mix_Volume(quiet->getChannel(), -1), 32);
  music.setVolume(50);
  music.playStream(true);
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
}

TEST_F(SoundTest, LoopKeepsRunningOneShotStartsAgain) {
  auto loop = sample(longWav, true);
  loop->playSample();
  int channel = loop->getChannel();
  ASSERT_GE(channel, 0);
  g_channelDone = 0;
  // A restart could land on the same channel number and go unnoticed, so the effect's done
  // callback serves as a probe: it runs whenever this playback is halted or ends.
  ASSERT_NE(Mix_RegisterEffect(channel, passThrough, countDone, nullptr), 0);
  loop->setVolume(40);
  loop->playSample();
  EXPECT_EQ(loop->getChannel(), channel);
  EXPECT_EQ(g_channelDone, 0) << "the loop was restarted";
  EXPECT_EQ(Mix_Playing(-1), 1);
  // 40 * 128 / 100 = 51.2, cut to 51. The second playSample() must leave the running loop's volume
  // alone too.
  EXPECT_EQ(Mix_Volume(channel, -1), 51);
  EXPECT_TRUE(loop->isPlaying());
  loop->stopSample();
  // The stop brings the count to one, which also shows that the probe was attached and that the
  // zero above meant something.
  EXPECT_EQ(g_channelDone, 1);

  auto once = sample(longWav, false);
  once->playSample();
  channel = once->getChannel();
  ASSERT_GE(channel, 0);
  // The loop's stop left the counter at 1, and an effect belongs to one playback only, so both the
  // reset and a new registration are needed.
  g_channelDone = 0;
  ASSERT_NE(Mix_RegisterEffect(channel, passThrough, countDone, nullptr), 0);
  once->playSample();
  // The second play halts the first before starting over, which runs the callback once. One busy
  // channel then shows that the two do not overlap.
  EXPECT_EQ(g_channelDone, 1) << "the one-shot was not restarted";
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_TRUE(once->isPlaying());
}

TEST_F(SoundTest, SixteenChannelsThenNoneFree) {
  std::vector<std::unique_ptr<KSound>> sounds;
  // One more sound than there are channels. Looping five-second samples keep every channel busy,
  // so none comes free during the checks.
  for (int i = 0; i < 17; ++i) {
    sounds.push_back(sample(longWav, true));
    sounds.back()->playSample();
  }
  // An argument of -1 asks for the number of channels without changing it.
  EXPECT_EQ(Mix_AllocateChannels(-1), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(sounds[i]->getChannel(), i);
    EXPECT_TRUE(sounds[i]->isPlaying());
  }
  // The 17th is not heard.
  EXPECT_EQ(sounds[16]->getChannel(), -1);
  EXPECT_FALSE(sounds[16]->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 16);

  // A channel let go is the next one taken.
  sounds[5]->stopSample();
  EXPECT_EQ(sounds[5]->getChannel(), -1);
  EXPECT_FALSE(sounds[5]->isPlaying());
  // Channel 5 is the only free one now, so the sound that was turned away before must get exactly
  // that number.
  sounds[16]->playSample();
  EXPECT_EQ(sounds[16]->getChannel(), 5);
  EXPECT_TRUE(sounds[16]->isPlaying());
}

TEST_F(SoundTest, ChannelFinishedCallbackFreesTheChannel) {
  // By itself, on the audio thread.
  auto once = sample(shortWav, false);
  once->playSample();
  ASSERT_TRUE(waitFor([&] { return once->getChannel() == -1; }));
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(waitFor([] { return Mix_Playing(-1) == 0; }));

  // Halted by someone else: the callback runs at once.
  auto loop = sample(longWav, true);
  loop->playSample();
  int channel = loop->getChannel();
  ASSERT_GE(channel, 0);
  Mix_HaltChannel(channel);
  EXPECT_EQ(loop->getChannel(), -1);
  EXPECT_FALSE(loop->isPlaying());

  // The freed channel goes to the next sound, which the first no longer reaches.
  auto other = sample(longWav, true);
  other->playSample();
  EXPECT_EQ(other->getChannel(), channel);
  // This sound has no channel any more, so both calls must do nothing to the mixer. Had they gone
  // by the old number, the other sound would be muted and then halted; instead it still plays at
  // 128, full volume.
  loop->setVolume(0);
  loop->stopSample();
  EXPECT_TRUE(other->isPlaying());
  EXPECT_EQ(Mix_Volume(channel, -1), 128);
}

TEST_F(SoundTest, UnnoticedEndNeverTouchesTheChannelsNextOwner) {
  // Without the callback the first sound keeps a stale channel number.
  Mix_ChannelFinished(nullptr);
  auto once = sample(shortWav, false);
  once->playSample();
  int channel = once->getChannel();
  // The mixer must be idle before the loop starts, so that the loop takes over the very channel
  // the short sample had.
  ASSERT_TRUE(waitFor([&] { return Mix_Playing(-1) == 0; }));
  auto loop = sample(longWav, true);
  loop->playSample();
  // The 10 ms sample may be over before its channel is asked for, giving -1. The loop is then
  // expected on channel 0, the first free one.
  ASSERT_EQ(loop->getChannel(), channel == -1 ? 0 : channel);
  Mix_ChannelFinished(&KSound::onChannelFinished);

  // The channel is busy, but with the loop's sample. Whether the channel plays is therefore not
  // enough for an answer; it must still be playing this sound.
  EXPECT_FALSE(once->isPlaying());
  once->setVolume(0);
  once->stopSample();
  EXPECT_EQ(once->getChannel(), -1);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(Mix_Volume(loop->getChannel(), -1), 128);
  // Deleting a sound halts what it plays, so this checks that the destructor also leaves a channel
  // alone that has passed to another sound.
  once.reset();
  EXPECT_TRUE(loop->isPlaying());
}

TEST_F(SoundTest, SecondLoadSampleReplacesTheFirst) {
  auto sound = sample(longWav, true);
  sound->playSample();
  ASSERT_GE(sound->getChannel(), 0);
  std::string shorter = wav("half.wav", 44100, 2, 22050);
  // Loading over a playing sound must halt it before the old sample is let go, as the mixer still
  // reads from it. The loop flag is replaced as well.
  ASSERT_TRUE(sound->loadSample(shorter.c_str(), 0, false, 0));
  EXPECT_STREQ(sound->getName(), shorter.c_str());
  EXPECT_EQ(sound->getChannel(), -1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  // 22050 frames at 44100 per second.
  EXPECT_DOUBLE_EQ(sound->getDuration(), 0.5);
  // Now a one-shot: it ends by itself.
  sound->playSample();
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_TRUE(waitFor([&] { return !sound->isPlaying(); }));

  // A failed load leaves the sound silent, not holding the old sample.
  LogCapture capture;
  std::string missing = dir.file("missing.wav");
  EXPECT_FALSE(sound->loadSample(missing.c_str(), 0, true, 0));
  // The text is compared letter for letter, so the spelling here has to match what the code logs.
  EXPECT_EQ(capture.lines, std::vector<std::string>{"Fialed to load file " + missing});
  sound->playSample();
  EXPECT_EQ(sound->getChannel(), -1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  // 0.3 seconds is what a sound without a sample answers; a KSound that never loaded anything
  // gives the same.
  EXPECT_DOUBLE_EQ(sound->getDuration(), 0.3);
}

TEST_F(SoundTest, DeletingAPlayingSoundHaltsItFirst) {
  auto loop = sample(longWav, true);
  loop->playSample();
  int channel = loop->getChannel();
  ASSERT_GE(channel, 0);
  loop.reset();
  EXPECT_EQ(Mix_Playing(channel), 0);
  // The channel's next sound ends normally; nothing reaches the deleted one.
  auto next = sample(shortWav, false);
  next->playSample();
  // Getting the same channel makes the check meaningful: if the channel still pointed at its
  // former owner, the end of this sample would be reported to a deleted object.
  EXPECT_EQ(next->getChannel(), channel);
  EXPECT_TRUE(waitFor([&] { return next->getChannel() == -1; }));

  // Sounds deleted while their samples end on the audio thread.
  std::string tiny = wav("tiny.wav", 44100, 2, 8);
  for (int i = 0; i < 200; ++i) {
    auto sound = sample(tiny, false);
    sound->playSample();
    if (i % 2)
      SDL_Delay(1);
  }
  EXPECT_TRUE(waitFor([] { return Mix_Playing(-1) == 0; }));
}

TEST_F(SoundTest, DurationFromTheSampleLength) {
  EXPECT_DOUBLE_EQ(sample(wav("second.wav", 44100, 2, 44100), false)->getDuration(), 1.0);
  // Other formats are converted to the device's on loading.
  EXPECT_NEAR(sample(wav("mono.wav", 22050, 1, 22050), false)->getDuration(), 1.0, 0.01);
  KSound empty;
  EXPECT_DOUBLE_EQ(empty.getDuration(), 0.3);

  // The length is known from the file before the sample is first decoded,
  // and decoding keeps it.
  for (const std::string &path : {wav("third.wav", 44100, 2, 14700), wav("slow.wav", 22050, 1, 7350)}) {
    auto sound = sample(path, false);
    double before = sound->getDuration();
    EXPECT_NEAR(before, 1.0 / 3, 0.001) << path;
    sound->playSample();
    EXPECT_GE(sound->getChannel(), 0) << path;
    EXPECT_NEAR(sound->getDuration(), before, 0.001) << path;
  }
}

TEST_F(SoundTest, BackslashedDataPathsLoad) {
  ASSERT_EQ(mkdir(dir.file("sounds").c_str(), 0755), 0);
  // The files are created with forward slashes and loaded with backslashes, so loading works only
  // if the separators are converted.
  ASSERT_TRUE(writeFile(dir.file("sounds/blip.wav"), wavBytes(44100, 2, 441)));
  ASSERT_TRUE(writeFile(dir.file("sounds/tune.wav"), wavBytes(44100, 2, 441)));
  std::string samplePath = dir.path() + "\\sounds\\blip.wav";
  std::string musicPath = dir.path() + "\\sounds\\tune.wav";

  KSound sound;
  EXPECT_TRUE(sound.loadSample(samplePath.c_str(), 0, false, 0));
  // The name stays as the caller wrote it, backslashes included; the conversion serves only to
  // open the file.
  EXPECT_STREQ(sound.getName(), samplePath.c_str());
  preloadFresh(musicPath);
  KSound music;
  EXPECT_TRUE(music.selectMusic(musicPath.c_str()));
  EXPECT_STREQ(music.getName(), musicPath.c_str());
}

TEST_F(SoundTest, DamagedSampleFilesFailWithOneLogLine) {
  std::string good = wavBytes(44100, 2, 441);
  std::string noChannels = good;
  // Bytes 22 and 23 hold the channel count, low byte first, so clearing byte 22 turns 2 into 0.
  noChannels[22] = 0;
  std::string pastEnd = good;
  // Bytes 40 to 43 hold the data length. 441 stereo frames are 1764 bytes, 0x06E4, and the new
  // second byte makes that 0x20E4, or 8420.
  pastEnd[41] = '\x20'; // the data chunk claims 8 KiB more than there is
  struct Case {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"garbage", std::string(300, '\x5a')},
      {"riff only", "RIFF"},
      {"header cut", good.substr(0, 30)},
      {"no channels", noChannels},
      {"ogg magic only", std::string("OggS") + std::string(40, '\0')},
  };
  for (const Case &c : cases) {
    std::string path = dir.file(std::string(c.name) + ".wav");
    ASSERT_TRUE(writeFile(path, c.bytes));
    KSound sound;
    LogCapture capture;
    // The damage has to show when the file is loaded, not at the first play, and must leave a
    // sound that can be played without effect.
    EXPECT_FALSE(sound.loadSample(path.c_str(), 0, true, 0)) << c.name;
    EXPECT_EQ(capture.lines, std::vector<std::string>{"Fialed to load file " + path}) << c.name;
    sound.playSample();
    EXPECT_FALSE(sound.isPlaying()) << c.name;
  }
  // A data length past the end of the file: whatever SDL makes of it,
  // nothing breaks.
  std::string path = dir.file("past end.wav");
  ASSERT_TRUE(writeFile(path, pastEnd));
  KSound sound;
  sound.loadSample(path.c_str(), 0, false, 0);
  sound.playSample();
  sound.stopSample();
  EXPECT_EQ(sound.getChannel(), -1);
}

// Files prepared on background threads all at once, each then loaded into
// several sounds as a loop's channels are, answer as files loaded one by
// one: the same result, length and log line, and what loaded plays.
TEST_F(SoundTest, FilesPreparedTogetherLoadAsFilesLoadedOneByOne) {
  std::string good = wavBytes(44100, 2, 441);
  std::string noChannels = good;
  noChannels[22] = 0;
  struct Case {
    const char *name;
    std::string bytes;
    bool write;
  };
  const std::vector<Case> cases = {
      {"third.wav", wavBytes(44100, 2, 14700), true},
      {"slow mono.wav", wavBytes(22050, 1, 7350), true},
      {"empty.wav", "", true},
      {"garbage.wav", std::string(300, '\x5a'), true},
      {"header cut.wav", good.substr(0, 30), true},
      {"no channels.wav", noChannels, true},
      {"ogg magic only.ogg", std::string("OggS") + std::string(40, '\0'), true},
      {"missing.wav", "", false},
  };
  struct Answer {
    bool loaded;
    double seconds;
    std::vector<std::string> log;
  };
  std::vector<std::string> paths;
  std::vector<Answer> alone;
  // First pass: each file is loaded directly by one sound, and its result, length and log lines
  // become the reference for the prepared loads.
  for (const Case &c : cases) {
    paths.push_back(dir.file(c.name));
    if (c.write)
      ASSERT_TRUE(writeFile(paths.back(), c.bytes));
    KSound sound;
    LogCapture capture;
    bool loaded = sound.loadSample(paths.back().c_str(), 0, true, 0);
    alone.push_back({loaded, sound.getDuration(), capture.lines});
  }
  // Guards the reference itself: if all files loaded or all failed, the comparison below would
  // prove little.
  ASSERT_TRUE(alone[0].loaded && alone[1].loaded && !alone[2].loaded && !alone.back().loaded);

  KWorkerPool::setWorkerCount(4);
  // Asked once on the test's thread and handed to the jobs by value, so all files are prepared for
  // the same device state.
  const bool device = KSampleFile::deviceOpen();
  ASSERT_TRUE(device);
  std::vector<std::future<std::shared_ptr<const KSampleFile::Prepared>>> jobs;
  for (const std::string &path : paths)
    jobs.push_back(KWorkerPool::submit([path, device] { return KSampleFile::prepare(path, device); }));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // A future can be read only once, so the result is kept and shared by the three sounds. get()
    // also waits for the job to finish.
    std::shared_ptr<const KSampleFile::Prepared> prepared = jobs[i].get();
    // Tells only whether the file could be opened. The empty and damaged files count as opened and
    // fail later, in loadSample().
    EXPECT_EQ(prepared->opened, cases[i].write);
    for (int channel = 0; channel < 3; ++channel) {
      KSound sound;
      LogCapture capture;
      EXPECT_EQ(sound.loadSample(paths[i].c_str(), *prepared, true), alone[i].loaded);
      EXPECT_EQ(sound.getDuration(), alone[i].seconds);
      // The capture starts after prepare() has finished, so the failure line must come from
      // loadSample() itself, once for each sound.
      EXPECT_EQ(capture.lines, alone[i].log);
      sound.playSample();
      EXPECT_EQ(sound.isPlaying(), alone[i].loaded);
    }
  }
  // Puts back the setting changed above, since the pool is shared with whatever test runs next.
  KWorkerPool::setWorkerCount(-1);
}

// The header of a plain wave file is read ahead without SDL; SDL's own
// reader must make the same of every file so read, and the files left to
// it must load as before: the same result and length either way.
TEST_F(SoundTest, PlainWaveHeadersReadAheadAgreeWithSdlsReader) {
  // Builds a case from the default layout plus one change, so each row shows just what sets it
  // apart.
  const auto layout = [](auto change) {
    WavLayout w;
    change(w);
    return w;
  };
  struct Case {
    const char *name;
    WavLayout layout;
    bool plain; // read without SDL
  };
  // The rows marked true are PCM with one or two channels of 8 or 16 bits, an even data length,
  // consistent sizes and nothing around the two chunks. The others each break one of these
  // conditions and must be left to SDL.
  const std::vector<Case> cases = {
      {"16-bit mono", WavLayout(), true},
      {"16-bit stereo 44100", layout([](WavLayout &w) { w.channels = 2, w.frequency = 44100, w.dataBytes = 17640; }), true},
      {"8-bit mono 11025", layout([](WavLayout &w) { w.bits = 8, w.frequency = 11025, w.dataBytes = 1102; }), true},
      {"8-bit stereo 8000", layout([](WavLayout &w) { w.bits = 8, w.channels = 2, w.frequency = 8000; }), true},
      {"16-bit mono 48000", layout([](WavLayout &w) { w.frequency = 48000, w.dataBytes = 96000; }), true},
      {"8-bit odd length", layout([](WavLayout &w) { w.bits = 8, w.dataBytes = 1101; }), false},
      {"chunk before data", layout([](WavLayout &w) { w.before = std::string("LIST\4\0\0\0INFO"); }), false},
      {"trailing bytes", layout([](WavLayout &w) { w.trailing = "junk"; }), false},
      {"riff size short", layout([](WavLayout &w) { w.riffDelta = -2; }), false},
      {"riff size long", layout([](WavLayout &w) { w.riffDelta = 64; }), false},
      {"byte rate off", layout([](WavLayout &w) { w.byteRateDelta = 2; }), false},
      {"block align off", layout([](WavLayout &w) { w.blockAlignDelta = 2; }), false},
      {"24-bit", layout([](WavLayout &w) { w.bits = 24, w.dataBytes = 4410 * 3; }), false},
      {"float", layout([](WavLayout &w) { w.tag = 3, w.bits = 32; }), false},
      {"no channels", layout([](WavLayout &w) { w.channels = 0; }), false},
      {"three channels", layout([](WavLayout &w) { w.channels = 3, w.dataBytes = 4410 * 3; }), false},
      {"rate 0", layout([](WavLayout &w) { w.frequency = 0; }), false},
      {"no data", layout([](WavLayout &w) { w.dataBytes = 0; }), false},
  };
  ASSERT_TRUE(KSampleFile::deviceOpen());
  int plainCount = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = wavBytes(c.layout);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    KSampleFile::WaveHeader header;
    ASSERT_EQ(KSampleFile::readPlainWave(data, bytes.size(), &header), c.plain);
    // Every cut of a plain file is left to SDL.
    for (size_t cut : {size_t(0), size_t(43), size_t(44), bytes.size() - 1})
      EXPECT_FALSE(KSampleFile::readPlainWave(data, cut, &header)) << cut;
    if (c.plain) {
      ++plainCount;
      // Read again because the cut attempts above were given the same header to write to.
      ASSERT_TRUE(KSampleFile::readPlainWave(data, bytes.size(), &header));
      SDL_AudioSpec spec;
      Uint8 *pcm = nullptr;
      Uint32 length = 0;
      // The 1 makes SDL close the memory stream, also on failure. The sample buffer is freed right
      // after, since only its length and format are compared.
      ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(bytes.size())), 1, &spec, &pcm, &length),
                nullptr)
          << SDL_GetError();
      SDL_FreeWAV(pcm);
      EXPECT_EQ(header.format, spec.format);
      EXPECT_EQ(header.channels, spec.channels);
      EXPECT_EQ(header.frequency, spec.freq);
      EXPECT_EQ(header.length, length);
    }

    // The load itself: read ahead, against SDL's reader over the same
    // bytes.
    const std::string path = dir.file(std::string(c.name) + ".wav");
    ASSERT_TRUE(writeFile(path, bytes));
    std::shared_ptr<const KSampleFile::Prepared> prepared = KSampleFile::prepare(path, true);
    EXPECT_EQ(prepared->waveHeaderRead, c.plain);
    // A copy of the prepared file with the flag cleared and the whole file in bytes, so that
    // read() has to go through SDL's reader whatever prepare() kept.
    KSampleFile::Prepared bySdl = *prepared;
    bySdl.waveHeaderRead = false;
    bySdl.bytes.assign(bytes.begin(), bytes.end());
    KSampleFile ahead, sdl;
    LogCapture capture;
    const bool aheadUsable = ahead.read(*prepared);
    EXPECT_EQ(aheadUsable, sdl.read(bySdl));
    EXPECT_EQ(ahead.seconds(), sdl.seconds());
    // read() reports a file it cannot use by its result alone and logs nothing.
    EXPECT_TRUE(capture.lines.empty());
    if (c.plain) {
      EXPECT_TRUE(aheadUsable);
      EXPECT_GT(ahead.seconds(), 0.0);
    }
  }
  // Shows that the comparison with SDL really ran for the five plain rows. The number must change
  // along with them.
  EXPECT_EQ(plainCount, 5);
}

TEST_F(SoundTest, SilentSoundIgnoresPlayCallsAndStubsSaySo) {
  KSound sound;
  EXPECT_STREQ(sound.getName(), "no name");
  LogCapture capture;
  sound.playSample();
  // None of these calls may log anything: the list checked at the end holds the two stub lines and
  // nothing else.
  sound.stopSample();
  sound.setVolume(50);
  sound.playStream(true);
  sound.stopStream();
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_EQ(sound.getChannel(), -1);
  EXPECT_FALSE(sound.initStream(0, 0, 0, 0, 0, 0, 0));
  sound.pause(true);
  EXPECT_EQ(capture.lines, (std::vector<std::string>{"!!!KSound::initStream stub.", "!!!KSound::pause stub."}));
}

TEST_F(SoundTest, SoundsOutliveTheAudioDevice) {
  auto loop = sample(longWav, true);
  loop->playSample();
  ASSERT_GE(loop->getChannel(), 0);
  std::string musicPath = wav("music.wav", 44100, 2, 44100);
  preloadFresh(musicPath);
  KSound music;
  ASSERT_TRUE(music.selectMusic(musicPath.c_str()));
  music.playStream(true);

  // Closing the device ends all playback, so the loop must lose its channel, and the calls that
  // follow must cope with a mixer that is gone.
  Mix_CloseAudio();
  EXPECT_EQ(loop->getChannel(), -1);
  loop->playSample();
  loop->setVolume(10);
  loop->stopSample();
  EXPECT_FALSE(loop->isPlaying());
  music.playStream(true);
  EXPECT_FALSE(music.isPlaying());
  music.stopStream();

  // A device opened again gets its 16 channels back.
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
  // The sample was loaded for the old device and must be playable on the new one without another
  // loadSample().
  loop->playSample();
  EXPECT_EQ(loop->getChannel(), 0);
  // SDL_mixer opens with 8 channels by default, so 16 shows that the number was raised again after
  // reopening.
  EXPECT_EQ(Mix_AllocateChannels(-1), 16);
  loop.reset();
}

TEST_F(SoundTest, PreloadedMusicPlaysAndStops) {
  std::string path = wav("tune.wav", 44100, 2, 44100);
  preloadFresh(path);
  KSound first, second;
  ASSERT_TRUE(first.selectMusic(path.c_str()));
  ASSERT_TRUE(second.selectMusic(path.c_str()));
  EXPECT_STREQ(first.getName(), path.c_str());
  EXPECT_FALSE(first.isPlaying());
  first.playStream(true);
  EXPECT_TRUE(first.isPlaying());
  // Both name the same stream.
  EXPECT_TRUE(second.isPlaying());
  // Playback belongs to the preloaded stream and not to the KSound that started it, so stopping
  // through one sound silences the other.
  second.stopStream();
  EXPECT_FALSE(first.isPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 0);

  // Playing again after a stop is heard, not left paused.
  first.playStream(false);
  EXPECT_TRUE(first.isPlaying());
  EXPECT_EQ(Mix_PausedMusic(), 0);

  // Another stream takes over; the first no longer counts as playing.
  std::string shortPath = wav("jingle.wav", 44100, 2, 2205);
  preloadFresh(shortPath);
  KSound jingle;
  ASSERT_TRUE(jingle.selectMusic(shortPath.c_str()));
  // SDL_mixer plays one music stream at a time, so starting the jingle replaces the tune. At 2205
  // frames it lasts 50 ms and can be waited for.
  jingle.playStream(false);
  EXPECT_FALSE(first.isPlaying());
  EXPECT_TRUE(jingle.isPlaying());
  // Played once, it ends by itself.
  EXPECT_TRUE(waitFor([&] { return !jingle.isPlaying(); }));
}

TEST_F(SoundTest, FailedPreloadLeavesItsSlotEmpty) {
  std::string good = dir.file("good.wav");
  ASSERT_TRUE(writeFile(good, wavBytes(44100, 2, 4410)));
  preloadFresh(good);
  KSound sound;
  ASSERT_TRUE(sound.selectMusic(good.c_str()));

  std::string corrupt = dir.file("corrupt.wav");
  ASSERT_TRUE(writeFile(corrupt, wavBytes(44100, 2, 441).substr(0, 30)));
  std::string missing = dir.file("missing.ogg");
  for (const std::string &path : {missing, corrupt}) {
    LogCapture capture;
    // Called directly and not through preloadFresh(), because a line in the log is expected here
    // and no slot is taken that would have to be counted.
    KSound::preloadMusic(path.c_str());
    // A second try loads again rather than finding the failure stored.
    KSound::preloadMusic(path.c_str());
    EXPECT_FALSE(sound.selectMusic(path.c_str()));
    EXPECT_EQ(capture.lines, (std::vector<std::string>{"Failed to load file " + path, "Failed to load file " + path,
                                                       "Music needs to be preloaded " + path}));
    // The sound keeps what it had.
    EXPECT_STREQ(sound.getName(), good.c_str());
    sound.playStream(true);
    EXPECT_TRUE(sound.isPlaying());
    sound.stopStream();
  }

  LogCapture capture;
  // A path already stored is reported and not loaded twice, so it uses up no slot and g_slotsTaken
  // stays right.
  KSound::preloadMusic(good.c_str());
  EXPECT_FALSE(sound.selectMusic("never preloaded"));
  EXPECT_EQ(capture.lines,
            (std::vector<std::string>{"Already have " + good, "Music needs to be preloaded never preloaded"}));
}

TEST_F(SoundTest, TwentyMusicSlots) {
  std::string bytes = wavBytes(44100, 2, 441);
  // Slots taken by earlier tests in this process are gone for good, so only the rest can be
  // filled. Every successful preload must therefore go through preloadFresh(), or this number is
  // too high.
  int free = KSound::kMusicSlots - g_slotsTaken;
  for (int i = 0; i < free; ++i) {
    std::string path = dir.file("slot" + std::to_string(i) + ".wav");
    ASSERT_TRUE(writeFile(path, bytes));
    preloadFresh(path);
  }
  std::string extra = dir.file("extra.wav");
  ASSERT_TRUE(writeFile(extra, bytes));
  LogCapture capture;
  KSound::preloadMusic(extra.c_str());
  KSound sound;
  // The path that found no slot must not be selectable, and the attempt adds the second log line.
  EXPECT_FALSE(sound.selectMusic(extra.c_str()));
  EXPECT_EQ(capture.lines, (std::vector<std::string>{"Out of preloadedMusic slots",
                                                     "Music needs to be preloaded " + extra}));
  // A path already there is still found.
  EXPECT_TRUE(sound.selectMusic(dir.file("slot0.wav").c_str()) || free == 0);
}

} // namespace
