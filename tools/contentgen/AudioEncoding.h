#pragma once
// The two sound file formats the generator writes: 16-bit PCM WAV for the
// short effects and Ogg Vorbis (Debian's libvorbis encoder) for the loops
// and the music. Both take mono samples from -1 to 1 (clipped) and give the
// whole file's bytes; the same samples always give the same bytes.
#include <string>
#include <vector>

namespace contentgen {

std::string wavFile(const std::vector<float> &samples, int sampleRate);

// quality is libvorbis' VBR quality (-0.1 to 1). The stream's serial
// number is fixed so that the bytes stay the same. Throws ContentError when
// the encoder refuses the settings.
std::string oggVorbisFile(const std::vector<float> &samples, int sampleRate, float quality);

} // namespace contentgen
