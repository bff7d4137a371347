/*
 * Forwards the framework's script calls to the ScriptManager singleton through one stateless
 * object, and starts the intro loop and takes down the script and audio singletons.
 */
#include "services/host/ServicesHosts.h"

#include "gui/app/DebugFile.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/audio/SoundEffectSystem.h"
#include "services/script/ScriptManager.h"

namespace {

class Script : public HGUI::ScriptHost {
public:
  lua_State *getState() override { return ScriptManager::getInstance()->getState(); }
  lua_State *newThread() override { return ScriptManager::getInstance()->newThread(); }
  int callProtected(lua_State *L, int nargs, int nresults) override {
    return ScriptManager::callLuaProtected(L, nargs, nresults);
  }
};

Script g_script;

} // namespace

namespace ServicesHosts {

// The object is static, so the caller must not delete it, and the pointer outlives the manager
// that deleteInstances destroys.
HGUI::ScriptHost *scriptHost() { return &g_script; }

void playIntroLoop() {
  DebugFile::getInstance()->write("Play IntroLoop");
  IntroLoop::getInstance()->play();
}

void deleteInstances() {
  // Nothing may call into the script state after this.
  DebugFile::getInstance()->write("Delete ScriptManager Instance");
  // Scripts go first, while the three audio systems still exist. Each log line precedes its step,
  // so after a hang the last line names the step that was running.
  ScriptManager::destroyInstance();
  DebugFile::getInstance()->write("Delete MusicSystem Instance");
  MusicSystem::destroyInstance();
  DebugFile::getInstance()->write("Delete IntroLoop Instance");
  IntroLoop::destroyInstance();
  DebugFile::getInstance()->write("Delete SoundEffectSystem Instance");
  SoundEffectSystem::destroyInstance();
}

} // namespace ServicesHosts
