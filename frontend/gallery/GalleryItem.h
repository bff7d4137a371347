#pragma once
// One cell of the entity gallery: the picture, name and count of an eaten
// kind, or a question mark for a kind never eaten. Hovering enlarges and
// turns the picture and shows the texts.
#include "gui/window/Window.h"

class CellRef;
class ElementEntity;
struct EatenCount;

class GalleryItem : public HGUI::Window {
public:
  explicit GalleryItem(const EatenCount *count);

  void update() override;
  void draw() override;

  const EatenCount *getCount() const { return count_; }
  bool isEaten() const;
  // The kind's template entity, or null without a catalogue entry.
  ElementEntity *getEntity() const;
  // The "eaten" line under the name.
  std::string countText() const;
  double getHoverFraction() const { return hover_; }
  double getAngle() const { return angle_; }

private:
  void advanceAngle();
  void drawQuestionMark(double cx, double cy, int pictureSize, double alpha);

  const EatenCount *count_; // the gallery view's record
  double hover_ = 0;
  double angle_ = 0;
  CellRef *questionMark_ = nullptr;
};
