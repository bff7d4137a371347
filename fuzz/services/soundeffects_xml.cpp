// Fuzz target: any bytes as "soundeffects.xml". Every effect and loop sound
// the file names must exist with sane settings and take plays at any
// volume, with the samples missing (the device is not open).
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "gui/time/EggTimer.h"
#include "gui/time/FrameTimer.h"
#include "services/audio/LoopSound.h"
#include "services/audio/SoundEffect.h"
#include "services/audio/SoundEffectSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void check(bool ok) {
  if (!ok)
    std::abort();
}

class Holder : public LoopSoundHolder {
public:
  void loopChannelReleased(LoopSound *) override {}
};

// The same text as the game's file, which goes through the quick reader
// when it can: it must read as the parsed document does.
void compareWithFile(const std::string &text, const SoundEffectSystem &parsed, XmlElement root) {
  // Reading a file makes its line ends LF; a parsed text keeps them.
  if (text.find('\r') != std::string::npos)
    return;
  char folder[] = "/tmp/fuzz-soundeffects-XXXXXX";
  if (!mkdtemp(folder))
    std::abort();
  const std::string file = std::string(folder) + "/soundeffects.xml";
  std::ofstream(file, std::ios::binary) << text;
  SoundEffectSystem read(std::string(folder) + "/", 0.55);
  read.readSoundEffects();
  std::remove(file.c_str());
  rmdir(folder);
  // A parsed text keeps what TinyXML read before an error; the file then
  // gives nothing.
  XmlDocument wellFormed;
  if (!wellFormed.loadFileText(text, file)) {
    check(read.getEffectCount() == 0 && read.getLoopSoundCount() == 0);
    return;
  }
  check(read.getEffectCount() == parsed.getEffectCount() && read.getLoopSoundCount() == parsed.getLoopSoundCount());
  for (XmlElement e = root.nextChild(); e.isValid(); e = root.nextChild()) {
    std::string name;
    if (e.getStringAttribute("name", &name))
      continue;
    const SoundEffect *a = read.getEffect(name), *b = parsed.getEffect(name);
    check((a == nullptr) == (b == nullptr));
    if (a) {
      const double apart[] = {a->getMinTimeApart(), b->getMinTimeApart()};
      check(a->getSampleCount() == b->getSampleCount() && std::memcmp(&apart[0], &apart[1], sizeof(double)) == 0);
    }
    const LoopSound *c = read.getLoopSound(name), *d = parsed.getLoopSound(name);
    check((c == nullptr) == (d == nullptr));
    if (c)
      check(c->getChannelCount() == d->getChannelCount());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  g_gameStep = 0.016;
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  SoundEffectSystem system("/nonexistent-sounds-folder/", 0.55);
  system.readSoundEffects(doc.getRootElement());
  compareWithFile(std::string(reinterpret_cast<const char *>(data), size), system, doc.getRootElement());

  Holder a, b;
  XmlElement root = doc.getRootElement();
  for (XmlElement e = root.nextChild(); e.isValid(); e = root.nextChild()) {
    std::string name;
    if (e.getStringAttribute("name", &name))
      continue;
    if (e.getName() == "sound") {
      SoundEffect *effect = system.getEffect(name);
      check(effect != nullptr && effect->isLoaded());
      for (float v : {0.04f, 0.5f, 0.55f, 1.0f, -1.0f, 5.0f})
        effect->play(v, v);
      HGUI::EggTimers::getInstance()->tick();
      effect->stop();
    } else if (e.getName() == "loopsound" && system.getLoopSound(name)) {
      LoopSound *loop = system.getLoopSound(name);
      check(loop->getChannelCount() >= 1 && loop->getChannelCount() <= 16);
      int held = loop->play(0.5f, 0.0f, -1, &a);
      check(held >= -1 && held < loop->getChannelCount());
      loop->play(0.7f, 3.0f, held, &a);
      loop->play(0.9f, 0.0f, -1, &b);
      loop->play(0.05f, 0.0f, held, &a);
    }
  }
  system.stopAllLoops();
  HGUI::EggTimers::destroy();
  return 0;
}
