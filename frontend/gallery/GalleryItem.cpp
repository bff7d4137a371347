/*
 * Draws one gallery cell and moves its animation on, which happens in draw and not in update. A
 * hover fraction between 0 and 1 sets the picture's size, the strength of the texts and the mark's
 * shadow, while the angle turns separately. The eaten state and the entity then decide between the
 * picture, the question mark and an empty cell.
 */
#include "frontend/gallery/GalleryItem.h"

#include <algorithm>
#include <cmath>

#include "entities/eaten/EatenEntityDefs.h"
#include "entities/entity/ElementEntity.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMap.h"
#include "gui/image/ImageMaps.h"
#include "gui/text/Font.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/Point.h"
#include "gui/util/TextUtils.h"
#include "services/eaten/EatenCounts.h"

namespace {

// fmod keeps the sign of its argument: -30 stays -30 and needs the 360 added to become 330.
double wrapDegrees(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

} // namespace

GalleryItem::GalleryItem(const EatenCount *count) : count_(count) {
  questionMark_ = ImageMaps::getInstance()->getCell("questionmark");
  setFontIndex(3);
}

bool GalleryItem::isEaten() const { return count_ && count_->count >= 1; }

ElementEntity *GalleryItem::getEntity() const {
  if (!count_)
    return nullptr;
  EatenEntityDefPtr def = EatenEntityDefs::getInstance()->getEatenDef(count_->eatenIndex);
  return def ? def->getEntity().get() : nullptr;
}

std::string GalleryItem::countText() const {
  return StringTable::getInstance()->getString("gallerynumeaten",
                                               HGUI::intToCommaString(count_ ? count_->count : 0));
}

void GalleryItem::update() { HGUI::Window::update(); }

void GalleryItem::advanceAngle() {
  if (hovered_) {
    angle_ = wrapDegrees(angle_ - 90 * g_gameStep);
    return;
  }
  const double d = angleDifference(angle_, 0);
  // The speed grows with the distance left, and the fixed 10 keeps the last few degrees from
  // taking ever longer.
  angle_ = wrapDegrees(angle_ + (d > 0 ? d * 5 + 10 : d * 5 - 10) * g_gameStep);
  // Without this snap the fixed 10 would carry the picture back and forth across 0.
  if (std::fabs(angleDifference(angle_, 0)) < 1)
    angle_ = 0;
}

void GalleryItem::draw() {
  HGUI::Window::draw();
  const double cx = getScreenLeft() + getWidth() / 2.0;
  const double cy = getScreenTop() + getHeight() / 2.0;
  // At a step of 0.02 the fraction moves by 0.2, so five draws take it from one end to the other.
  hover_ = std::clamp(hover_ + (hovered_ ? 10 : -10) * g_gameStep, 0.0, 1.0);
  // From 40% of the cell's width at rest to 80% when hovered, rounded to the nearest pixel: 46 and
  // 92 in a cell 115 wide.
  const int pictureSize = static_cast<int>(std::floor(getWidth() * (hover_ * 0.4 + 0.4) + 0.5));
  advanceAngle();
  const double alpha = getEffectiveAlpha();
  Font *font = getFont();

  ElementEntity *entity = getEntity();
  if (isEaten() && entity) {
    // Three quarters until hovered, and with the gallery's fades and page
    // slides.
    entity->drawIconLooks(cx, cy, angle_, pictureSize, alpha * (hover_ * 0.25 + 0.75));
    if (hover_ > 0.01 && font) {
      const int x = static_cast<int>(cx);
      font->setColour(0.21, 0.21, 0.27, hover_);
      font->drawCentered(entity->getDisplayName(), x, x, static_cast<int>(cy) + 40);
      font->drawCentered(countText(), x, x, static_cast<int>(cy) + 58);
    }
    return;
  }
  // An eaten kind without an entity stays blank, since the question mark stands for kinds never
  // eaten.
  if (isEaten())
    return;
  drawQuestionMark(cx, cy, pictureSize, alpha);
  if (hover_ > 0.01 && font) {
    const int x = static_cast<int>(cx);
    font->setColour(0, 0, 0, hover_);
    font->drawCentered(StringTable::getInstance()->getString("galleryunknownitem"), x, x,
                       static_cast<int>(cy) + 45);
  }
}

void GalleryItem::drawQuestionMark(double cx, double cy, int pictureSize, double alpha) {
  if (!questionMark_)
    return;
  questionMark_->makeCurrent();
  ImageMap *map = questionMark_->getMap();
  const int larger = std::max(map->getCellWidth(), map->getCellHeight());
  // Keeps the division below from meeting a zero size.
  if (larger <= 0)
    return;
  // The longer side decides, so the whole mark fits: a 64 by 32 cell at size 46 is scaled by about
  // 0.72.
  const float zoom = static_cast<float>(pictureSize) / static_cast<float>(larger);
  float r = 1, g = 1, b = 1, a = 1;
  if (ElementEntity *entity = getEntity())
    entity->getDrawColourParts(r, g, b, a);
  // The shadow goes first so that the mark covers it, and its strength follows hover_, so there is
  // none at rest.
  map->setColour(0, 0, 0, 0.5f);
  map->drawCellCentred(static_cast<float>(cx + 5), static_cast<float>(cy + 5),
                       static_cast<float>(angle_), zoom, static_cast<float>(alpha * hover_), false,
                       false);
  map->setColour(r, g, b, a);
  map->drawCellCentred(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(angle_),
                       zoom, static_cast<float>(alpha * (hover_ * 0.25 + 0.75)), false, false);
  map->resetColour();
}
