/*
 * Notes each service hook in the call log and draws the loading text with one font, created at the
 * first draw and kept until destroyLoadingText.
 */
#include "gui/standin/GameServicesStandIn.h"

#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "gui/standin/OptionsStandIn.h"
#include "gui/standin/StandInCallLog.h"
#include "gui/data/StringTable.h"

namespace {
Font *g_loadingFont = nullptr;
}

namespace GameServicesStandIn {

void updateSplashAds() { StandInCallLog::record("SplashAds::update"); }
void updateHttpRequests() { StandInCallLog::record("WinHttpHelperManager::update"); }
void updateIntroLoop(double) { StandInCallLog::record("IntroLoop::update"); }
void updateMusic(double) { StandInCallLog::record("MusicSystem::update"); }
void clearControllerBackRequests() { StandInCallLog::record("IOSGameController::clear"); }

void drawLoadingText(float r, float g, float b) {
  StandInCallLog::record("LoadingText::draw");
  if (!g_loadingFont)
    g_loadingFont = Fonts::createLoadingFont();
  if (!g_loadingFont)
    return;
  int w = OptionsStandIn::getWidth();
  int h = OptionsStandIn::getScreenHeight();
  g_loadingFont->setColour(r, g, b, 1.0);
  // Both edges are w / 2, so the text is centred on that column: with w = 800, a text 200 wide
  // runs from 300 to 500.
  g_loadingFont->drawCentered(StringTable::getInstance()->getString("startgameloading"), w / 2, w / 2,
                              h - 84);
}

void destroyLoadingText() {
  StandInCallLog::record("LoadingText::destroyInstance");
  delete g_loadingFont;
  // Null makes the next draw create a font instead of using the deleted one, and makes a repeated
  // call harmless.
  g_loadingFont = nullptr;
}

} // namespace GameServicesStandIn
