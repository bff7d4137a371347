// Fuzz target: any bytes as an animationdefs.xml, read against a few image
// maps with named cells; every definition is then played, sought and drawn
// (into no window) so that what the reader accepted is exercised too. The
// quick reader's tree is read as a read ahead reads it, too.
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/anim/AnimationDefsDraft.h"
#include "gui/time/FrameTimer.h"
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/image/ImageMaps.h"
#include "gui/widgets/Listener.h"
#include "gui/sprite/Sprite.h"
#include "gui/view/ViewTransform.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Maps without pictures: "walk" with named cells walk_0..walk_2, "other"
// with other_0.
const bool ready = [] {
  guifuzz::quietLog();
  char folder[] = "/tmp/fuzz-animation-defs-XXXXXX";
  if (!mkdtemp(folder))
    std::abort();
  std::string file = std::string(folder) + "/imagemaps.xml";
  std::ofstream(file) << R"(<imagemaps>
    <imagemap name="walk">
      <cell x1="0" y1="0" x2="10" y2="10" name="walk_0"/>
      <cell x1="10" y1="0" x2="30" y2="10" name="walk_1"/>
      <cell x1="30" y1="0" x2="40" y2="25" name="walk_2"/>
    </imagemap>
    <imagemap name="other"><cell x1="0" y1="0" x2="64" y2="8" name="other_0"/></imagemap>
  </imagemaps>)";
  ImageMaps::createInstance(std::string(folder) + "/");
  // Read once; nothing is left behind.
  std::remove(file.c_str());
  std::remove(folder);
  g_gameStep = 0.016;
  return true;
}();

class Restarter : public HGUI::Listener {
public:
  void onAnimationFinished(Animation *) override {
    if (sprite)
      sprite->setAnimation(definition, 1.0, nullptr);
  }
  Sprite *sprite = nullptr;
  const AnimationDef *definition = nullptr;
};

// What a read ahead builds on its worker from the quick reader's tree: each
// definition's frames are all there, and every name it keeps is in range.
void checkDraft(const std::string &text) {
  PlainXmlTree tree;
  if (!tree.read(text))
    return;
  AnimationDefsDraft draft;
  draft.read(tree.getRootElement());
  size_t frames = 0;
  for (const AnimationDefsDraft::Definition &definition : draft.definitions) {
    if (!definition.def)
      continue;
    if (!definition.name || definition.firstFrame != frames ||
        static_cast<uint32_t>(definition.def->getFrameCount()) != definition.frameCount)
      __builtin_trap();
    frames += definition.frameCount;
  }
  if (frames != draft.frames.size())
    __builtin_trap();
  for (const AnimationDefsDraft::Frame &frame : draft.frames)
    if ((frame.cellName != AnimationDefsDraft::kNone && frame.cellName >= draft.cellNameCount()) ||
        (frame.mapName != AnimationDefsDraft::kNone && frame.mapName >= draft.mapNames.size()))
      __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  (void)ready;
  const std::string text(reinterpret_cast<const char *>(data), size);
  checkDraft(text);
  XmlDocument doc;
  doc.parse(text);
  AnimationDefs defs(doc);
  ViewTransform view;
  for (const char *name : {"a", "b", "walk", ""}) {
    const AnimationDef *def = defs.find(name);
    if (!def)
      continue;
    if (def->getFrameCount() > AnimationDefs::kMaxFrames)
      __builtin_trap();
    double sum = 0;
    for (int i = 0; i < def->getFrameCount(); ++i) {
      double duration = def->getFrameDuration(i);
      if (!std::isfinite(duration) || duration < 0)
        __builtin_trap(); // the reader let a share through that is not one
      sum += duration;
    }
    if (!(def->getTime() > 0))
      __builtin_trap();
    Restarter restarter;
    Sprite sprite;
    restarter.sprite = &sprite;
    restarter.definition = def;
    sprite.setAnimation(def, 7.0, &restarter);
    for (int tick = 0; tick < 40; ++tick) {
      sprite.advanceAnimation();
      sprite.draw(view);
      Animation *animation = sprite.getAnimation();
      int frame = animation->getFrameIndex();
      if (frame < 0 || (def->getFrameCount() > 0 && frame >= def->getFrameCount()))
        __builtin_trap();
    }
    sprite.getAnimation()->setTime(sum * 0.75);
    sprite.getWidth();
    sprite.getHeight();
    sprite.getPriority();
    sprite.getImageMapName();
    sprite.markImagesNeeded();
  }
  return 0;
}
