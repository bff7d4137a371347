/*
 * Keeps the part sprites and the low-detail sprite in step: the setters go through forEachSprite
 * to both, so either can be drawn next with nothing to catch up on. chooseDetail sets
 * usingLowDetail from a width, and the two draw methods read it to draw the low-detail sprite
 * alone or the parts in order. The flag may be true only while there is a low-detail sprite, as
 * drawing dereferences it without a test.
 */
#include "entities/visual/VisualRepStack.h"

#include "gui/data/Colour.h"
#include "gui/sprite/Sprite.h"

#include <algorithm>

VisualRepStack::VisualRepStack(const VisualRepStack &other)
    : VisualRep(other), lowDetailWidth(other.lowDetailWidth),
      lowDetailSprite(other.lowDetailSprite ? new Sprite(*other.lowDetailSprite) : nullptr),
      usingLowDetail(other.usingLowDetail) {
  parts.reserve(other.parts.size());
  for (const auto &part : other.parts)
    parts.emplace_back(new Sprite(*part));
}

// Defined here, where Sprite is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete one.
VisualRepStack::~VisualRepStack() = default;

void VisualRepStack::init() {
  lowDetailWidth = 0.0;
  usingLowDetail = false;
  lowDetailSprite.reset();
}

void VisualRepStack::forEachSprite(const std::function<void(Sprite &)> &visit) const {
  for (const auto &part : parts)
    visit(*part);
  if (lowDetailSprite)
    visit(*lowDetailSprite);
}

void VisualRepStack::setLowDetail(double maxWidth, std::unique_ptr<Sprite> sprite) {
  lowDetailWidth = maxWidth;
  if (sprite)
    lowDetailSprite = std::move(sprite);
}

void VisualRepStack::markImagesNeeded() const {
  forEachSprite([](Sprite &s) { s.markImagesNeeded(); });
}

void VisualRepStack::setPosition(const Point &position) {
  forEachSprite([&](Sprite &s) { s.setPosition(position); });
}

void VisualRepStack::setAngle(double degrees) {
  forEachSprite([&](Sprite &s) { s.angle = degrees; });
}

void VisualRepStack::setClip(bool enabled, int x1, int y1, int x2, int y2) {
  forEachSprite([&](Sprite &s) { s.setClip(enabled, x1, y1, x2, y2); });
}

void VisualRepStack::setFlips(bool flipX, bool flipY) {
  forEachSprite([&](Sprite &s) { s.setFlips(flipX, flipY); });
}

void VisualRepStack::setSize(double size) {
  forEachSprite([&](Sprite &s) { s.setSize(size); });
}

void VisualRepStack::setScale(double length) {
  forEachSprite([&](Sprite &s) { s.setScale(length); });
}

void VisualRepStack::setColour(float r, float g, float b, float a) {
  forEachSprite([&](Sprite &s) { s.setColour(r, g, b, a); });
}

void VisualRepStack::setUnscaled(bool unscaled) {
  forEachSprite([&](Sprite &s) { s.setUnscaled(unscaled); });
}

double VisualRepStack::getHeight() const {
  int most = 0;
  // The low-detail sprite is not measured, and with no parts the result is 0.
  for (const auto &part : parts)
    most = std::max(most, part->getHeight());
  return most;
}

double VisualRepStack::getWidth() const {
  int most = 0;
  for (const auto &part : parts)
    most = std::max(most, part->getWidth());
  return most;
}

void VisualRepStack::chooseDetail(double width, bool keep) {
  if (keep)
    return;
  // With a threshold of 40, a width of 40 takes the low-detail sprite and 41 the parts.
  usingLowDetail = width <= lowDetailWidth && lowDetailSprite != nullptr;
}

void VisualRepStack::draw(const ViewTransform &view) {
  if (usingLowDetail) {
    lowDetailSprite->draw(view);
    return;
  }
  orderParts();
  for (const auto &part : parts)
    part->draw(view);
}

void VisualRepStack::drawTinted(const ViewTransform &view, const Colour &colour,
                                const Point &offset) {
  auto tinted = [&](Sprite &s) {
    // The position is put back after drawing, so the offset does not add up from one frame to the
    // next.
    const Point home = s.getPosition();
    s.setPosition(Point(home.x + offset.x, home.y + offset.y));
    s.drawTinted(view, colour);
    s.setPosition(home);
  };
  if (usingLowDetail) {
    tinted(*lowDetailSprite);
    return;
  }
  orderParts();
  for (const auto &part : parts)
    tinted(*part);
}
