#include "services/audio/SoundEffectSystem.h"

#include "engine/platform/KPlatform.h"
#include "engine/sdl/KSampleFile.h"
#include "engine/sdl/KSound.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KWorkerPool.h"
#include "gui/app/AppFolders.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"
#include "services/audio/AudioVolume.h"
#include "services/audio/LoopSound.h"
#include "services/audio/SoundEffect.h"
#include "services/audio/SoundSample.h"

#include <algorithm>
#include <exception>
#include <future>
#include <map>
#include <utility>
#include <vector>

namespace {

SoundEffectSystem *g_instance = nullptr;
constexpr const char *kFileName = "soundeffects.xml";

std::string slashedName(const std::string &name) {
  std::string fileName = name;
  std::replace(fileName.begin(), fileName.end(), '\\', '/');
  return fileName;
}

// The first of f.wav and f.ogg that opens, read; none when neither does.
struct FoundFile {
  std::string path;
  std::shared_ptr<const KSampleFile::Prepared> prepared;
};

// Plain file access and decoding: runs on a background thread.
FoundFile findSampleFile(const std::string &folder, const std::string &fileName, bool deviceOpen) {
  for (const char *extension : {".wav", ".ogg"}) {
    std::string path = folder + fileName + extension;
    auto prepared = KSampleFile::prepare(KPlatform::slashedPath(path.c_str()), deviceOpen);
    if (prepared->opened)
      return {path, prepared};
  }
  return {};
}

// Loads what was found into the sound, else "silence.wav" (never looping),
// read once into *silence for every missing file of a batch.
bool loadFoundFile(KSound *sound, const std::string &folder, const std::string &fileName, const FoundFile &found,
                   bool loop, bool *silenceMissing, std::shared_ptr<const KSampleFile::Prepared> *silence) {
  if (found.prepared)
    return sound->loadSample(found.path.c_str(), *found.prepared, loop);
  if (*silenceMissing)
    return false;
  // The stand-in for a missing file; it never loops, so a loop channel
  // falls free again when the silence ends.
  std::string path = folder + "silence.wav";
  if (!*silence)
    *silence = KSampleFile::prepare(KPlatform::slashedPath(path.c_str()), KSampleFile::deviceOpen());
  if ((*silence)->opened && sound->loadSample(path.c_str(), **silence, false))
    return true;
  KEngine::log("No %s to stand in for missing sounds such as %s", path.c_str(), fileName.c_str());
  *silenceMissing = true;
  return false;
}

using FoundFiles = std::map<std::string, FoundFile>;

// Sample files read ahead for one sounds folder. A load that finds the job
// still queued takes it back and reads the files as usual.
struct SamplesAhead {
  std::string folder;
  KWorkerPool::Job<FoundFiles> files;
};
std::unique_ptr<SamplesAhead> g_samplesAhead;

// Every file a sample or loop sound of the list names, each once. The
// device is taken as open: a Vorbis check made for nothing is ignored by a
// load with the device closed.
FoundFiles readSamplesNamedIn(const std::string &folder) {
  FoundFiles files;
  std::unique_ptr<PlainXmlFile> list = PlainXmlFile::read(folder + kFileName);
  if (!list->readable || !list->tree.isRead())
    return files;
  auto add = [&](const std::string &name) {
    std::string fileName = slashedName(name);
    if (files.count(fileName) == 0)
      files.emplace(fileName, findSampleFile(folder, fileName, true));
  };
  PlainXmlElement root = list->tree.getRootElement();
  root.resetChildIterator();
  for (PlainXmlElement e = root.nextChild(); e.isValid(); e = root.nextChild()) {
    std::string fileName;
    if (e.getName() == "loopsound" && !e.getStringAttribute("filename", &fileName))
      add(fileName);
    for (PlainXmlElement s = e.nextChildNamed("sample"); s.isValid(); s = e.nextChildNamed("sample"))
      if (!s.getStringAttribute("filename", &fileName))
        add(fileName);
  }
  return files;
}

// What was read ahead for that folder; empty when nothing was, or when the
// reading had not started yet.
FoundFiles takeSamplesAhead(const std::string &folder) {
  if (!g_samplesAhead || g_samplesAhead->folder != folder)
    return {};
  std::unique_ptr<SamplesAhead> ahead = std::move(g_samplesAhead);
  if (!ahead->files.valid() || ahead->files.takeBack())
    return {};
  try {
    return ahead->files.get();
  } catch (const std::exception &) {
    // Out of memory on the worker, say: the load reads the files itself.
    return {};
  }
}

} // namespace

void SoundEffectSystem::prepareSamplesAhead() { prepareSamplesAhead(AppFolders::getInstance()->getSoundsFolder()); }

void SoundEffectSystem::prepareSamplesAhead(const std::string &soundsFolder) {
  // Without worker threads the job would only read the list twice.
  if (KWorkerPool::workerCount() == 0)
    return;
  auto ahead = std::make_unique<SamplesAhead>();
  ahead->folder = soundsFolder;
  ahead->files = KWorkerPool::submitCancellable([folder = soundsFolder] { return readSamplesNamedIn(folder); });
  g_samplesAhead = std::move(ahead);
}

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
  // Loaded together once all are read; a name given twice keeps the later
  // one, the earlier still loading as before.
  std::vector<Loadable> pending;
  std::vector<std::unique_ptr<SoundEffect>> replaced;
  std::vector<std::unique_ptr<LoopSound>> replacedLoops;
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
      pending.push_back({effect.get(), nullptr});
      replaced.push_back(std::exchange(effects_[name], std::move(effect)));
    } else if (kind == "loopsound") {
      std::string fileName;
      if (e.getStringAttribute("name", &name) || e.getStringAttribute("filename", &fileName))
        continue;
      int channels = 1;
      e.getIntAttribute("num", &channels);
      float volume = 1.0f;
      e.getFloatAttribute("volume", &volume);
      auto loop = std::make_unique<LoopSound>(this, fileName, channels, volume);
      pending.push_back({nullptr, loop.get()});
      replacedLoops.push_back(std::exchange(loops_[name], std::move(loop)));
    }
  }
  load(pending);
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
  std::vector<Loadable> pending;
  for (auto &entry : effects_)
    if (!entry.second->isLoaded())
      pending.push_back({entry.second.get(), nullptr});
  for (auto &entry : loops_)
    if (!entry.second->isLoaded())
      pending.push_back({nullptr, entry.second.get()});
  load(pending);
}

void SoundEffectSystem::stopAllLoops() {
  for (auto &entry : loops_)
    entry.second->stopAll();
}

bool SoundEffectSystem::loadSampleFile(KSound *sound, const std::string &name, bool loop) const {
  const std::string fileName = slashedName(name);
  std::shared_ptr<const KSampleFile::Prepared> silence;
  return loadFoundFile(sound, soundsFolder_, fileName,
                       findSampleFile(soundsFolder_, fileName, KSampleFile::deviceOpen()), loop, &silenceMissing_,
                       &silence);
}

void SoundEffectSystem::load(const std::vector<Loadable> &items) const {
  // The device is asked here, on the main thread, for every job.
  const bool deviceOpen = KSampleFile::deviceOpen();
  const FoundFiles ahead = takeSamplesAhead(soundsFolder_);
  std::map<std::string, std::shared_future<FoundFile>> files;
  auto submit = [&](const std::string &fileName) {
    if (ahead.count(fileName) == 0 && files.count(fileName) == 0)
      files.emplace(fileName, KWorkerPool::submit([folder = soundsFolder_, fileName, deviceOpen] {
                                return findSampleFile(folder, fileName, deviceOpen);
                              }).share());
  };
  for (const Loadable &item : items) {
    for (int i = 0; item.effect && i < item.effect->getSampleCount(); ++i)
      submit(slashedName(item.effect->getSample(i)->getFileName()));
    for (int c = 0; item.loop && c < item.loop->getChannelCount(); ++c)
      submit(slashedName(item.loop->getChannel(c)->fileName));
  }

  std::shared_ptr<const KSampleFile::Prepared> silence;
  auto foundFor = [&](const std::string &fileName) {
    auto found = ahead.find(fileName);
    if (found != ahead.end())
      return found->second;
    try {
      return files.at(fileName).get();
    } catch (const std::exception &) {
      // Out of memory on the worker, say: the file is looked for here.
      return findSampleFile(soundsFolder_, fileName, deviceOpen);
    }
  };
  auto loadInto = [&](KSound *sound, const std::string &name, bool loop) {
    const std::string fileName = slashedName(name);
    loadFoundFile(sound, soundsFolder_, fileName, foundFor(fileName), loop, &silenceMissing_, &silence);
  };
  for (const Loadable &item : items) {
    if (SoundEffect *effect = item.effect) {
      for (int i = 0; i < effect->getSampleCount(); ++i) {
        SoundSample *sample = effect->getSample(i);
        loadInto(sample->getSound(), sample->getFileName(), false);
        sample->markLoaded();
      }
      effect->setLoaded(true);
    }
    if (LoopSound *loop = item.loop) {
      for (int c = 0; c < loop->getChannelCount(); ++c) {
        LoopChannel *channel = loop->getChannel(c);
        loadInto(channel->sound.get(), channel->fileName, true);
        channel->loaded = true;
      }
      loop->setLoaded(true);
    }
  }
}
