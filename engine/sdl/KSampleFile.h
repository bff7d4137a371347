#pragma once
// A sample file checked and measured without decoding it. Decoding a whole
// file and converting it to the device's format is most of what a sample
// costs, and a game loads far more samples than its first screen plays, so
// that waits until the sample is first needed.
#include <SDL_mixer.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class KSampleFile {
public:
  // A file read, and a Vorbis file checked, ahead of read(): file access
  // and decoding only, so a background job can make it. Sounds that load
  // the same prepared file share the checks made for the first.
  // What the mixer's reader makes of a plain PCM wave file.
  struct WaveHeader {
    Uint16 format = 0;
    int channels = 0;
    int frequency = 0;
    Uint32 length = 0; // bytes of sample data
  };
  struct Prepared {
    std::string path;
    bool opened = false;   // the file could be opened
    bool readable = false; // and read to its end
    size_t size = 0;
    unsigned char magic[4] = {0, 0, 0, 0};
    // The file; dropped once the Vorbis check is made.
    std::vector<unsigned char> bytes;
    bool vorbisChecked = false;
    bool vorbisUsable = false;
    double vorbisSeconds = 0;
    // A plain wave file's header, read here; any other wave file is
    // checked by SDL's own reader in read().
    bool waveHeaderRead = false;
    WaveHeader wave;
    // The wave check against the device, made by the first read() (on the
    // main thread).
    mutable bool waveChecked = false;
    mutable bool waveUsable = false;
    mutable double waveSeconds = 0;
  };
  // The header of a wave file laid out plainly: RIFF, a 16-byte PCM
  // "fmt " chunk of 8 or 16 bits and 1 or 2 channels, and at once the
  // "data" chunk to the file's end, every size agreeing. False for any
  // other file (SDL's reader then decides). Pure: no SDL, no log.
  static bool readPlainWave(const unsigned char *bytes, size_t size, WaveHeader *header);
  // Whether a sound device is open to check samples against.
  static bool deviceOpen();
  // Opens and reads the file (a path with slashes); with a device open, a
  // Vorbis file is checked too. Touches neither SDL nor the log.
  static std::shared_ptr<const Prepared> prepare(const std::string &path, bool deviceOpen);

  KSampleFile() = default;
  ~KSampleFile() { clear(); }
  KSampleFile(const KSampleFile &) = delete;
  KSampleFile &operator=(const KSampleFile &) = delete;

  // Reads the file and checks that the open device can take it. A format
  // that cannot be checked from its header is decoded at once, as is any
  // file when the device is closed (which then fails as loading would).
  // False when the file cannot be read or decoded.
  bool read(const std::string &path);
  // The same for a file prepared ahead, with the device as it is now.
  bool read(const Prepared &prepared);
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
  // The same for a header read ahead: only the conversion to the device.
  bool checkWave(const WaveHeader &header);
  bool checkVorbis(const unsigned char *bytes, size_t size);
  static bool openVorbis(const unsigned char *bytes, size_t size, double *seconds);

  std::string path_;
  bool waiting_ = false;
  double seconds_ = 0;
  Mix_Chunk *chunk_ = nullptr;
};
