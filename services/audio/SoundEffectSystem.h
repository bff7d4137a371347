#pragma once
// Every short sound of the game, read once from "soundeffects.xml" in the
// sounds folder: named effects (pools of alternative samples) and named
// loop sounds (looping channels that entities borrow). Every engine volume
// is scaled by the effect volume setting.
#include <map>
#include <memory>
#include <string>
#include <vector>

class KSound;
class LoopSound;
class SoundEffect;
class XmlElement;

class SoundEffectSystem {
public:
  // Created on first use: reads the file in the sounds folder and loads
  // every sample, at the effect volume setting.
  static SoundEffectSystem *getInstance();
  static SoundEffectSystem *peekInstance();
  static void destroyInstance();
  // The file getInstance reads.
  static std::string defaultFilePath();
  // Starts reading the sample files that the sounds folder's
  // "soundeffects.xml" names, on the worker pool, for the first reading of
  // that folder's effects to take (a reading started earlier and not taken
  // is dropped). Files it did not read are read as usual.
  static void prepareSamplesAhead();
  static void prepareSamplesAhead(const std::string &soundsFolder);

  // Nothing read yet; soundsFolder ends in '/'.
  SoundEffectSystem(const std::string &soundsFolder, double effectVolume);
  ~SoundEffectSystem();
  SoundEffectSystem(const SoundEffectSystem &) = delete;
  SoundEffectSystem &operator=(const SoundEffectSystem &) = delete;

  // Reads "soundeffects.xml" of the sounds folder and loads every sample.
  // A missing or broken file leaves no effects (logged).
  void readSoundEffects();
  // The same from a parsed root element.
  void readSoundEffects(const XmlElement &root);

  // Null when the file names no such effect or loop sound.
  SoundEffect *getEffect(const std::string &name) const;
  LoopSound *getLoopSound(const std::string &name) const;
  size_t getEffectCount() const { return effects_.size(); }
  size_t getLoopSoundCount() const { return loops_.size(); }

  // Takes the effect volume setting again; plays from now on use it.
  void setEffectVolume();
  void setEffectVolume(double volume) { effectVolume_ = volume; }
  double getEffectVolume() const { return effectVolume_; }

  // Loads the samples of anything not loaded yet.
  void loadAll();
  // Halts every loop channel and releases it from its entity.
  void stopAllLoops();

  // Loads file name f (no extension) of the sounds folder into sound: f.wav,
  // else f.ogg, else "silence.wav" (never looping). False when nothing
  // loaded; a missing "silence.wav" is reported once.
  bool loadSampleFile(KSound *sound, const std::string &fileName, bool loop) const;

private:
  // Over either reader's elements (XmlElement, PlainXmlElement).
  template <typename Element> void readEffects(Element root);
  // An effect or a loop sound whose samples are to load.
  struct Loadable {
    SoundEffect *effect = nullptr;
    LoopSound *loop = nullptr;
  };
  // Finds and reads the files of every sample on background threads (each
  // file once), then loads them in order.
  void load(const std::vector<Loadable> &items) const;

  std::string soundsFolder_;
  double effectVolume_ = 1.0;
  std::map<std::string, std::unique_ptr<SoundEffect>> effects_;
  std::map<std::string, std::unique_ptr<LoopSound>> loops_;
  mutable bool silenceMissing_ = false;
};
