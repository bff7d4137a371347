#pragma once
// The first screen of every run: four logos one after another over black,
// each skipped by a key release, a click or a controller A press; after
// the last one the main menu fades in.
#include <memory>
#include <vector>

#include "frontend/logos/LogoScreen.h"
#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"

class LogoScreens : public HGUI::Window, public HGUI::Listener {
public:
  LogoScreens();
  ~LogoScreens() override;
  // Starts decoding the first logo on the worker pool, before the screen
  // is made.
  static void prefetchFirstPicture();

  void update() override;
  void draw() override;
  void mouseUpInside(int x, int y, int button) override;
  // Only a key release skips: held keys repeat their presses, which would
  // skip several logos at once.
  void handleEvent(GuiEvent *event) override;
  void onShow() override;
  void onHide() override;

  int getCurrent() const { return current; }
  int getLogoCount() const { return static_cast<int>(logos.size()); }
  LogoScreen &getLogo(int index) { return *logos[index]; }
  bool isSkipRequested() const { return skipRequested; }

private:
  void nextLogo();
  void handOverToMainMenu();

  std::vector<std::unique_ptr<LogoScreen>> logos;
  int current = 0;
  bool skipRequested = false;
};
