#pragma once
// A sample file held in memory and checked without decoding it. Decoding
// a whole file and converting it to the device's format is most of what a
// sample costs, and a game loads far more samples than its first screen
// plays, so that waits until the sample is first needed.
#include <SDL_mixer.h>

#include <cstddef>
#include <memory>
#include <string>

class KSampleFile {
public:
  KSampleFile() = default;
  ~KSampleFile() { clear(); }
  KSampleFile(const KSampleFile &) = delete;
  KSampleFile &operator=(const KSampleFile &) = delete;

  // Reads the file and checks that the open device can take it. A format
  // that cannot be checked from its header is decoded at once, as is any
  // file when the device is closed (which then fails as loading would).
  // False when the file cannot be read or decoded.
  bool read(const std::string &path);
  // Set when read() already had to decode.
  Mix_Chunk *takeChunk();
  // Decodes the bytes read; nullptr when that fails. The bytes go either way.
  Mix_Chunk *decode();
  bool hasBytes() const { return size_ > 0; }
  // Length in seconds as the header gives it.
  double seconds() const { return seconds_; }
  void clear();

private:
  struct Free {
    void operator()(void *bytes) const { SDL_free(bytes); }
  };
  bool checkWave();
  bool checkVorbis();

  std::unique_ptr<unsigned char, Free> bytes_;
  size_t size_ = 0;
  double seconds_ = 0;
  Mix_Chunk *chunk_ = nullptr;
};
