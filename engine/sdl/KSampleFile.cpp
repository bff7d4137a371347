#include "engine/sdl/KSampleFile.h"

#include "engine/sdl/KVorbisMemory.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

bool deviceSpec(int *frequency, Uint16 *format, int *channels) {
  return Mix_QuerySpec(frequency, format, channels) != 0;
}

// Opening a Vorbis file unpacks its code books, the bulk of a check, and
// the same few loops are loaded by many sounds. The answer depends on the
// bytes alone, so a file read again with the same bytes reuses it.
struct VorbisCheck {
  std::string bytes;
  bool usable = false;
  double seconds = 0;
};
constexpr size_t kMaxRememberedBytes = 1 << 20;
std::mutex g_vorbisChecksLock;
std::map<std::string, VorbisCheck> g_vorbisChecks;

bool rememberedVorbisCheck(const std::string &path, const unsigned char *bytes, size_t size, bool *usable,
                           double *seconds) {
  std::lock_guard<std::mutex> lock(g_vorbisChecksLock);
  auto it = g_vorbisChecks.find(path);
  if (it == g_vorbisChecks.end() || it->second.bytes.size() != size ||
      std::memcmp(it->second.bytes.data(), bytes, size) != 0)
    return false;
  *usable = it->second.usable;
  *seconds = it->second.seconds;
  return true;
}

void rememberVorbisCheck(const std::string &path, const unsigned char *bytes, size_t size, bool usable,
                         double seconds) {
  std::lock_guard<std::mutex> lock(g_vorbisChecksLock);
  if (size > kMaxRememberedBytes) {
    g_vorbisChecks.erase(path);
    return;
  }
  VorbisCheck &check = g_vorbisChecks[path];
  check.bytes.assign(reinterpret_cast<const char *>(bytes), size);
  check.usable = usable;
  check.seconds = seconds;
}

} // namespace

void KSampleFile::forgetChecks() {
  std::lock_guard<std::mutex> lock(g_vorbisChecksLock);
  g_vorbisChecks.clear();
}

void KSampleFile::clear() {
  path_.clear();
  waiting_ = false;
  seconds_ = 0;
  if (chunk_)
    Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
}

bool KSampleFile::read(const std::string &path) {
  clear();
  path_ = path;
  size_t size = 0;
  void *bytes = SDL_LoadFile(path.c_str(), &size);
  if (!bytes)
    return false;
  const auto *data = static_cast<const unsigned char *>(bytes);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  bool wave = false, vorbis = false;
  if (size >= 4 && size <= static_cast<size_t>(INT_MAX) && deviceSpec(&frequency, &format, &channels)) {
    wave = std::memcmp(data, "RIFF", 4) == 0 || std::memcmp(data, "WAVE", 4) == 0;
    vorbis = std::memcmp(data, "OggS", 4) == 0;
  }
  bool usable = false;
  if (wave || vorbis) {
    usable = wave ? checkWave(data, size) : checkVorbis(data, size);
    waiting_ = usable;
  } else {
    waiting_ = true;
    chunk_ = decode();
    usable = chunk_ != nullptr;
  }
  SDL_free(bytes);
  if (!usable)
    clear();
  return usable;
}

bool KSampleFile::checkWave(const unsigned char *bytes, size_t size) {
  // The same reader the mixer uses for these files, without its conversion.
  SDL_AudioSpec spec;
  Uint8 *pcm = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1, &spec, &pcm, &length))
    return false;
  SDL_FreeWAV(pcm);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  SDL_AudioCVT cvt;
  if (!deviceSpec(&frequency, &format, &channels) ||
      SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, format, channels, frequency) < 0)
    return false;
  int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  seconds_ = frameBytes > 0 && spec.freq > 0 ? static_cast<double>(length / frameBytes) / spec.freq : 0;
  return true;
}

bool KSampleFile::checkVorbis(const unsigned char *bytes, size_t size) {
  bool usable = false;
  double seconds = 0;
  if (!rememberedVorbisCheck(path_, bytes, size, &usable, &seconds)) {
    usable = openVorbis(bytes, size, &seconds);
    rememberVorbisCheck(path_, bytes, size, usable, seconds);
  }
  seconds_ = usable ? seconds : 0;
  return usable;
}

bool KSampleFile::openVorbis(const unsigned char *bytes, size_t size, double *secondsOut) {
  KVorbisMemory reader{bytes, size, 0};
  ov_callbacks callbacks = KVorbisMemory::callbacks();
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
    return false;
  const vorbis_info *info = ov_info(&file, -1);
  double seconds = ov_time_total(&file, -1);
  bool usable = info && info->channels > 0 && info->rate > 0 && seconds >= 0;
  ov_clear(&file);
  *secondsOut = usable ? seconds : 0;
  return usable;
}

Mix_Chunk *KSampleFile::takeChunk() {
  Mix_Chunk *chunk = chunk_;
  chunk_ = nullptr;
  return chunk;
}

Mix_Chunk *KSampleFile::decode() {
  if (!waiting_)
    return nullptr;
  waiting_ = false;
  return Mix_LoadWAV(path_.c_str());
}
