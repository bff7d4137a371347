#pragma once
// The settings menu: buttons that open the display, sound and controls
// windows and the entity gallery, an OK that writes the settings and goes
// back to where the menu was opened from, and the version label.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class Label;
class TextButton;
} // namespace HGUI

class OptionsWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  enum OpenedFrom { FromGame = 0, FromMainMenu = 1 };
  // The game window's pictures are reloaded when the menu returns to a
  // paused level, so a changed detail setting shows at once. Installed by
  // the composition root once the game window exists.
  using ImageReloader = void (*)(HGUI::Window *gameWindow);
  static void setImageReloader(ImageReloader reloader);

  OptionsWindow();
  ~OptionsWindow() override;

  void setOpenedFromGame(int from) { openedFrom = from; }
  int getOpenedFrom() const { return openedFrom; }
  void setSuppressDraw(bool suppress) { suppressDraw = suppress; }
  bool isDrawSuppressed() const { return suppressDraw; }
  void close();
  // 1.8.1.0.<tag>.winsdl_<renderer>_r
  static std::string versionText();

  void update() override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void draw() override;
  void onFocusGained() override {}
  void onFocusLost() override {}
  void onShow() override {}
  void onHide() override {}
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getOkButton() const { return okButton; }
  HGUI::TextButton *getDisplayButton() const { return displayButton; }
  HGUI::TextButton *getSoundButton() const { return soundButton; }
  HGUI::TextButton *getControlsButton() const { return controlsButton; }
  HGUI::TextButton *getGalleryButton() const { return galleryButton; }
  HGUI::Label *getVersionLabel() const { return versionLabel; }

private:
  void openSubWindow(const std::string &name);

  HGUI::TextButton *okButton;
  HGUI::TextButton *displayButton;
  HGUI::TextButton *soundButton;
  HGUI::TextButton *controlsButton;
  HGUI::TextButton *galleryButton;
  HGUI::Label *versionLabel;
  bool suppressDraw = false;
  int openedFrom = FromMainMenu;
};
