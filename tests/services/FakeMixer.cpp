#include "tests/services/FakeMixer.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

extern "C" {
int __real_Mix_QuerySpec(int *, Uint16 *, int *);
int __real_Mix_AllocateChannels(int);
void __real_Mix_ChannelFinished(void (*)(int));
Mix_Chunk *__real_Mix_LoadWAV(const char *);
void __real_Mix_FreeChunk(Mix_Chunk *);
int __real_Mix_Volume(int, int);
int __real_Mix_PlayChannel(int, Mix_Chunk *, int);
int __real_Mix_HaltChannel(int);
int __real_Mix_Playing(int);
Mix_Music *__real_Mix_LoadMUS(const char *);
int __real_Mix_PlayMusic(Mix_Music *, int);
int __real_Mix_VolumeMusic(int);
int __real_Mix_PlayingMusic(void);
int __real_Mix_HaltMusic(void);
void __real_Mix_PauseMusic(void);
void __real_Mix_RewindMusic(void);
}

namespace {

struct Channel {
  Mix_Chunk *chunk = nullptr;
  bool playing = false;
  int volume = MIX_MAX_VOLUME;
  int loops = 0;
};

struct State {
  bool on = false;
  // Kept across scopes, as SDL_mixer keeps them while the device is open.
  int channelCount = 8;
  void (*finished)(int) = nullptr;
  std::vector<Channel> channels = std::vector<Channel>(64);
  std::map<Mix_Chunk *, std::string> chunks;
  std::map<Mix_Music *, std::string> musics;
  Mix_Music *music = nullptr;
  bool musicPlaying = false;
  int musicVolume = MIX_MAX_VOLUME;
  int musicLoops = 0;
  std::vector<std::string> calls;
};

State &state() {
  static State s;
  return s;
}

void record(const std::string &call) { state().calls.push_back(call); }

std::string baseName(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool validChannel(int channel) { return channel >= 0 && channel < state().channelCount; }

std::string readAll(const char *path) {
  std::ifstream in(path ? path : "", std::ios::binary);
  if (!in)
    return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t le32(const std::string &s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
  return v;
}

// The audio bytes: a WAV file's data chunk (taken to be in the device's
// format), else the whole file.
uint32_t audioBytes(const std::string &file) {
  if (file.size() >= 12 && file.compare(0, 4, "RIFF") == 0 && file.compare(8, 4, "WAVE") == 0) {
    for (size_t at = 12; at + 8 <= file.size();) {
      uint32_t size = le32(file, at + 4);
      if (file.compare(at, 4, "data") == 0)
        return size;
      at += 8 + size + (size & 1);
    }
  }
  return static_cast<uint32_t>(file.size());
}

void channelDone(int channel) {
  Channel &c = state().channels[static_cast<size_t>(channel)];
  if (!c.playing)
    return;
  c.playing = false;
  if (state().finished)
    state().finished(channel);
}

} // namespace

namespace FakeMixer {

Scope::Scope() {
  State &s = state();
  s.on = true;
  for (Channel &c : s.channels)
    c = Channel();
  s.musicPlaying = false;
  s.music = nullptr;
  s.calls.clear();
}

Scope::~Scope() {
  State &s = state();
  for (size_t i = 0; i < s.channels.size(); ++i)
    s.channels[i].playing = false;
  s.musicPlaying = false;
  s.on = false;
}

const std::vector<std::string> &calls() { return state().calls; }
void clearCalls() { state().calls.clear(); }

bool isPlaying(int channel) {
  return validChannel(channel) && state().channels[static_cast<size_t>(channel)].playing;
}

int volume(int channel) {
  return validChannel(channel) ? state().channels[static_cast<size_t>(channel)].volume : -1;
}

std::string sample(int channel) {
  if (!validChannel(channel))
    return std::string();
  auto it = state().chunks.find(state().channels[static_cast<size_t>(channel)].chunk);
  return it == state().chunks.end() ? std::string() : baseName(it->second);
}

int loops(int channel) {
  return validChannel(channel) ? state().channels[static_cast<size_t>(channel)].loops : 0;
}

std::vector<int> channelsPlaying(const std::string &fileName) {
  std::vector<int> out;
  for (int c = 0; c < state().channelCount; ++c)
    if (isPlaying(c) && sample(c) == fileName)
      out.push_back(c);
  return out;
}

void finish(int channel) {
  if (validChannel(channel))
    channelDone(channel);
}

bool isMusicPlaying() { return state().musicPlaying; }

std::string music() {
  auto it = state().musics.find(state().music);
  return it == state().musics.end() ? std::string() : baseName(it->second);
}

int musicVolume() { return state().musicVolume; }
int musicLoops() { return state().musicLoops; }
void finishMusic() { state().musicPlaying = false; }

} // namespace FakeMixer

extern "C" {

int __wrap_Mix_QuerySpec(int *frequency, Uint16 *format, int *channels) {
  if (!state().on)
    return __real_Mix_QuerySpec(frequency, format, channels);
  if (frequency)
    *frequency = 44100;
  if (format)
    *format = AUDIO_S16LSB;
  if (channels)
    *channels = 2;
  return 1;
}

int __wrap_Mix_AllocateChannels(int count) {
  if (!state().on)
    return __real_Mix_AllocateChannels(count);
  if (count >= 0 && count <= static_cast<int>(state().channels.size()))
    state().channelCount = count;
  return state().channelCount;
}

void __wrap_Mix_ChannelFinished(void (*callback)(int)) {
  if (!state().on)
    return __real_Mix_ChannelFinished(callback);
  state().finished = callback;
}

Mix_Chunk *__wrap_Mix_LoadWAV(const char *path) {
  if (!state().on)
    return __real_Mix_LoadWAV(path);
  std::string bytes = readAll(path);
  if (bytes.empty()) {
    Mix_SetError("Couldn't open %s", path ? path : "");
    return nullptr;
  }
  auto *chunk = new Mix_Chunk();
  chunk->alen = audioBytes(bytes);
  chunk->volume = MIX_MAX_VOLUME;
  state().chunks[chunk] = path;
  return chunk;
}

void __wrap_Mix_FreeChunk(Mix_Chunk *chunk) {
  auto it = state().chunks.find(chunk);
  if (it == state().chunks.end())
    return __real_Mix_FreeChunk(chunk);
  for (Channel &c : state().channels)
    if (c.chunk == chunk)
      c = Channel();
  state().chunks.erase(it);
  delete chunk;
}

int __wrap_Mix_Volume(int channel, int volume) {
  if (!state().on)
    return __real_Mix_Volume(channel, volume);
  if (!validChannel(channel))
    return 0;
  Channel &c = state().channels[static_cast<size_t>(channel)];
  int old = c.volume;
  if (volume >= 0) {
    c.volume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
    record("volume " + std::to_string(channel) + " " + std::to_string(c.volume));
  }
  return old;
}

int __wrap_Mix_PlayChannel(int channel, Mix_Chunk *chunk, int loops) {
  if (!state().on)
    return __real_Mix_PlayChannel(channel, chunk, loops);
  auto it = state().chunks.find(chunk);
  if (it == state().chunks.end()) {
    Mix_SetError("Tried to play a NULL chunk");
    return -1;
  }
  int free = -1;
  for (int c = 0; c < state().channelCount && free < 0; ++c)
    if (!state().channels[static_cast<size_t>(c)].playing && (channel < 0 || c == channel))
      free = c;
  if (free < 0) {
    Mix_SetError("No free channels available");
    return -1;
  }
  Channel &c = state().channels[static_cast<size_t>(free)];
  c.chunk = chunk;
  c.playing = true;
  c.loops = loops;
  record("play " + std::to_string(free) + " " + baseName(it->second) +
         " loops=" + std::to_string(loops));
  return free;
}

int __wrap_Mix_HaltChannel(int channel) {
  if (!state().on)
    return __real_Mix_HaltChannel(channel);
  if (validChannel(channel)) {
    record("halt " + std::to_string(channel));
    channelDone(channel);
  }
  return 0;
}

int __wrap_Mix_Playing(int channel) {
  if (!state().on)
    return __real_Mix_Playing(channel);
  return FakeMixer::isPlaying(channel) ? 1 : 0;
}

Mix_Music *__wrap_Mix_LoadMUS(const char *path) {
  if (!state().on)
    return __real_Mix_LoadMUS(path);
  if (readAll(path).empty()) {
    Mix_SetError("Couldn't open %s", path ? path : "");
    return nullptr;
  }
  // An opaque handle that only this fake reads.
  auto *music = reinterpret_cast<Mix_Music *>(new char[1]);
  state().musics[music] = path;
  return music;
}

int __wrap_Mix_PlayMusic(Mix_Music *music, int loops) {
  auto it = state().musics.find(music);
  if (!state().on || it == state().musics.end())
    return __real_Mix_PlayMusic(music, loops);
  state().music = music;
  state().musicPlaying = true;
  state().musicLoops = loops;
  record("music play " + baseName(it->second) + " loops=" + std::to_string(loops));
  return 0;
}

int __wrap_Mix_VolumeMusic(int volume) {
  if (!state().on)
    return __real_Mix_VolumeMusic(volume);
  int old = state().musicVolume;
  if (volume >= 0) {
    state().musicVolume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
    record("music volume " + std::to_string(state().musicVolume));
  }
  return old;
}

int __wrap_Mix_PlayingMusic(void) {
  if (!state().on)
    return __real_Mix_PlayingMusic();
  return state().musicPlaying ? 1 : 0;
}

int __wrap_Mix_HaltMusic(void) {
  if (!state().on)
    return __real_Mix_HaltMusic();
  if (state().musicPlaying)
    record("music halt");
  state().musicPlaying = false;
  return 0;
}

void __wrap_Mix_PauseMusic(void) {
  if (!state().on)
    __real_Mix_PauseMusic();
}

void __wrap_Mix_RewindMusic(void) {
  if (!state().on)
    __real_Mix_RewindMusic();
}

} // extern "C"
