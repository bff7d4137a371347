#include "engine/sdl/KSound.h"

#include "engine/src/generic/KEngine.h"
#include "engine/platform/KPlatform.h"

#include <algorithm>

namespace {

// Owner of each mixing channel. The main thread records the owner when a
// sample starts; the audio thread clears it when the sample ends. Nothing
// else is shared between the two, and neither takes a lock for it.
std::atomic<KSound *> g_channelOwners[KSound::kChannels];

// A slot is taken only by music that loaded.
struct MusicSlot {
  std::string path;
  Mix_Music *music = nullptr;
};
MusicSlot g_musicSlots[KSound::kMusicSlots];
Mix_Music *g_currentMusic = nullptr;

bool mixerOpen() { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

// The device opens with SDL_mixer's own channel count, also when it is
// opened again, so the count is checked rather than set once.
void setUpMixer() {
  if (!mixerOpen() || Mix_AllocateChannels(-1) == KSound::kChannels)
    return;
  Mix_AllocateChannels(KSound::kChannels);
  Mix_ChannelFinished(&KSound::onChannelFinished);
}

int mixerVolume(float volume) { return static_cast<int>(volume * MIX_MAX_VOLUME); }

bool inTable(int channel) { return channel >= 0 && channel < KSound::kChannels; }

// The silent chunk a streamed loop plays on: short, so that only a little
// memory is filled with nothing.
constexpr int kStreamChunkFrames = 4096;

Mix_Chunk *silentChunk(Uint16 format, int channels) {
  Uint32 bytes =
      static_cast<Uint32>(kStreamChunkFrames * channels * (SDL_AUDIO_BITSIZE(format) / 8));
  auto *buffer = static_cast<Uint8 *>(SDL_malloc(bytes));
  if (!buffer)
    return nullptr;
  SDL_memset(buffer, SDL_AUDIO_ISSIGNED(format) ? 0 : 0x80, bytes);
  Mix_Chunk *chunk = Mix_QuickLoad_RAW(buffer, bytes);
  if (!chunk) {
    SDL_free(buffer);
    return nullptr;
  }
  // The mixer frees the buffer with the chunk.
  chunk->allocated = 1;
  return chunk;
}

} // namespace

KSound::KSound() { setUpMixer(); }

KSound::~KSound() {
  // Halting and freeing take the mixer's lock, so a channel-finished
  // callback still running on the audio thread is over before this goes.
  stopSample();
  if (chunk_)
    Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  stream_.close();
  music_ = nullptr;
  for (auto &owner : g_channelOwners) {
    KSound *self = this;
    owner.compare_exchange_strong(self, nullptr);
  }
}

bool KSound::ownsChannel(int channel) const {
  return inTable(channel) && g_channelOwners[channel].load() == this && mixerOpen();
}

void KSound::releaseChannel() {
  int channel = channel_.exchange(-1);
  if (inTable(channel)) {
    KSound *self = this;
    g_channelOwners[channel].compare_exchange_strong(self, nullptr);
  }
}

void KSound::onChannelFinished(int channel) {
  if (!inTable(channel))
    return;
  KSound *owner = g_channelOwners[channel].exchange(nullptr);
  if (owner)
    owner->channel_.compare_exchange_strong(channel, -1);
}

void KSound::unload(const char *path, bool loop) {
  name_ = path ? path : "";
  loop_ = loop;
  if (chunk_) {
    stopSample();
    Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
  }
  stream_.close();
}

bool KSound::loadSample(const char *path, long, bool loop, long) {
  unload(path, loop);
  return takeFile(file_.read(KPlatform::slashedPath(path)));
}

bool KSound::loadSample(const char *path, const KSampleFile::Prepared &prepared, bool loop) {
  unload(path, loop);
  return takeFile(file_.read(prepared));
}

bool KSound::takeFile(bool read) {
  if (!read) {
    KEngine::log("Fialed to load file %s", name_.c_str());
    return false;
  }
  chunk_ = file_.takeChunk();
  return true;
}

bool KSound::loadStreamedLoop(const char *path) {
  unload(path, true);
  file_.clear();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) &&
      stream_.open(KPlatform::slashedPath(path), frequency, format, channels)) {
    chunk_ = silentChunk(format, channels);
    if (chunk_) {
      streamFrequency_ = frequency;
      streamFormat_ = format;
      streamChannels_ = channels;
      return true;
    }
    stream_.close();
  }
  return loadSample(path, 0, true, 0);
}

int KSound::playStream() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels))
    return -1;
  if (frequency != streamFrequency_ || format != streamFormat_ || channels != streamChannels_) {
    // The device opened again in another format.
    Mix_Chunk *chunk = silentChunk(format, channels);
    if (!chunk)
      return -1;
    Mix_FreeChunk(chunk_);
    chunk_ = chunk;
    streamFrequency_ = frequency;
    streamFormat_ = format;
    streamChannels_ = channels;
  }
  // The channel is chosen first so that the stream is in place before the
  // channel sounds; a channel that is not playing keeps its effects when
  // it starts.
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0)
    return -1;
  if (!stream_.rewind(frequency, format, channels))
    return -1;
  Mix_UnregisterAllEffects(channel);
  if (!Mix_RegisterEffect(channel, &KSound::streamEffect, nullptr, this))
    return -1;
  int played = Mix_PlayChannel(channel, chunk_, -1);
  if (played < 0)
    Mix_UnregisterAllEffects(channel);
  return played;
}

void KSound::streamEffect(int, void *stream, int length, void *sound) {
  static_cast<KSound *>(sound)->stream_.fill(static_cast<Uint8 *>(stream), length);
}

Mix_Chunk *KSound::decodedChunk() {
  if (!chunk_ && file_.isWaiting()) {
    chunk_ = file_.decode();
    if (!chunk_)
      KEngine::log("Fialed to load file %s", name_.c_str());
  }
  return chunk_;
}

void KSound::setVolume(int volume) {
  volume_ = std::clamp(volume / 100.0f, 0.0f, 1.0f);
  int channel = channel_.load();
  if (chunk_ && ownsChannel(channel))
    Mix_Volume(channel, mixerVolume(volume_));
  if (music_)
    Mix_VolumeMusic(mixerVolume(volume_));
}

void KSound::playSample() {
  // SDL_mixer's channel calls are not safe once the device is closed.
  if (!mixerOpen() || !decodedChunk())
    return;
  setUpMixer();
  int channel = channel_.load();
  if (ownsChannel(channel)) {
    // A loop keeps running; a one-shot starts again from the beginning.
    if (loop_) {
      Mix_Volume(channel, mixerVolume(volume_));
      return;
    }
    Mix_HaltChannel(channel);
  }
  releaseChannel();

  channel = stream_.isOpen() ? playStream() : Mix_PlayChannel(-1, chunk_, loop_ ? -1 : 0);
  channel_.store(channel);
  if (!inTable(channel))
    return;
  g_channelOwners[channel].store(this);
  Mix_Volume(channel, mixerVolume(volume_));
  // A very short sample can end before its owner was recorded; the
  // callback then found no owner to tell.
  if (!Mix_Playing(channel))
    releaseChannel();
}

void KSound::stopSample() {
  if (!chunk_)
    return;
  int channel = channel_.load();
  if (ownsChannel(channel))
    Mix_HaltChannel(channel);
  releaseChannel();
}

bool KSound::isPlaying() {
  int channel = channel_.load();
  if (chunk_ && ownsChannel(channel))
    return Mix_Playing(channel) != 0;
  return music_ && Mix_PlayingMusic() && g_currentMusic == music_;
}

double KSound::getDuration() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if ((!chunk_ && !file_.isWaiting()) || !Mix_QuerySpec(&frequency, &format, &channels))
    return defaultDuration_;
  if (stream_.isOpen())
    return stream_.seconds();
  if (!chunk_)
    return file_.seconds();
  int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
  if (bytesPerSample <= 0 || channels <= 0 || frequency <= 0)
    return defaultDuration_;
  return static_cast<double>(chunk_->alen) / bytesPerSample / channels / frequency;
}

void KSound::preloadMusic(const char *path) {
  std::string key = path ? path : "";
  MusicSlot *free = nullptr;
  for (MusicSlot &slot : g_musicSlots) {
    if (slot.music && slot.path == key) {
      KEngine::log("Already have %s", key.c_str());
      return;
    }
    if (!slot.music && !free)
      free = &slot;
  }
  if (!free) {
    KEngine::log("Out of preloadedMusic slots");
    return;
  }
  // A failed load leaves the slot free, so selecting that path reports it.
  Mix_Music *music = Mix_LoadMUS(KPlatform::slashedPath(path).c_str());
  if (!music) {
    KEngine::log("Failed to load file %s", key.c_str());
    return;
  }
  free->path = key;
  free->music = music;
}

bool KSound::selectMusic(const char *name) {
  std::string key = name ? name : "";
  for (const MusicSlot &slot : g_musicSlots) {
    if (slot.music && slot.path == key) {
      name_ = key;
      music_ = slot.music;
      return true;
    }
  }
  KEngine::log("Music needs to be preloaded %s", key.c_str());
  return false;
}

void KSound::playStream(bool loop) {
  if (!music_ || !mixerOpen())
    return;
  if (Mix_PlayMusic(music_, loop ? -1 : 1) < 0)
    KEngine::log("Mix_PlayMusic: %s", Mix_GetError());
  g_currentMusic = music_;
  Mix_VolumeMusic(mixerVolume(volume_));
}

void KSound::stopStream() {
  if (!Mix_PlayingMusic())
    return;
  Mix_HaltMusic();
  Mix_PauseMusic();
  Mix_RewindMusic();
}

bool KSound::initStream(long, long, long, long, long, long, long) {
  KEngine::log("!!!KSound::initStream stub.");
  return false;
}

void KSound::pause(bool) { KEngine::log("!!!KSound::pause stub."); }
