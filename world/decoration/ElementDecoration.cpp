/*
 * Keeps a placed picture of a level and converts it to and from its binary and XML records. The
 * sprite is the only record of which picture is shown: the setters build it from a cell or
 * animation, and getGraphicSource() asks it for the name when a record is written. The binary form
 * stores position and priority as differences from the record before, and may refer to that
 * record's cell, so records must be read in the order they were written, with one context
 * throughout. XML holds absolute values and needs no context.
 */
#include "world/decoration/ElementDecoration.h"

#include "gui/anim/AnimationDefs.h"
#include "gui/data/BinaryFile.h"
#include "gui/app/DebugFile.h"
#include "gui/image/ImageMaps.h"
#include "world/records/LevelRecordContext.h"
#include "gui/sprite/Sprite.h"
#include "gui/view/ViewTransform.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Hundredths as stored: floor(v x 100 + 0.5), kept inside 32 bits.
int64_t toHundredths(double v) {
  double r = std::floor(v * 100.0 + 0.5);
  // Only NaN differs from itself; it is stored as 0.
  if (!(r == r))
    return 0;
  // Limited while still a double, since converting a value outside the integer's range is
  // undefined.
  r = std::max(r, static_cast<double>(std::numeric_limits<int32_t>::min()));
  r = std::min(r, static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int64_t>(r);
}

// The stored difference that brings running to target under the reader's
// clamped sum; running takes the value the reader will see.
int32_t deltaTo(int32_t &running, int64_t target) {
  // From a running 500 to a target of 730 the difference is 230. When the gap is too large for 32
  // bits, running stops where the reader's sum will stop, so the next record's difference starts
  // from the right place.
  int32_t delta = RecordRunningValues::clampedSum(target, -static_cast<int64_t>(running));
  RecordRunningValues::advance(running, delta);
  return delta;
}

} // namespace

ElementDecoration::ElementDecoration() = default;

ElementDecoration::~ElementDecoration() { dropSprite(); }

// Deletes the sprite only if this decoration owns it. Clearing spriteShared matters as much: the
// setters create a sprite of their own next, which would never be deleted if the flag stayed set.
void ElementDecoration::dropSprite() {
  if (!spriteShared)
    delete sprite;
  sprite = nullptr;
  spriteShared = false;
}

std::string ElementDecoration::getDebugName() const {
  GraphicSource source = getGraphicSource();
  if (source.getKind() == GraphicSource::kAnimation)
    return "Decoration " + source.getAnimationName();
  return "Decoration " + source.getCellName();
}

void ElementDecoration::setNeededImages() {
  DebugFile::getInstance()->write("setNeededImages decoration: ");
  if (sprite)
    sprite->markImagesNeeded();
}

// Half the diagonal: 30 by 40 gives 25. Must run after every change of width or height.
void ElementDecoration::updateRadius() { radius = std::sqrt(width * width + height * height) / 2; }

// Fits the height to the picture's proportions: at width 100, a picture of 200 by 50 gives height
// 25. The readers don't call this, so a stored height is kept even if it stretches the picture.
void ElementDecoration::refresh() {
  // A picture without size keeps the height it has.
  if (sprite && sprite->getWidth() > 0)
    height = width * sprite->getHeight() / sprite->getWidth();
  updateRadius();
}

double ElementDecoration::getSize() const {
  return std::max(getRight() - getLeft(), getBottom() - getTop());
}

double ElementDecoration::getMaxSide() const { return std::max(width, height); }

// A source of another kind changes nothing; the present picture stays.
void ElementDecoration::setGraphicSource(const GraphicSource &source) {
  if (source.getKind() == GraphicSource::kCell)
    setCellByName(source.getCellName());
  else if (source.getKind() == GraphicSource::kAnimation)
    setAnimation(source.getAnimationName());
}

void ElementDecoration::setCellByName(const std::string &name) {
  setCell(ImageMaps::getInstance()->getCell(name));
}

// The old picture goes first, so a null cell leaves the decoration with none. Width and height
// stay as they were.
void ElementDecoration::setCell(const CellRef *cell) {
  dropSprite();
  if (!cell)
    return;
  sprite = new Sprite();
  sprite->setImageMap(cell->getMap());
  sprite->setCell(cell->getIndex());
}

void ElementDecoration::setAnimation(const std::string &name) {
  dropSprite();
  const AnimationDef *definition = AnimationDefs::getAnimationDef(name);
  if (!definition)
    return;
  sprite = new Sprite();
  sprite->setAnimation(definition, 1.0, nullptr);
}

// Takes left, top, right, bottom, while the records store left, right, top, bottom. Two opposite
// clips that together exceed the picture are both dropped: 40 and 30 on a picture 64 wide become 0
// and 0. The sum is taken in 64 bits so that it can't overflow. Without a sprite the values are
// kept unchecked.
void ElementDecoration::setClip(int left, int top, int right, int bottom) {
  clipLeft = left;
  clipTop = top;
  clipRight = right;
  clipBottom = bottom;
  if (!sprite)
    return;
  if (static_cast<int64_t>(left) + right > sprite->getWidth())
    clipLeft = clipRight = 0;
  if (static_cast<int64_t>(top) + bottom > sprite->getHeight())
    clipTop = clipBottom = 0;
}

// Sets the width alone; height and radius follow at the next refresh().
void ElementDecoration::setNaturalWidth() {
  if (sprite)
    width = sprite->getWidth();
}

GraphicSource ElementDecoration::getGraphicSource() const {
  return sprite ? sprite->getImageName() : GraphicSource();
}

// Everything is handed to the sprite again at each draw, because a shared sprite may last have
// been drawn for another decoration. The view's fade scales the opacity: 0.8 at fade 0.5 draws at
// 0.4.
void ElementDecoration::drawSprite(const ViewTransform &view) {
  if (!sprite)
    return;
  sprite->setPosition(position);
  sprite->angle = angle;
  sprite->setClip(true, clipLeft, clipTop, clipRight, clipBottom);
  sprite->setFlip(flipX, flipY);
  sprite->setSize(width);
  sprite->setColour(colour.r, colour.g, colour.b, static_cast<float>(colour.a * view.getFade()));
  sprite->draw(view);
}

// An owned sprite is duplicated, so that each decoration deletes its own. A shared one is passed
// on as a pointer together with its flag, without which the copy would delete a sprite it doesn't
// own.
ElementPtr ElementDecoration::clone() const {
  boost::shared_ptr<ElementDecoration> copy(new ElementDecoration());
  copy->priority = priority;
  copy->position = position;
  if (sprite)
    copy->sprite = spriteShared ? sprite : new Sprite(*sprite);
  copy->spriteShared = spriteShared;
  copy->angle = angle;
  copy->flipX = flipX;
  copy->flipY = flipY;
  copy->clipLeft = clipLeft;
  copy->clipRight = clipRight;
  copy->clipTop = clipTop;
  copy->clipBottom = clipBottom;
  copy->colour = colour;
  copy->width = width;
  copy->height = height;
  copy->radius = radius;
  return copy;
}

void ElementDecoration::readBinary(BinaryFile &file, int version) {
  LevelRecordContext context;
  readBinary(file, version, context);
}

void ElementDecoration::writeBinary(BinaryFile &file, int version) {
  LevelRecordContext context;
  // This context ends with the call, and a name added to its cell table would be lost with it.
  context.growCellTable = false;
  writeBinary(file, version, context);
}

// Reads the fields in the order writeBinary() stores them. Each group is read into locals and
// checked before it is taken over, so a file that ends early leaves the later fields as they were,
// while earlier ones and the running values have already changed.
void ElementDecoration::readBinary(BinaryFile &file, int, LevelRecordContext &context) {
  RecordRunningValues &running = context.running;
  int index = -1;
  uint8_t source = file.readByte();
  if (file.failed())
    return;
  // 0 repeats the cell of an earlier record, 1 brings a new index and 2 an animation name. Any
  // other value, such as the writer's 3, leaves index at -1, so the sprite and running.cell stay
  // untouched.
  if (source == 0) {
    index = running.cell;
  } else if (source == 1) {
    index = file.readInt();
    if (file.failed())
      return;
    running.cell = index;
  } else if (source == 2) {
    std::string name = file.readString();
    if (file.failed())
      return;
    setAnimation(name);
    running.cell = -1;
  }

  int dx = file.readInt();
  int dy = file.readInt();
  if (file.failed())
    return;
  RecordRunningValues::advance(running.x, dx);
  RecordRunningValues::advance(running.y, dy);
  // The sums are kept as whole hundredths and scaled only here, so rounding can't build up from
  // record to record: 500 and then 230 more gives 7.3.
  position = Point(running.x * 0.01, running.y * 0.01);

  int storedAngle = file.readInt();
  if (file.failed())
    return;
  angle = storedAngle * 0.01;

  // A zero byte means that no flip or clip values follow, and all six are then reset.
  uint8_t flipClip = file.readByte();
  bool fx = false, fy = false;
  int cl = 0, cr = 0, ct = 0, cb = 0;
  if (flipClip != 0) {
    fx = file.readBool();
    fy = file.readBool();
    cl = file.readInt();
    cr = file.readInt();
    ct = file.readInt();
    cb = file.readInt();
  }
  if (file.failed())
    return;
  flipX = fx;
  flipY = fy;
  clipLeft = cl;
  clipRight = cr;
  clipTop = ct;
  clipBottom = cb;

  if (index != -1) {
    // An index outside the table, or a name without cell, shows nothing.
    setCell(context.cells.get(index));
  }

  Colour c;
  c.readBinary(file);
  int w = file.readInt();
  int h = file.readInt();
  if (file.failed())
    return;
  colour = c;
  // Sizes are stored as they are, not as differences: 5000 is a width of 50.
  width = w * 0.01;
  height = h * 0.01;
  updateRadius();

  int priorityDelta = file.readInt();
  if (file.failed())
    return;
  priority = RecordRunningValues::advance(running.priority, priorityDelta);
}

void ElementDecoration::writeBinary(BinaryFile &file, int, LevelRecordContext &context) const {
  RecordRunningValues &running = context.running;
  GraphicSource source = getGraphicSource();
  if (source.getKind() == GraphicSource::kAnimation && !source.getAnimationName().empty()) {
    file.writeByte(2);
    file.writeString(source.getAnimationName());
    running.cell = -1;
  } else {
    int index = -1;
    if (source.getKind() == GraphicSource::kCell && !source.getCellName().empty()) {
      index = context.cells.indexOf(source.getCellName());
      // A new name is appended to the table, so its index is the last one. The table therefore has
      // to be written out after the records have been gathered, or with the names already in it.
      if (index < 0 && context.growCellTable) {
        context.cells.addByName(source.getCellName());
        index = context.cells.size() - 1;
      }
    }
    // Tested before the comparison with running.cell, which is -1 after an animation and would
    // match a missing index. running.cell is left alone here, just as the reader leaves it.
    if (index < 0) {
      // Nothing to show: a source that names no picture.
      file.writeByte(3);
    } else if (index == running.cell) {
      // Repeating the last cell takes one byte in place of a byte and an index.
      file.writeByte(0);
    } else {
      file.writeByte(1);
      file.writeInt(index);
      running.cell = index;
    }
  }
  file.writeInt(deltaTo(running.x, toHundredths(position.x)));
  file.writeInt(deltaTo(running.y, toHundredths(position.y)));
  file.writeInt(static_cast<int32_t>(toHundredths(angle)));
  // The block is left out when all six values are at rest, and the reader then restores exactly
  // that state.
  bool flipClip = flipX || flipY || clipLeft || clipRight || clipTop || clipBottom;
  file.writeByte(flipClip ? 1 : 0);
  if (flipClip) {
    file.writeBool(flipX);
    file.writeBool(flipY);
    file.writeInt(clipLeft);
    file.writeInt(clipRight);
    file.writeInt(clipTop);
    file.writeInt(clipBottom);
  }
  colour.writeBinary(file);
  file.writeInt(static_cast<int32_t>(toHundredths(width)));
  file.writeInt(static_cast<int32_t>(toHundredths(height)));
  // Priorities are whole numbers and go in without scaling.
  file.writeInt(deltaTo(running.priority, priority));
}

void ElementDecoration::readXml(XmlElement &element) {
  std::string cell, anim;
  element.getStringAttribute("cell", &cell);
  element.getStringAttribute("anim", &anim);
  // An animation wins when both names are given; with neither, the present picture stays.
  if (!anim.empty())
    setAnimation(anim);
  else if (!cell.empty())
    setCellByName(cell);
  // Position starts from 0 here, while the fields below are passed in with their current values.
  double x = 0, y = 0;
  element.getDoubleAttribute("posx", &x);
  element.getDoubleAttribute("posy", &y);
  position = Point(x, y);
  element.getDoubleAttribute("angle", &angle);
  element.getBoolAttribute("flipx", &flipX);
  element.getBoolAttribute("flipy", &flipY);
  element.getIntAttribute("clipleft", &clipLeft);
  element.getIntAttribute("clipright", &clipRight);
  element.getIntAttribute("cliptop", &clipTop);
  element.getIntAttribute("clipbottom", &clipBottom);
  float r = colour.r, g = colour.g, b = colour.b, a = colour.a;
  element.getFloatAttribute("r", &r);
  element.getFloatAttribute("g", &g);
  element.getFloatAttribute("b", &b);
  element.getFloatAttribute("a", &a);
  colour.set(r, g, b, a);
  element.getDoubleAttribute("width", &width);
  element.getDoubleAttribute("height", &height);
  element.getIntAttribute("priority", &priority);
  // The radius isn't stored, so it has to be worked out from the size just read.
  updateRadius();
}

// Values are written in level units, without the rounding to hundredths of the binary form. A
// source that is neither cell nor animation writes no picture attribute.
void ElementDecoration::writeXml(XmlElement &element) {
  GraphicSource source = getGraphicSource();
  if (source.getKind() == GraphicSource::kCell)
    element.setStringAttribute("cell", source.getCellName());
  else if (source.getKind() == GraphicSource::kAnimation)
    element.setStringAttribute("anim", source.getAnimationName());
  element.setDoubleAttribute("posx", position.x);
  element.setDoubleAttribute("posy", position.y);
  element.setDoubleAttribute("angle", angle);
  element.setBoolAttribute("flipx", flipX);
  element.setBoolAttribute("flipy", flipY);
  element.setIntAttribute("clipleft", clipLeft);
  element.setIntAttribute("clipright", clipRight);
  element.setIntAttribute("cliptop", clipTop);
  element.setIntAttribute("clipbottom", clipBottom);
  element.setDoubleAttribute("r", colour.r);
  element.setDoubleAttribute("g", colour.g);
  element.setDoubleAttribute("b", colour.b);
  element.setDoubleAttribute("a", colour.a);
  element.setDoubleAttribute("width", width);
  element.setDoubleAttribute("height", height);
  element.setIntAttribute("priority", priority);
}
