// The entity's level record, binary and XML, and the behaviour records it
// may carry: move-direction and path-follow settings, and the emitter.
#include "entities/entity/ElementEntity.h"

#include "engine/src/generic/KEngine.h"
#include "entities/controllers/ControllerMoveDirection.h"
#include "entities/controllers/ControllerPathFollow.h"
#include "entities/emitter/EntityEmitter.h"
#include "entities/store/RuleTypeNames.h"
#include "gui/data/BinaryFile.h"
#include "gui/data/XmlDocument.h"
#include "world/records/LevelRecordContext.h"

#include <cmath>

namespace {

// floor(v + 0.5), held to the 32-bit range.
int32_t roundToInt32(double v) {
  // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. The range tests are written negated so
  // that a NaN, which fails every comparison, returns INT32_MIN and never reaches the cast, where
  // it would be undefined behaviour.
  const double r = std::floor(v + 0.5);
  if (!(r > -2147483648.0))
    return INT32_MIN;
  if (!(r < 2147483647.0))
    return INT32_MAX;
  return static_cast<int32_t>(r);
}

// The delta from the running value to v, which the running value becomes.
int32_t deltaFrom(int32_t &running, int32_t v) {
  // With running at 100 and v at 130 this returns 30 and leaves running at 130. The negation is
  // done in 64 bits because the negative of INT32_MIN does not fit into 32.
  const int32_t d = RecordRunningValues::clampedSum(v, -static_cast<int64_t>(running));
  running = v;
  return d;
}

void readChild(XmlElement &element, const char *name, XmlElement &out) {
  // The reset before the search makes it start at the first child whatever was read earlier; the
  // one after it leaves the iterator fresh for the next reader. Callers learn from isValid()
  // whether the child exists.
  element.resetChildIterator();
  out = element.nextChildNamed(name);
  element.resetChildIterator();
}

} // namespace

void ElementEntity::resolveRuleTypes(RuleTypeNames &types) {
  // The callback holds types by reference, so it must not be kept beyond this call.
  resolveRuleTypeIds([&types](const std::string &name) { return types.resolve(name); });
}

void ElementEntity::setMoveDirectionSettings(const boost::shared_ptr<ContVarMoveDirection> &s) {
  // The pointer is shared, not the contents copied: entities given the same settings see each
  // other's changes. copyBehaviourRecords() makes separate copies instead.
  moveDirectionSettings = s;
}

void ElementEntity::setPathFollowSettings(const boost::shared_ptr<ContVarPathFollow> &s) {
  pathFollowSettings = s;
}

void ElementEntity::setEmitter(const boost::shared_ptr<EntityEmitter> &e) {
  emitter = e;
  // The emitter refers back to its entity, so it should be attached through this method and not by
  // assigning the field.
  if (emitter)
    emitter->setOwner(this);
}

// Each record is copied into an object of its own. One that the source lacks leaves this entity's
// present one in place.
void ElementEntity::copyBehaviourRecords(const ElementEntity &source) {
  if (source.moveDirectionSettings)
    moveDirectionSettings.reset(new ContVarMoveDirection(*source.moveDirectionSettings));
  if (source.pathFollowSettings)
    pathFollowSettings.reset(new ContVarPathFollow(*source.pathFollowSettings));
  // Going through setEmitter() makes this entity the owner of the copy in place of the source.
  if (source.emitter)
    setEmitter(boost::shared_ptr<EntityEmitter>(new EntityEmitter(*source.emitter)));
}

void ElementEntity::prepare(bool skip) {
  if (skip)
    return;
  // Settings are only data until this turns them into controllers. Each call without skip makes
  // new ones, so it belongs once in an entity's setup.
  if (pathFollowSettings)
    addController(pathFollowSettings->makeController(level));
  if (moveDirectionSettings)
    addController(moveDirectionSettings->makeController());
}

// --- binary ------------------------------------------------------------------

bool ElementEntity::readBinary(BinaryFile &file, int version, LevelRecordContext &context) {
  // The reads must keep the order of writeBinary(), except for the name, which is written first
  // and must already have been consumed by the caller. The running values carry over from one
  // record to the next, so records have to be read in the order they were written, with the same
  // context.
  RecordRunningValues &running = context.running;
  // The file holds differences: with running.x at 100, a stored 30 puts the entity at 130.
  const int32_t x = RecordRunningValues::advance(running.x, file.readInt());
  const int32_t y = RecordRunningValues::advance(running.y, file.readInt());
  setPosition(Point(x, y));
  behaviour.transitionLevels = file.readInt();
  behaviour.special = file.readInt();
  // Read into locals because C++ does not fix the order in which function arguments are evaluated;
  // two reads inside one call could swap x and y. The values are hundredths, so 150 means 1.5.
  const int vx = file.readInt();
  const int vy = file.readInt();
  motion.initialVelocity = Point(vx * 0.01, vy * 0.01);
  motion.initialAngularVelocity = file.readInt() * 0.01;
  look.angle = file.readInt() * 0.01;
  // A zero byte means that no flip or clip values follow, and the present ones stay. The order
  // here is left, right, top, bottom, unlike the parameters of setClip().
  if (file.readByte() != 0) {
    look.flipY = file.readBool();
    look.clipLeft = file.readInt();
    look.clipRight = file.readInt();
    look.clipTop = file.readInt();
    look.clipBottom = file.readInt();
  }
  look.colour.readBinary(file);
  // Only kept for now; it is checked once the whole record has been consumed.
  const double area = file.readDouble();
  priority = RecordRunningValues::advance(running.priority, file.readInt());
  // The optional records are read whatever the area, so the next record
  // starts where it should.
  if (file.readBool()) {
    moveDirectionSettings.reset(new ContVarMoveDirection());
    moveDirectionSettings->readBinary(file);
  }
  if (file.readBool()) {
    pathFollowSettings.reset(new ContVarPathFollow());
    pathFollowSettings->readBinary(file);
  }
  if (file.readBool()) {
    // The owner is set before the emitter reads its own record.
    setEmitter(boost::shared_ptr<EntityEmitter>(new EntityEmitter()));
    emitter->readBinary(file);
  }
  (void)version;
  // False has two meanings. After a failed read the stream is unusable; after a bad area it stands
  // at the next record and reading can go on. A caller tells them apart with file.failed(). Either
  // way the fields read so far have been changed, so the entity should not be used.
  if (file.failed())
    return false;
  // The finiteness test is needed as well, since a NaN would pass the comparison with 0.
  if (!std::isfinite(area) || area <= 0.0) {
    KEngine::log("%s: level record with area %g skipped", getDebugName().c_str(), area);
    return false;
  }
  setArea(area);
  setDisplayArea(area);
  refresh();
  return true;
}

void ElementEntity::readBinary(BinaryFile &file, int version) {
  // A fresh context means the record does not depend on any other, so it pairs with the
  // writeBinary() that also makes its own.
  LevelRecordContext context;
  readBinary(file, version, context);
}

void ElementEntity::writeBinary(BinaryFile &file, int version, LevelRecordContext &context) {
  // Any change to the order or type of a field here must be made in readBinary() too. Positions
  // are rounded to whole units, and velocities and angles to hundredths: an x of 12.6 is stored as
  // 13 and comes back as 13.
  RecordRunningValues &running = context.running;
  file.writeString(identity.name);
  file.writeInt(deltaFrom(running.x, roundToInt32(position.x)));
  file.writeInt(deltaFrom(running.y, roundToInt32(position.y)));
  file.writeInt(behaviour.transitionLevels);
  file.writeInt(behaviour.special);
  file.writeInt(roundToInt32(motion.initialVelocity.x * 100.0));
  file.writeInt(roundToInt32(motion.initialVelocity.y * 100.0));
  file.writeInt(roundToInt32(motion.initialAngularVelocity * 100.0));
  file.writeInt(roundToInt32(look.angle * 100.0));
  // One value that is not at its default is enough to write the whole group; otherwise a single
  // zero byte stands for it.
  const bool flipOrClip = look.flipY || look.clipLeft != 0 || look.clipRight != 0 ||
                          look.clipTop != 0 || look.clipBottom != 0;
  file.writeByte(flipOrClip ? 1 : 0);
  if (flipOrClip) {
    file.writeBool(look.flipY);
    file.writeInt(look.clipLeft);
    file.writeInt(look.clipRight);
    file.writeInt(look.clipTop);
    file.writeInt(look.clipBottom);
  }
  look.colour.writeBinary(file);
  file.writeDouble(sizing.area);
  file.writeInt(deltaFrom(running.priority, priority));
  // The flag is written even when there is no record, because the reader expects one for each of
  // the three.
  file.writeBool(static_cast<bool>(moveDirectionSettings));
  if (moveDirectionSettings)
    moveDirectionSettings->writeBinary(file);
  file.writeBool(static_cast<bool>(pathFollowSettings));
  if (pathFollowSettings)
    pathFollowSettings->writeBinary(file);
  file.writeBool(static_cast<bool>(emitter));
  if (emitter)
    emitter->writeBinary(file);
  (void)version;
}

void ElementEntity::writeBinary(BinaryFile &file, int version) {
  LevelRecordContext context;
  writeBinary(file, version, context);
}

// --- XML ---------------------------------------------------------------------

void ElementEntity::readXml(XmlElement &element) {
  // Position and velocity are read into fresh Points, while most other attributes are read over
  // the fields' present values.
  Point p;
  element.getDoubleAttribute("posx", &p.x);
  element.getDoubleAttribute("posy", &p.y);
  setPosition(p);
  Point v;
  element.getDoubleAttribute("initvelx", &v.x);
  element.getDoubleAttribute("initvely", &v.y);
  motion.initialVelocity = v;
  element.getIntAttribute("tranlevs", &behaviour.transitionLevels);
  element.getIntAttribute("special", &behaviour.special);
  element.getDoubleAttribute("initangvel", &motion.initialAngularVelocity);
  element.getDoubleAttribute("angle", &look.angle);
  element.getDoubleAttribute("scale", &sizing.drawScale);
  element.getBoolAttribute("flipy", &look.flipY);
  element.getIntAttribute("clipleft", &look.clipLeft);
  element.getIntAttribute("clipright", &look.clipRight);
  element.getIntAttribute("cliptop", &look.clipTop);
  element.getIntAttribute("clipbottom", &look.clipBottom);
  element.getIntAttribute("priority", &priority);
  Colour c = look.colour;
  element.getFloatAttribute("r", &c.r);
  element.getFloatAttribute("g", &c.g);
  element.getFloatAttribute("b", &c.b);
  element.getFloatAttribute("a", &c.a);
  c.set(c.r, c.g, c.b, c.a);
  look.colour = c;
  double area = 0.0;
  element.getDoubleAttribute("area", &area);
  // An area the size model cannot use (0 when missing) is refused there
  // and leaves the definition's.
  setArea(area);
  setDisplayArea(area);
  refresh();

  // One element object serves all three lookups, since readChild() replaces it each time. Unlike
  // the binary form there are no flags: a missing child means there is no such record.
  XmlElement child;
  readChild(element, "movedir", child);
  if (child.isValid()) {
    moveDirectionSettings.reset(new ContVarMoveDirection());
    moveDirectionSettings->readXml(child);
  }
  readChild(element, "pathfol", child);
  if (child.isValid()) {
    pathFollowSettings.reset(new ContVarPathFollow());
    pathFollowSettings->readXml(child);
  }
  readChild(element, "entemit", child);
  if (child.isValid()) {
    setEmitter(boost::shared_ptr<EntityEmitter>(new EntityEmitter()));
    emitter->readXml(child);
  }
}

// Values are written absolute and unrounded, so no running context is needed and fractions of a
// unit survive, unlike in the binary record.
void ElementEntity::writeXml(XmlElement &element) {
  element.setStringAttribute("entitydef", identity.name);
  element.setDoubleAttribute("posx", position.x);
  element.setDoubleAttribute("posy", position.y);
  element.setIntAttribute("tranlevs", behaviour.transitionLevels);
  element.setIntAttribute("special", behaviour.special);
  element.setDoubleAttribute("initvelx", motion.initialVelocity.x);
  element.setDoubleAttribute("initvely", motion.initialVelocity.y);
  element.setDoubleAttribute("initangvel", motion.initialAngularVelocity);
  element.setDoubleAttribute("angle", look.angle);
  element.setDoubleAttribute("scale", sizing.drawScale);
  element.setBoolAttribute("flipy", look.flipY);
  element.setIntAttribute("clipleft", look.clipLeft);
  element.setIntAttribute("clipright", look.clipRight);
  element.setIntAttribute("cliptop", look.clipTop);
  element.setIntAttribute("clipbottom", look.clipBottom);
  element.setFloatAttribute("r", look.colour.r);
  element.setFloatAttribute("g", look.colour.g);
  element.setFloatAttribute("b", look.colour.b);
  element.setFloatAttribute("a", look.colour.a);
  // Width and height are not read back by readXml(), which takes the size from the area.
  element.setDoubleAttribute("width", sizing.width);
  element.setDoubleAttribute("height", sizing.height);
  element.setDoubleAttribute("area", sizing.area);
  element.setIntAttribute("priority", priority);
  if (moveDirectionSettings) {
    XmlElement child("movedir");
    moveDirectionSettings->writeXml(child);
    element.addChild(child);
  }
  if (pathFollowSettings) {
    XmlElement child("pathfol");
    pathFollowSettings->writeXml(child);
    element.addChild(child);
  }
  if (emitter) {
    XmlElement child("entemit");
    emitter->writeXml(child);
    element.addChild(child);
  }
}
