#include "standin/FrontEndStandIn.h"

#include "gui/app/DebugFile.h"
#include "gui/cheats/Cheats.h"
#include "gui/text/Fonts.h"
#include "gui/image/ImageMaps.h"
#include "gui/manager/Manager.h"
#include "gui/host/GameHost.h"
#include "gui/app/Random.h"
#include "standin/StandInCallLog.h"
#include "gui/data/StringTable.h"
#include "gui/window/Window.h"

namespace {

// The first screen until the real front end exists: a black, empty screen
// under the name the logo screens will have.
class BlankScreen : public HGUI::Window {
public:
  BlankScreen() { setName("logoscreens"); }
  void update() override {
    Manager::getInstance()->requestDefaultClearColour();
    HGUI::Window::update();
  }
};

HGUI::Window *g_firstScreen = nullptr;
FrontEndStandIn::FirstScreenFactory g_firstScreenFactory = nullptr;
FrontEndStandIn::ServicesStep g_servicesStartUp = nullptr;
FrontEndStandIn::ServicesStep g_servicesShutDown = nullptr;

} // namespace

namespace FrontEndStandIn {

void setFirstScreenFactory(FirstScreenFactory factory) { g_firstScreenFactory = factory; }

void setServicesSteps(ServicesStep startUp, ServicesStep shutDown) {
  g_servicesStartUp = startUp;
  g_servicesShutDown = shutDown;
}

void gameStartUp() {
  Manager::setSafeAreaInsets(0, 0, 0, 0);
  Manager::createEngineWindow();
  Cheats::getInstance();
  Manager *manager = Manager::getInstance();
  if (g_servicesStartUp)
    g_servicesStartUp();

  // What loads already; the bar fills up with the steps of the services
  // that come later.
  StringTable::getInstance();
  Fonts::getInstance();
  ImageMaps::getInstance();
  // The first screen may load pictures of its own, which step the bar too.
  g_firstScreen = g_firstScreenFactory ? g_firstScreenFactory() : nullptr;
  if (!g_firstScreen)
    g_firstScreen = new BlankScreen();
  while (Manager::getBootStepCount() < kBootSteps)
    Manager::stepBootProgress();

  manager->addWindow(g_firstScreen);
  manager->findMainWindows();
}

void gameShutDown() {
  DebugFile::getInstance()->write("Options->writeXML");
  HGUI::settings().writeSettings();
  delete g_firstScreen;
  g_firstScreen = nullptr;
  // The console keeps its thread of the script state but runs nothing more.
  if (g_servicesShutDown)
    g_servicesShutDown();
  Cheats::destroy();
  Random::destroy();
  Manager::destroyInstance();
}

void gameOnEvent(GuiEvent *event) {
  StandInCallLog::record("gameOnEvent");
  if (Cheats *cheats = Cheats::peekInstance())
    cheats->onEvent(event);
}

} // namespace FrontEndStandIn
