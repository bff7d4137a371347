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

class TickServices : public HGUI::TickServicesHost {
public:
  void updateSplashAds() override {
    if (others)
      others->updateSplashAds();
  }
  void updateHttpRequests() override {
    if (others)
      others->updateHttpRequests();
  }
  void updateIntroLoop(double step) override {
    // The loop exists from the start-up step that plays it.
    if (IntroLoop *loop = IntroLoop::peekInstance())
      loop->update(step);
  }
  // The music system comes with the first tick.
  void updateMusic(double step) override { MusicSystem::getInstance()->update(step); }
  void clearControllerBackRequests() override {
    if (others)
      others->clearControllerBackRequests();
  }

  HGUI::TickServicesHost *others = nullptr;
};

Script g_script;
TickServices g_tickServices;

} // namespace

namespace ServicesHosts {

HGUI::ScriptHost *scriptHost() { return &g_script; }

HGUI::TickServicesHost *tickServices(HGUI::TickServicesHost *others) {
  g_tickServices.others = others;
  return &g_tickServices;
}

void playIntroLoop() {
  DebugFile::getInstance()->write("Play IntroLoop");
  IntroLoop::getInstance()->play();
}

void deleteInstances() {
  // Nothing may call into the script state after this.
  DebugFile::getInstance()->write("Delete ScriptManager Instance");
  ScriptManager::destroyInstance();
  DebugFile::getInstance()->write("Delete MusicSystem Instance");
  MusicSystem::destroyInstance();
  DebugFile::getInstance()->write("Delete IntroLoop Instance");
  IntroLoop::destroyInstance();
  DebugFile::getInstance()->write("Delete SoundEffectSystem Instance");
  SoundEffectSystem::destroyInstance();
}

} // namespace ServicesHosts
