#pragma once
// The text under the boot bar while the game starts: the string-table text
// "startgameloading" centred at half the window width, 84 pixels above the
// bottom edge, in the loading font.
#include "gui/host/GameHost.h"

class Font;

class LoadingText : public HGUI::LoadingTextHost {
public:
  ~LoadingText() override;
  void prepare() override;
  void draw(float r, float g, float b) override;
  void destroy() override;

private:
  Font *font = nullptr;
};
