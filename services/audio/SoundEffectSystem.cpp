#include "services/audio/SoundEffectSystem.h"

#include "engine/sdl/KSound.h"
#include "engine/src/generic/KEngine.h"
#include "gui/app/AppFolders.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"
#include "services/audio/AudioVolume.h"
#include "services/audio/LoopSound.h"
#include "services/audio/SoundEffect.h"
#include "services/audio/SoundSample.h"

#include <algorithm>

namespace {
SoundEffectSystem *g_instance = nullptr;
constexpr const char *kFileName = "soundeffects.xml";
} // namespace

SoundEffectSystem *SoundEffectSystem::getInstance() {
  if (!g_instance) {
    g_instance = new SoundEffectSystem(AppFolders::getInstance()->getSoundsFolder(),
                                       AudioVolume::effectSetting());
    g_instance->readSoundEffects();
  }
  return g_instance;
}

std::string SoundEffectSystem::defaultFilePath() { return AppFolders::getInstance()->getSoundsFolder() + kFileName; }

SoundEffectSystem *SoundEffectSystem::peekInstance() { return g_instance; }

void SoundEffectSystem::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

SoundEffectSystem::SoundEffectSystem(const std::string &soundsFolder, double effectVolume)
    : soundsFolder_(soundsFolder), effectVolume_(effectVolume) {}

// Every sound halts as it goes; the entities are not told, as they may be
// gone already at shut-down.
SoundEffectSystem::~SoundEffectSystem() = default;

void SoundEffectSystem::readSoundEffects() {
  const std::string path = soundsFolder_ + kFileName;
  if (!readXmlFile(path, [this](auto root) { readEffects(root); }))
    KEngine::log("No sound effects: %s is missing or not valid XML", path.c_str());
}

void SoundEffectSystem::readSoundEffects(const XmlElement &root) { readEffects(root); }

template <typename Element> void SoundEffectSystem::readEffects(Element root) {
  if (!root.isValid())
    return;
  root.resetChildIterator();
  for (Element e = root.nextChild(); e.isValid(); e = root.nextChild()) {
    const std::string kind = e.getName();
    std::string name;
    if (kind == "sound") {
      if (e.getStringAttribute("name", &name))
        continue;
      double minTimeApart = 0.1;
      e.getDoubleAttribute("mintimeapart", &minTimeApart);
      auto effect = std::make_unique<SoundEffect>(this, minTimeApart);
      for (Element s = e.nextChildNamed("sample"); s.isValid(); s = e.nextChildNamed("sample")) {
        std::string fileName;
        if (s.getStringAttribute("filename", &fileName))
          continue;
        float volume = 1.0f;
        s.getFloatAttribute("volume", &volume);
        effect->addSample(std::make_unique<SoundSample>(fileName, volume));
      }
      load(effect.get());
      effects_[name] = std::move(effect);
    } else if (kind == "loopsound") {
      std::string fileName;
      if (e.getStringAttribute("name", &name) || e.getStringAttribute("filename", &fileName))
        continue;
      int channels = 1;
      e.getIntAttribute("num", &channels);
      float volume = 1.0f;
      e.getFloatAttribute("volume", &volume);
      auto loop = std::make_unique<LoopSound>(this, fileName, channels, volume);
      load(loop.get());
      loops_[name] = std::move(loop);
    }
  }
}

SoundEffect *SoundEffectSystem::getEffect(const std::string &name) const {
  auto it = effects_.find(name);
  return it == effects_.end() ? nullptr : it->second.get();
}

LoopSound *SoundEffectSystem::getLoopSound(const std::string &name) const {
  auto it = loops_.find(name);
  return it == loops_.end() ? nullptr : it->second.get();
}

void SoundEffectSystem::setEffectVolume() { effectVolume_ = AudioVolume::effectSetting(); }

void SoundEffectSystem::loadAll() {
  for (auto &entry : effects_)
    if (!entry.second->isLoaded())
      load(entry.second.get());
  for (auto &entry : loops_)
    if (!entry.second->isLoaded())
      load(entry.second.get());
}

void SoundEffectSystem::stopAllLoops() {
  for (auto &entry : loops_)
    entry.second->stopAll();
}

bool SoundEffectSystem::loadSampleFile(KSound *sound, const std::string &name, bool loop) const {
  std::string fileName = name;
  std::replace(fileName.begin(), fileName.end(), '\\', '/');
  for (const char *extension : {".wav", ".ogg"}) {
    std::string path = soundsFolder_ + fileName + extension;
    if (AudioVolume::fileExists(path))
      return sound->loadSample(path.c_str(), 0, loop, 0);
  }
  if (silenceMissing_)
    return false;
  // The stand-in for a missing file; it never loops, so a loop channel
  // falls free again when the silence ends.
  std::string silence = soundsFolder_ + "silence.wav";
  if (AudioVolume::fileExists(silence) && sound->loadSample(silence.c_str(), 0, false, 0))
    return true;
  KEngine::log("No %s to stand in for missing sounds such as %s", silence.c_str(),
               fileName.c_str());
  silenceMissing_ = true;
  return false;
}

void SoundEffectSystem::load(SoundEffect *effect) const {
  for (int i = 0; i < effect->getSampleCount(); ++i) {
    SoundSample *sample = effect->getSample(i);
    loadSampleFile(sample->getSound(), sample->getFileName(), false);
    sample->markLoaded();
  }
  effect->setLoaded(true);
}

void SoundEffectSystem::load(LoopSound *loop) const {
  for (int c = 0; c < loop->getChannelCount(); ++c) {
    LoopChannel *channel = loop->getChannel(c);
    loadSampleFile(channel->sound.get(), channel->fileName, true);
    channel->loaded = true;
  }
  loop->setLoaded(true);
}
