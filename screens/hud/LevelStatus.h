#pragma once
// The status panel in the top corner of the game window: either a growth
// bar that fills as the goo grows towards the size that ends the level,
// with the goo's diameter in real-world units, or a countdown of the
// special things eaten out of those needed.
#include <string>

#include "gui/widgets/Graphic.h"

class MultiLevel;
namespace HGUI {
class GraphicProgressBar;
class Label;
} // namespace HGUI

class LevelStatus : public HGUI::Graphic {
public:
  LevelStatus();
  ~LevelStatus() override;

  // Before every level: no mode, nothing counted, an empty bar.
  void reset();
  void setMultiLevel(MultiLevel *level) { multiLevel = level; }
  // Metres per level unit of the part being played.
  void setUnitScale(double scale) { unitScale = scale; }
  // The goo's size when the current part began.
  void setPartStartSize(double size) { partStartSize = size; }
  void showGrowthBar();
  void showCountdown(int target);
  // Left top, or centred at the top with two goo players.
  void place();
  // The goo's size (square level units), every tick.
  void setSize(double size);
  using HGUI::Graphic::setSize;
  // Clamped to 0..target.
  void setSpecialCount(int count);
  // The part ends on a count: the bar stops at 0.98.
  void setCapBelowFull(bool cap) { capBelowFull = cap; }
  // The level is won: a full bar.
  void setComplete() { complete = true; }

  void draw() override;

  // The bar's fill (0..1) for a size in a level of partCount parts, on
  // part partIndex whose goo started at startSize and ends at targetSize.
  // A part whose target does not lie above its start counts as done.
  static double progressFor(double size, int partIndex, int partCount, double startSize,
                            double targetSize);

  bool isGrowthMode() const { return growthMode; }
  bool isCountdownMode() const { return countdownMode; }
  double getProgress() const;
  const std::string &getSizeText() const { return sizeText; }
  HGUI::Label *getSizeLabel() const { return sizeLabel; }
  HGUI::Label *getCountLabel() const { return countLabel; }
  HGUI::Label *getTargetLabel() const { return targetLabel; }
  HGUI::GraphicProgressBar *getGrowthBar() const { return growthBar; }
  HGUI::Window *getSizeBox() const { return sizeBox; }
  HGUI::Window *getCountdownBox() const { return countdownBox; }
  int getSizeTextChanges() const { return sizeTextChanges; }

private:
  void refreshSizeText();

  HGUI::Window *sizeBox = nullptr;
  HGUI::Label *sizeLabel = nullptr;
  HGUI::GraphicProgressBar *growthBar = nullptr;
  HGUI::Label *countLabel = nullptr;
  HGUI::Label *targetLabel = nullptr;
  HGUI::Window *countdownBox = nullptr;
  bool growthMode = false;
  bool countdownMode = false;
  int targetCount = 0;
  double unitScale = 0.0;
  std::string sizeText;
  double currentSize = 0.0;
  double partStartSize = 0.0;
  int eatenCount = 0;
  bool complete = false;
  bool capBelowFull = false;
  MultiLevel *multiLevel = nullptr;
  double lastDiameter = -1.0;
  int sizeTextChanges = 0;
};
