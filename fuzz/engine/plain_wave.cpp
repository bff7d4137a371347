// Fuzz target: any bytes as a sample file. Whatever the header reader that
// runs ahead accepts, SDL's own wave reader must accept with the same
// format, channels, rate and data length.
#include "engine/sdl/KSampleFile.h"

#include <SDL.h>

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KSampleFile::WaveHeader header;
  if (!KSampleFile::readPlainWave(data, size, &header))
    return 0;
  if (size > static_cast<size_t>(INT_MAX))
    __builtin_trap();
  SDL_AudioSpec spec;
  Uint8 *pcm = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &pcm, &length))
    __builtin_trap();
  SDL_FreeWAV(pcm);
  if (header.format != spec.format || header.channels != spec.channels || header.frequency != spec.freq ||
      header.length != length)
    __builtin_trap();
  return 0;
}
