/*
 * Plays a Vorbis file held in memory as an endless loop in the device's format. open() loads the
 * bytes and rewind() builds a decoder and a converter over them; fill() then draws converted bytes
 * through get() and, when that runs dry, has decodeSome() feed the converter one more piece. At
 * the end of the file the converter is flushed and drained before restart() seeks back. All of
 * these share the decoder, the converter and the carried bytes without a lock.
 */
#include "engine/sdl/KSampleStream.h"

#include "engine/sdl/KVorbisMemory.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// A file that yields nothing at all would otherwise be rewound forever
// within one fill.
constexpr int kMaxEmptyRewinds = 2;

} // namespace

// OggVorbis_File keeps a pointer to reader, so both sit in one heap object whose address stays the
// same when its unique_ptr is moved.
struct KSampleStream::Decoder {
  KVorbisMemory reader;
  OggVorbis_File file;
  ~Decoder() { ov_clear(&file); }
};

// Defined here, where Decoder is complete, as the unique_ptr to it needs.
KSampleStream::KSampleStream() = default;

KSampleStream::~KSampleStream() { close(); }

void KSampleStream::close() {
  // The decoder goes before bytes_, since its reader points into them.
  decoder_.reset();
  atStart_ = false;
  if (converter_)
    SDL_FreeAudioStream(converter_);
  converter_ = nullptr;
  carry_.clear();
  bytes_.clear();
  seconds_ = 0;
}

bool KSampleStream::open(const std::string &path, int frequency, SDL_AudioFormat format,
                         int channels) {
  close();
  size_t size = 0;
  void *data = SDL_LoadFile(path.c_str(), &size);
  if (!data)
    return false;
  // The size test comes first so that memcmp has four bytes to read. Ogg files with another codec
  // pass here and fail in rewind().
  bool vorbis =
      size >= 4 && size <= static_cast<size_t>(INT_MAX) && std::memcmp(data, "OggS", 4) == 0;
  if (vorbis)
    bytes_.assign(static_cast<unsigned char *>(data), static_cast<unsigned char *>(data) + size);
  SDL_free(data);
  if (!vorbis || !rewind(frequency, format, channels)) {
    close();
    return false;
  }
  double seconds = ov_time_total(&decoder_->file, -1);
  seconds_ = seconds > 0 ? seconds : 0;
  return true;
}

bool KSampleStream::restart() {
  SDL_AudioStreamClear(converter_);
  carry_.clear();
  // A decoder that has read nothing is already at its first sample, and
  // seeking there costs about as much as opening the file again.
  if (atStart_)
    return true;
  // After a failed seek atStart_ stays false: rewind() then builds a new decoder, and fill() ends
  // in silence.
  atStart_ = ov_pcm_seek(&decoder_->file, 0) == 0;
  return atStart_;
}

bool KSampleStream::rewind(int frequency, SDL_AudioFormat format, int channels) {
  if (bytes_.empty())
    return false;
  if (decoder_ && converter_ && frequency == frequency_ && format == format_ &&
      channels == channels_ && restart())
    return true;
  // From here a failure leaves no decoder, so isOpen() is false and fill() gives silence.
  decoder_.reset();
  auto decoder = std::make_unique<Decoder>();
  decoder->reader = KVorbisMemory{bytes_.data(), bytes_.size(), 0};
  ov_callbacks callbacks = KVorbisMemory::callbacks();
  if (ov_open_callbacks(&decoder->reader, &decoder->file, nullptr, 0, callbacks) != 0)
    return false;
  const vorbis_info *info = ov_info(&decoder->file, -1);
  if (!info || info->channels <= 0 || info->rate <= 0 || info->rate > INT_MAX) {
    ov_clear(&decoder->file);
    return false;
  }
  // The source format must match what decodeSome() asks of ov_read: signed 16-bit samples in
  // native byte order.
  SDL_AudioStream *converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                                  static_cast<int>(info->rate), format,
                                                  static_cast<Uint8>(channels), frequency);
  if (!converter) {
    ov_clear(&decoder->file);
    return false;
  }
  if (converter_)
    SDL_FreeAudioStream(converter_);
  converter_ = converter;
  carry_.clear();
  sourceChannels_ = info->channels;
  sourceRate_ = info->rate;
  frequency_ = frequency;
  format_ = format;
  channels_ = channels;
  silence_ = SDL_AUDIO_ISSIGNED(format) ? 0 : 0x80;
  decoder_ = std::move(decoder);
  atStart_ = true;
  return true;
}

bool KSampleStream::decodeSome() {
  char buffer[8192];
  // Cleared before the read, so that even a failed one makes restart() seek.
  atStart_ = false;
  for (;;) {
    int section = 0;
    long got = ov_read(&decoder_->file, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2,
                       1, &section);
    // A hole is a gap in the data, not its end; the next read carries on after it.
    if (got == OV_HOLE)
      continue;
    if (got <= 0)
      return false;
    const vorbis_info *info = ov_info(&decoder_->file, -1);
    if (info && (info->channels != sourceChannels_ || info->rate != sourceRate_)) {
      // A chained file whose next part has another format: the loop is
      // its first part.
      return false;
    }
    SDL_AudioStreamPut(converter_, buffer, static_cast<int>(got));
    return true;
  }
}

int KSampleStream::get(Uint8 *out, int length) {
  // The converter hands out whole frames only; a part frame left over from
  // the last piece goes first.
  int done = std::min(length, static_cast<int>(carry_.size()));
  std::copy(carry_.begin(), carry_.begin() + done, out);
  carry_.erase(carry_.begin(), carry_.begin() + done);
  const int frame = channels_ * (SDL_AUDIO_BITSIZE(format_) / 8);
  if (done == length || frame <= 0)
    return done;
  // With 4-byte frames, 2 carried bytes and length 11, this takes 8 and returns 10. The next call,
  // for 1 byte, fetches a whole frame, hands out 1 byte and carries 3.
  const int whole = (length - done) / frame * frame;
  if (whole > 0) {
    int got = SDL_AudioStreamGet(converter_, out + done, whole);
    return got > 0 ? done + got : done;
  }
  Uint8 one[64];
  int got = frame <= static_cast<int>(sizeof one) ? SDL_AudioStreamGet(converter_, one, frame) : 0;
  if (got <= 0)
    return done;
  const int used = std::min(got, length - done);
  std::copy(one, one + used, out + done);
  carry_.assign(one + used, one + got);
  return done + used;
}

void KSampleStream::fill(Uint8 *out, int length) {
  int done = 0, emptyRewinds = 0;
  while (done < length && converter_ && decoder_) {
    int got = get(out + done, length - done);
    if (got > 0) {
      done += got;
      emptyRewinds = 0;
      continue;
    }
    if (decodeSome())
      continue;
    // The end of the file: whatever the converter still holds, then the
    // start again.
    SDL_AudioStreamFlush(converter_);
    got = get(out + done, length - done);
    if (got > 0) {
      done += got;
      continue;
    }
    // Two fruitless rewinds are allowed; the third time round ends the loop, and silence fills the
    // rest.
    if (++emptyRewinds > kMaxEmptyRewinds || !restart())
      break;
  }
  if (done < length)
    std::memset(out + done, silence_, static_cast<size_t>(length - done));
}
