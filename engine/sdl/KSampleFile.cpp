/*
 * Loads a sound in two stages: prepare() reads the file and does the checks that need no mixer
 * call, then read() turns that result into a yes or no and a duration. WAV and Ogg files that pass
 * while a device is open are only marked as waiting, and decode() loads them later by path; other
 * files decode at once inside read(). Vorbis answers are shared between loads in a map behind a
 * mutex, while a WAV answer is stored in its Prepared object.
 */
#include "engine/sdl/KSampleFile.h"

#include "engine/sdl/KVorbisMemory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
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
// The map holds a full copy of each remembered file, so files above 1 MiB are left out and opened
// afresh on every load.
constexpr size_t kMaxRememberedBytes = 1 << 20;
std::mutex g_vorbisChecksLock;
std::map<std::string, VorbisCheck> g_vorbisChecks;

bool rememberedVorbisCheck(const std::string &path, const unsigned char *bytes, size_t size, bool *usable,
                           double *seconds) {
  std::lock_guard<std::mutex> lock(g_vorbisChecksLock);
  auto it = g_vorbisChecks.find(path);
  // The path only finds the entry; size and bytes must match as well, so a file rewritten on disk
  // misses and is opened again.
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
  // An oversized file also evicts the older entry for its path, which would otherwise hold memory
  // for content that has been replaced.
  if (size > kMaxRememberedBytes) {
    g_vorbisChecks.erase(path);
    return;
  }
  VorbisCheck &check = g_vorbisChecks[path];
  check.bytes.assign(reinterpret_cast<const char *>(bytes), size);
  check.usable = usable;
  check.seconds = seconds;
}

// A Vorbis file opened once per content: the remembered answer, else the
// one open gives, then remembered.
bool vorbisCheck(const std::string &path, const unsigned char *bytes, size_t size, double *seconds,
                 bool (*open)(const unsigned char *, size_t, double *)) {
  bool usable = false;
  // The lock is not held while open runs. Two threads may therefore both check the same new file,
  // and the later one stores the same answer again.
  if (!rememberedVorbisCheck(path, bytes, size, &usable, seconds)) {
    usable = open(bytes, size, seconds);
    rememberVorbisCheck(path, bytes, size, usable, *seconds);
  }
  return usable;
}

Uint16 le16(const unsigned char *p) { return static_cast<Uint16>(p[0] | p[1] << 8); }
Uint32 le32(const unsigned char *p) {
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
  // 24 would not fit.
  return static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16 |
         static_cast<Uint32>(p[3]) << 24;
}

} // namespace

bool KSampleFile::readPlainWave(const unsigned char *bytes, size_t size, WaveHeader *header) {
  constexpr size_t kHeaderBytes = 44;
  // The size test comes first because the comparisons and field reads below reach up to byte 43.
  if (size <= kHeaderBytes || size > static_cast<size_t>(INT_MAX) || std::memcmp(bytes, "RIFF", 4) != 0 ||
      std::memcmp(bytes + 8, "WAVEfmt ", 8) != 0 || std::memcmp(bytes + 36, "data", 4) != 0)
    return false;
  const Uint32 riffLength = le32(bytes + 4), fmtLength = le32(bytes + 16), dataLength = le32(bytes + 40);
  const Uint16 tag = le16(bytes + 20), channels = le16(bytes + 22), blockAlign = le16(bytes + 32),
               bits = le16(bytes + 34);
  const Uint32 frequency = le32(bytes + 24), byteRate = le32(bytes + 28);
  // Anything unusual (other chunks, padding, odd sizes, other encodings)
  // is left to SDL's reader, whose answer this must never differ from.
  if (fmtLength != 16 || tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
      blockAlign != channels * bits / 8 || frequency == 0 || frequency > 384000 ||
      byteRate != frequency * blockAlign)
    return false;
  // Both lengths must account for the file exactly: 1044 bytes need a RIFF length of 1036 and a
  // data length of 1000. Trailing bytes or a cut-off body are turned away.
  if (riffLength != size - 8 || dataLength != size - kHeaderBytes || dataLength % 2 != 0 ||
      dataLength % blockAlign != 0)
    return false;
  header->format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  header->channels = channels;
  header->frequency = static_cast<int>(frequency);
  header->length = dataLength;
  return true;
}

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

bool KSampleFile::deviceOpen() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  return deviceSpec(&frequency, &format, &channels);
}

// Failure shows in the flags, never as a null pointer: opened stays false when the file cannot be
// opened, readable when it cannot be read to its end.
std::shared_ptr<const KSampleFile::Prepared> KSampleFile::prepare(const std::string &path, bool deviceOpen) {
  auto prepared = std::make_shared<Prepared>();
  prepared->path = path;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return prepared;
  prepared->opened = true;
  std::vector<unsigned char> &bytes = prepared->bytes;
  struct stat status;
  size_t expected = 0;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    expected = static_cast<size_t>(status.st_size);
  // Read to the end whatever the size said: one read for a file that
  // stays as it was.
  size_t used = 0;
  bool failed = false;
  // Growing the buffer can throw; catching it here lets the descriptor still be closed below.
  try {
    // The spare byte saves a resize: a 1000-byte file fills 1000 of 1001, and the next read finds
    // the end. With no known size the buffer starts at one byte and doubles.
    bytes.resize(expected + 1);
    for (;;) {
      // There must be room before each read, since a read of zero bytes returns 0 and would pass
      // for the end of the file.
      if (used == bytes.size())
        bytes.resize(bytes.size() * 2);
      ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        failed = got < 0;
        break;
      }
      used += static_cast<size_t>(got);
    }
  } catch (const std::exception &) {
    // Too big to hold: not readable, as a file that fails to read.
    failed = true;
  }
  ::close(fd);
  if (failed) {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<unsigned char>().swap(bytes);
    return prepared;
  }
  bytes.resize(used);
  prepared->readable = true;
  prepared->size = used;
  // The signature is copied out because the bytes may be released below, while read() still needs
  // it to choose a format.
  if (used >= 4)
    std::memcpy(prepared->magic, bytes.data(), 4);
  // A plain wave file needs nothing more of its bytes until it decodes,
  // which reads the file again.
  if (readPlainWave(bytes.data(), used, &prepared->wave)) {
    prepared->waveHeaderRead = true;
    std::vector<unsigned char>().swap(bytes);
    return prepared;
  }
  // When the caller saw no device the bytes stay in prepared, so read() can still check them if
  // one has opened since.
  if (deviceOpen && used >= 4 && used <= static_cast<size_t>(INT_MAX) && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    double seconds = 0;
    const bool usable = vorbisCheck(path, bytes.data(), used, &seconds, &openVorbis);
    prepared->vorbisChecked = true;
    prepared->vorbisUsable = usable;
    prepared->vorbisSeconds = usable ? seconds : 0;
    std::vector<unsigned char>().swap(bytes);
  }
  return prepared;
}

bool KSampleFile::read(const std::string &path) { return read(*prepare(path, deviceOpen())); }

bool KSampleFile::read(const Prepared &prepared) {
  clear();
  path_ = prepared.path;
  if (!prepared.readable)
    return false;
  const size_t size = prepared.size;
  const unsigned char *magic = prepared.magic;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  bool wave = false, vorbis = false;
  // The signature counts only while a device is open. Otherwise both flags stay false and the file
  // goes to the immediate decode below.
  if (size >= 4 && size <= static_cast<size_t>(INT_MAX) && deviceSpec(&frequency, &format, &channels)) {
    wave = std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "WAVE", 4) == 0;
    vorbis = std::memcmp(magic, "OggS", 4) == 0;
  }
  bool usable = false;
  if (wave) {
    // This check waits until now because it needs the device's output format. Its answer is
    // written into prepared, so later reads of the same object reuse it.
    if (!prepared.waveChecked) {
      prepared.waveUsable =
          prepared.waveHeaderRead ? checkWave(prepared.wave) : checkWave(prepared.bytes.data(), size);
      prepared.waveSeconds = prepared.waveUsable ? seconds_ : 0;
      prepared.waveChecked = true;
    }
    usable = prepared.waveUsable;
    seconds_ = prepared.waveSeconds;
  } else if (vorbis && prepared.vorbisChecked) {
    usable = prepared.vorbisUsable;
    seconds_ = prepared.vorbisSeconds;
  } else if (vorbis) {
    usable = checkVorbis(prepared.bytes.data(), size);
  }
  if (wave || vorbis) {
    waiting_ = usable;
  } else {
    // decode() does nothing unless this flag is set, and it lowers it again.
    waiting_ = true;
    chunk_ = decode();
    usable = chunk_ != nullptr;
  }
  if (!usable)
    clear();
  return usable;
}

bool KSampleFile::checkWave(const unsigned char *bytes, size_t size) {
  // The same reader the mixer uses for these files, without its conversion.
  SDL_AudioSpec spec;
  Uint8 *pcm = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the memory stream itself, on failure too, which leaves only the samples
  // to free.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1, &spec, &pcm, &length))
    return false;
  SDL_FreeWAV(pcm);
  WaveHeader header;
  header.format = spec.format;
  header.channels = spec.channels;
  header.frequency = spec.freq;
  header.length = length;
  return checkWave(header);
}

bool KSampleFile::checkWave(const WaveHeader &header) {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  SDL_AudioCVT cvt;
  // A result of 0 means no conversion is needed and still counts as usable; only a negative one
  // says the format cannot be converted.
  if (!deviceSpec(&frequency, &format, &channels) ||
      SDL_BuildAudioCVT(&cvt, header.format, static_cast<Uint8>(header.channels), header.frequency, format,
                        channels, frequency) < 0)
    return false;
  // Counts whole frames: 16-bit stereo has 4-byte frames, so 176400 bytes are 44100 frames, one
  // second at 44100 Hz.
  int frameBytes = SDL_AUDIO_BITSIZE(header.format) / 8 * header.channels;
  seconds_ = frameBytes > 0 && header.frequency > 0
                 ? static_cast<double>(header.length / frameBytes) / header.frequency
                 : 0;
  return true;
}

bool KSampleFile::checkVorbis(const unsigned char *bytes, size_t size) {
  double seconds = 0;
  const bool usable = vorbisCheck(path_, bytes, size, &seconds, &openVorbis);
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
  // The total time is negative when the library cannot tell it. info belongs to the open file, so
  // it is read before ov_clear().
  bool usable = info && info->channels > 0 && info->rate > 0 && seconds >= 0;
  ov_clear(&file);
  *secondsOut = usable ? seconds : 0;
  return usable;
}

// Ownership passes to the caller: clear() no longer frees this chunk, and a second call answers
// null.
Mix_Chunk *KSampleFile::takeChunk() {
  Mix_Chunk *chunk = chunk_;
  chunk_ = nullptr;
  return chunk;
}

Mix_Chunk *KSampleFile::decode() {
  if (!waiting_)
    return nullptr;
  // Lowered before the load, so a file that fails to load is not tried again until another read().
  waiting_ = false;
  return Mix_LoadWAV(path_.c_str());
}
