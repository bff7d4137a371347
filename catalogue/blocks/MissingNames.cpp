/*
 * Each lookup asks the table that holds the names whether one exists and passes the answer to
 * check, which records a miss and returns the same reference, so a lookup can wrap a name in
 * place. The caller's string must outlive that reference. All lookups share one set of reported
 * names, kept until reset.
 */
#include "catalogue/blocks/MissingNames.h"

#include "engine/src/generic/KEngine.h"
#include "entities/host/EntityHost.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMaps.h"
#include "services/audio/SoundEffectSystem.h"

namespace {
std::set<std::string> g_reported;

const std::string &check(const char *kind, const std::string &name, bool present) {
  // The insert runs only for an absent name and succeeds once, so repeats stay quiet. The kind in
  // the key keeps a sound effect and a loop sound of one name apart.
  if (!present && g_reported.insert(std::string(kind) + " " + name).second)
    KEngine::log("Catalogue: no %s \"%s\"", kind, name.c_str());
  return name;
}
} // namespace

namespace MissingNames {

const std::string &cell(const std::string &name) {
  return check("image cell", name, ImageMaps::getInstance()->getCell(name) != nullptr);
}

const std::string &animation(const std::string &name) {
  return check("animation", name, AnimationDefs::getAnimationDef(name) != nullptr);
}

// The sound system's own table when it is loaded, else what the entities'
// host answers.
const std::string &sound(const std::string &name) {
  SoundEffectSystem *sounds = SoundEffectSystem::peekInstance();
  return check("sound effect", name,
               sounds ? sounds->getEffect(name) != nullptr
                      : entitySounds().findEffect(name) != nullptr);
}

const std::string &loop(const std::string &name) {
  SoundEffectSystem *sounds = SoundEffectSystem::peekInstance();
  return check("loop sound", name,
               sounds ? sounds->getLoopSound(name) != nullptr
                      : entitySounds().findLoop(name) != nullptr);
}

const std::string &text(const std::string &key) {
  return check("string key", key, StringTable::getInstance()->contains(key));
}

const std::set<std::string> &reported() { return g_reported; }

void reset() { g_reported.clear(); }

} // namespace MissingNames
