/*
 * Turns mono float samples into the bytes of a whole sound file, built up in memory. The WAV path
 * writes a fixed header and then each sample as a 16-bit number. The Vorbis path feeds the samples
 * in chunks through libvorbis, whose packets libogg gathers into pages that are appended to the
 * result. Both replace samples that are not finite with silence and clip the rest.
 */
#include "tools/contentgen/AudioEncoding.h"

#include "tools/contentgen/Content.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contentgen {

namespace {

// Lowest byte first whatever the host's own order: 0x1234 in two bytes gives 0x34, then 0x12.
void putLittleEndian(std::string &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += char((value >> (8 * i)) & 0xff);
}

// The finite check comes first because clamp lets NaN through and lround has no defined result for
// it. Both ends scale by 32767, so -1 gives -32767 and -32768 never occurs.
int16_t toPcm16(float v) {
  const float clipped = std::clamp(std::isfinite(v) ? v : 0.0f, -1.0f, 1.0f);
  return int16_t(std::lround(clipped * 32767.0f));
}

// Any fixed number will do; a random one would change the bytes every run.
const int kOggSerial = 0x47726f6f;

// Owns the encoder's state from start to end, so a failure half-way frees
// it all.
class VorbisEncoder {
public:
  VorbisEncoder(int sampleRate, float quality) {
    vorbis_info_init(&info_);
    // A constructor that throws gets no destructor call, so info_ is cleared by hand here.
    if (vorbis_encode_init_vbr(&info_, 1, sampleRate, quality) != 0) {
      vorbis_info_clear(&info_);
      throw ContentError("the Vorbis encoder refuses " + std::to_string(sampleRate) +
                         " Hz at quality " + std::to_string(quality));
    }
    vorbis_comment_init(&comment_);
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, kOggSerial);
  }
  // Reverse order of the setup: the block refers to dsp_, and dsp_ to info_, so each goes before
  // what it depends on.
  ~VorbisEncoder() {
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  VorbisEncoder(const VorbisEncoder &) = delete;
  VorbisEncoder &operator=(const VorbisEncoder &) = delete;

  // Good for one call per encoder: it ends the stream and moves the collected bytes out.
  std::string encode(const std::vector<float> &samples) {
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &id);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // The headers end a page of their own, as decoders expect.
    flushPages();
    const size_t chunk = 4096;
    for (size_t at = 0; at < samples.size(); at += chunk) {
      const size_t n = std::min(chunk, samples.size() - at);
      float **buffer = vorbis_analysis_buffer(&dsp_, int(n));
      for (size_t i = 0; i < n; ++i)
        buffer[0][i] =
            std::isfinite(samples[at + i]) ? std::clamp(samples[at + i], -1.0f, 1.0f) : 0.0f;
      vorbis_analysis_wrote(&dsp_, int(n));
      drainBlocks();
    }
    // A count of zero tells libvorbis that no more samples come, which releases the last blocks
    // and marks the final packet.
    vorbis_analysis_wrote(&dsp_, 0); // end of stream
    drainBlocks();
    flushPages();
    return std::move(out_);
  }

private:
  // Takes out every block the buffered samples are enough for. Pageout hands over only pages that
  // are due; a part-filled one waits for later packets or for flushPages.
  void drainBlocks() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0)
          append(page);
      }
    }
  }
  void flushPages() {
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0)
      append(page);
  }
  void append(const ogg_page &page) {
    out_.append(reinterpret_cast<const char *>(page.header), size_t(page.header_len));
    out_.append(reinterpret_cast<const char *>(page.body), size_t(page.body_len));
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
  std::string out_;
};

} // namespace

std::string wavFile(const std::vector<float> &samples, int sampleRate) {
  // Two bytes per sample. The 36 below is the header after the size field: 4 for WAVE, 24 for the
  // format chunk and 8 for the data chunk's head. With 1000 samples the sizes are 2000 and 2036,
  // and the file has 2044 bytes.
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::string out = "RIFF";
  putLittleEndian(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLittleEndian(out, 16, 4);
  putLittleEndian(out, 1, 2); // PCM
  putLittleEndian(out, 1, 2); // mono
  putLittleEndian(out, uint32_t(sampleRate), 4);
  putLittleEndian(out, uint32_t(sampleRate) * 2, 4); // bytes per second
  putLittleEndian(out, 2, 2);                        // bytes per frame
  putLittleEndian(out, 16, 2);
  out += "data";
  putLittleEndian(out, dataBytes, 4);
  out.reserve(out.size() + dataBytes);
  for (float v : samples)
    putLittleEndian(out, uint16_t(toPcm16(v)), 2);
  return out;
}

std::string oggVorbisFile(const std::vector<float> &samples, int sampleRate, float quality) {
  VorbisEncoder encoder(sampleRate, quality);
  return encoder.encode(samples);
}

} // namespace contentgen
