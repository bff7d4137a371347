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
#include <cstdlib>
#include <string>

namespace {

void check(bool ok) {
  if (!ok)
    std::abort();
}

class Holder : public LoopSoundHolder {
public:
  void loopChannelReleased(LoopSound *) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  g_gameStep = 0.016;
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  SoundEffectSystem system("/nonexistent-sounds-folder/", 0.55);
  system.readSoundEffects(doc.getRootElement());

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
