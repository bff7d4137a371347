#pragma once
// The small panel that shows the last thing the goo ate: a turning picture
// of the kind and its name on a background tinted with its colour. It
// slides in on a meal and out four seconds after the last one.
#include <boost/shared_ptr.hpp>

#include <string>

#include "gui/widgets/Graphic.h"
#include "gui/widgets/Listener.h"

class ElementEntity;
class HudHost;
namespace HGUI {
class Label;
}

class EatenDisplay : public HGUI::Graphic, public HGUI::Listener {
public:
  explicit EatenDisplay(HudHost *game);
  ~EatenDisplay() override;

  // Once per eaten entity.
  void showEaten(const ElementEntity &eaten);
  // The name on one line, or split at its first blank over two when wider
  // than kSplitWidth pixels.
  void showName(const std::string &name);

  void update() override;
  void draw() override;

  static constexpr int kSplitWidth = 150;
  static constexpr double kShowSeconds = 4.0;

  HGUI::Label *getOneLineLabel() const { return oneLine; }
  HGUI::Label *getFirstLineLabel() const { return firstLine; }
  HGUI::Label *getSecondLineLabel() const { return secondLine; }
  ElementEntity *getIcon() const { return icon.get(); }
  double getIconAngle() const { return iconAngle; }
  double getShownTime() const { return shownTime; }

private:
  void startShowing();
  void keepToSide();

  HudHost *game;
  HGUI::Window *content = nullptr;
  HGUI::Label *oneLine = nullptr;
  HGUI::Label *firstLine = nullptr;
  HGUI::Label *secondLine = nullptr;
  float baseColour[4] = {1, 1, 1, 1};
  float tintColour[4] = {1, 1, 1, 1};
  boost::shared_ptr<ElementEntity> icon;
  double iconAngle = 0.0;
  double shownTime = 0.0;
};
