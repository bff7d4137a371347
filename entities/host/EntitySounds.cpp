/*
 * Holds the installed sounds pointer and answers with a silent object while it is null, so callers
 * of get need no null check.
 */
#include "entities/host/EntitySounds.h"

namespace {

class NoSounds : public EntitySounds {
public:
  EntitySoundEffect *findEffect(const std::string &) override { return nullptr; }
  EntityLoopSound *findLoop(const std::string &) override { return nullptr; }
};

NoSounds g_noSounds;
EntitySounds *g_sounds = nullptr;

} // namespace

void EntitySounds::install(EntitySounds *sounds) { g_sounds = sounds; }

EntitySounds &EntitySounds::get() { return g_sounds ? *g_sounds : g_noSounds; }
