#pragma once
// A sample file checked and measured without decoding it. Decoding a whole
// file and converting it to the device's format is most of what a sample
// costs, and a game loads far more samples than its first screen plays, so
// that waits until the sample is first needed.
#include <SDL_mixer.h>

#include <cstddef>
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
  // Decodes the file read; nullptr when that fails. Either way nothing
  // waits any more.
  Mix_Chunk *decode();
  bool isWaiting() const { return waiting_; }
  // Length in seconds as the header gives it.
  double seconds() const { return seconds_; }
  void clear();
  // Drops the remembered checks of files read before (kept until the sound
  // device closes).
  static void forgetChecks();

private:
  bool checkWave(const unsigned char *bytes, size_t size);
  bool checkVorbis(const unsigned char *bytes, size_t size);
  static bool openVorbis(const unsigned char *bytes, size_t size, double *seconds);

  std::string path_;
  bool waiting_ = false;
  double seconds_ = 0;
  Mix_Chunk *chunk_ = nullptr;
};
