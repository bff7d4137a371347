#pragma once
// The advert made ready by SplashAds: a dark backdrop, the picture fitted
// into the screen and invisible buttons over the areas the advert defines.
// A button closes the advert back to the main menu, or remembers a web
// address and ends the game, which opens the address while it shuts down.
#include <string>
#include <vector>

#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"

namespace HGUI {
class Button;
}

class SplashAdWindow : public HGUI::Window, public HGUI::Listener {
public:
  // Inputs this soon after the window appeared are ignored.
  static constexpr double kInputGuard = 0.33;

  // A picture w x h fitted into a screen W x H with a small border: the
  // scale and the rectangle it fills.
  struct Fit {
    double scale;
    float x1, y1, x2, y2;
  };
  static Fit fitPicture(double w, double h, double W, double H);

  SplashAdWindow();
  ~SplashAdWindow() override;

  // Fits the picture into the screen and makes the buttons; the main menu
  // calls it just before it shows the window.
  void layoutAdvert();
  void close();
  void openUrlAndClose(const std::string &url);
  // At shut-down, after the Manager is gone: opens a pending address.
  static void openPendingUrl();
  static bool hasPendingUrl();
  static const std::string &getPendingUrl();
  // Tests and a second start-up in one process.
  static void clearPendingUrl();

  void onTransitionFinished(bool shown) override;
  void update() override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void draw() override;
  void handleEvent(GuiEvent *event) override;
  void onButtonClicked(HGUI::Window *source) override;

  float getFittedX1() const { return x1; }
  float getFittedY1() const { return y1; }
  float getFittedX2() const { return x2; }
  float getFittedY2() const { return y2; }
  double getShownTime() const { return shownTime; }
  const std::vector<HGUI::Button *> &getButtons() const { return buttons; }

private:
  bool acceptsInput();
  void drawButtonHighlights();

  std::vector<HGUI::Button *> buttons;
  float pictureWidth = 0, pictureHeight = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double shownTime = 0;
};
