#pragma once
// One playable sound over SDL_mixer: a sample played on one of 16 mixing
// channels, or a music stream chosen from the process-wide list of
// preloaded music. The audio device is opened by the engine window.
#include "engine/sdl/KSampleFile.h"
#include "engine/sdl/KSampleStream.h"
#include "engine/src/generic/KObjectListable.h"
#include "engine/src/generic/KSoundBase.h"

#include <SDL_mixer.h>
#include <atomic>
#include <string>

class KSound : public KSoundBase, public KObjectListable {
public:
  static constexpr int kChannels = 16;
  static constexpr int kMusicSlots = 20;

  KSound();
  // Halts and frees the sample; preloaded music stays loaded.
  ~KSound() override;
  KSound(const KSound &) = delete;
  KSound &operator=(const KSound &) = delete;

  void playStream(bool loop) override;
  void stopStream() override;
  bool initStream(long a, long b, long c, long d, long e, long f, long g) override;
  void pause(bool paused) override;

  // Replaces any earlier sample. False (and a silent sound) when the file
  // cannot be loaded. The sample is decoded when it first plays.
  bool loadSample(const char *path, long unusedA = 0, bool loop = false, long unusedB = 0);
  // The same for a file prepared ahead (path as given to the preparation,
  // before its slashes were made).
  bool loadSample(const char *path, const KSampleFile::Prepared &prepared, bool loop);
  // A looping sample that decodes as it plays; for long loops, which would
  // otherwise be decoded whole before they first sound. A file that cannot
  // stream loads as an ordinary looping sample.
  bool loadStreamedLoop(const char *path);
  // 0 to 100; applied to the sample's channel and to the music.
  void setVolume(int volume);
  void playSample();
  void stopSample();
  bool isPlaying();
  // Seconds; 0.3 when the length cannot be told.
  double getDuration();

  // Loads music into a free slot, keyed by the path as given.
  static void preloadMusic(const char *path);
  // Uses the preloaded music of that path; false when there is none.
  bool selectMusic(const char *name);

  const char *getName() const { return name_.c_str(); }
  int getChannel() const { return channel_.load(); }

  // SDL_mixer's channel-finished callback; runs on the audio thread.
  static void onChannelFinished(int channel);

private:
  // The channel is this sound's by the table and the device is open.
  bool ownsChannel(int channel) const;
  // Takes the sample file just read; logs when it could not be.
  bool takeFile(bool read);
  // Halts and frees what was loaded before, taking the new name.
  void unload(const char *path, bool loop);
  // Forgets the channel without halting it.
  void releaseChannel();
  // The decoded sample, decoding it now if it waits; nullptr when none.
  Mix_Chunk *decodedChunk();
  // Starts the streamed loop on a free channel; the channel or -1.
  int playStream();
  // Fills a streamed loop's piece of the mix; on the audio thread.
  static void streamEffect(int channel, void *stream, int length, void *sound);

  std::string name_ = "no name";
  bool loop_ = false;
  float volume_ = 1.0f;
  double defaultDuration_ = 0.3;
  Mix_Music *music_ = nullptr; // a preloaded slot's; not owned
  Mix_Chunk *chunk_ = nullptr;
  // A loaded sample not decoded yet.
  KSampleFile file_;
  // A streamed loop, sounded through a silent looping chunk whose mix the
  // stream overwrites.
  KSampleStream stream_;
  int streamFrequency_ = 0;
  Uint16 streamFormat_ = 0;
  int streamChannels_ = 0;
  // Reset by the audio thread when the sample ends by itself.
  std::atomic<int> channel_{-1};
};
