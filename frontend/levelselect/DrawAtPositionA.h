#pragma once
// The level select's overlay over its level buttons: the medals, the glow
// once more, the bonus-levels button and the frame. It never takes a press.
#include "gui/window/Window.h"

class LevelSelect;

class DrawAtPositionA : public HGUI::Window {
public:
  explicit DrawAtPositionA(LevelSelect *levelSelect) : levelSelect(levelSelect) {}
  bool hitTest(int, int) override { return false; }
  bool hitTestRelative(double, double) override { return false; }
  void draw() override;

private:
  LevelSelect *levelSelect;
};
