#pragma once
// A level preview for world tests, fuzz targets and benchmarks, which
// cannot use the game window: shows the first level of the level table, drawn through a
// camera that pans slowly across it, back and forth between the level's
// edges. A level that cannot be loaded leaves one log line and an empty
// screen.
#include "world/camera/GameCamera.h"
#include "gui/window/Window.h"

#include <memory>
#include <string>

class Level;
class MultiLevel;

class LevelPreviewWindow : public HGUI::Window {
public:
  // Loads the level from the levels folder (empty: the game's) and marks
  // and loads the pictures it shows.
  explicit LevelPreviewWindow(const std::string &levelName, const std::string &levelsFolder = "");
  ~LevelPreviewWindow() override;

  // The part on show, or null when the level could not be loaded.
  Level *getPart() const;
  GameCamera &getCamera() { return camera; }

  // One game step of the camera's pan.
  void stepCamera();
  // The part's layers for the view of the given screen rectangle.
  void drawLevel(int x, int y, int width, int height);

  void update() override;
  void draw() override;

  // World units per second.
  static constexpr double kPanSpeedX = 90.0;
  static constexpr double kPanSpeedY = 50.0;

private:
  std::unique_ptr<MultiLevel> level;
  GameCamera camera;
  double directionX = 1.0;
  double directionY = 1.0;
};

namespace LevelPreview {
// The preview of the first level of the level table, as the first screen.
HGUI::Window *makePreview();
} // namespace LevelPreview
