#pragma once
// A looping Vorbis sample decoded bit by bit as it plays rather than all at
// once before its first play. The file's bytes stay in memory; the mixer's
// audio thread asks for each next piece in the device's format, and the end
// runs straight into the start again, as a looping decoded sample would.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class KSampleStream {
public:
  KSampleStream();
  ~KSampleStream();
  KSampleStream(const KSampleStream &) = delete;
  KSampleStream &operator=(const KSampleStream &) = delete;

  // Reads a Vorbis file and opens it for decoding into the given device
  // format. False when the file cannot be read or is not Vorbis.
  bool open(const std::string &path, int frequency, SDL_AudioFormat format, int channels);
  bool isOpen() const { return decoder_ != nullptr; }
  // Starts again at the beginning, for the device format given. Only while
  // the audio thread is not reading.
  bool rewind(int frequency, SDL_AudioFormat format, int channels);
  // Fills the next length bytes; past the end it carries on from the start.
  // Silence fills what cannot be decoded.
  void fill(Uint8 *out, int length);
  // Length in seconds as the file gives it.
  double seconds() const { return seconds_; }
  void close();

private:
  struct Decoder;
  // Decodes the next piece into the converter; false at the end of the file.
  bool decodeSome();
  // Back to the first sample with an empty converter.
  bool restart();
  // Up to length converted bytes; fewer when the converter runs dry.
  int get(Uint8 *out, int length);

  std::vector<unsigned char> bytes_;
  std::unique_ptr<Decoder> decoder_;
  // Nothing decoded since the decoder was opened or sent back to the start.
  bool atStart_ = false;
  SDL_AudioStream *converter_ = nullptr;
  int sourceChannels_ = 0;
  long sourceRate_ = 0;
  int frequency_ = 0;
  SDL_AudioFormat format_ = 0;
  int channels_ = 0;
  double seconds_ = 0;
  Uint8 silence_ = 0;
  // The rest of a frame handed out in part.
  std::vector<Uint8> carry_;
};
