/*
 * Plays one logo by a clock of game steps: start() loads the picture and sets the clock to zero,
 * update() turns the time into an opacity, and draw() centres the picture on the screen with it.
 */
#include "frontend/logos/LogoScreen.h"

#include "gui/image/ChunkedImage.h"
#include "gui/manager/Manager.h"
#include "gui/time/FrameTimer.h"
#include "services/host/ServicesHosts.h"

LogoScreen::LogoScreen() = default;

LogoScreen::~LogoScreen() = default;

void LogoScreen::setPicture(const std::string &folderName, const std::string &name) {
  folder = folderName;
  pictureName = name;
}

void LogoScreen::start() {
  if (!pictureName.empty() && !picture) {
    picture = std::make_unique<ChunkedImage>();
    picture->load(folder, pictureName);
    // A picture that failed to load is dropped, so isFinished() is true at once and no time is
    // spent on an empty screen.
    if (!picture->isLoaded())
      picture.reset();
  }
  elapsed = 0.0;
  if (playsIntroLoop)
    ServicesHosts::playIntroLoop();
}

void LogoScreen::update() {
  elapsed += g_gameStep;
  // With times 0.5, 3 and 0.5, a clock at 3.75 gives (4 - 3.75) / 0.5 = 0.5. A phase of length 0
  // is never entered, so nothing is divided by zero.
  const double f = fadeInTime, h = holdTime, o = fadeOutTime;
  if (elapsed < f)
    alpha = elapsed / f;
  else if (elapsed < f + h)
    alpha = 1.0;
  else if (elapsed < f + h + o)
    alpha = (f + h + o - elapsed) / o;
  else
    alpha = 0.0;
  alpha = alpha < 0.0 ? 0.0 : (alpha > 1.0 ? 1.0 : alpha);
  if (Manager *manager = Manager::peekInstance())
    manager->requestClearColour(0, 0, 0);
}

bool LogoScreen::isFinished() const { return !picture || elapsed >= getLength(); }

void LogoScreen::draw() {
  Manager *manager = Manager::peekInstance();
  if (!picture || !manager)
    return;
  const int x = (manager->getScreenWidth() - picture->getWidth()) / 2;
  const int y = (manager->getScreenHeight() - picture->getHeight()) / 2;
  picture->draw(x, y, static_cast<float>(alpha));
}

void LogoScreen::unload() { picture.reset(); }
