#pragma once
// The eatable and eating object of a level, and the type of every
// definition in the definition store: a definition is a prototype entity
// that never joins a level, and a level entity is a copy of one.
//
// A copy takes over the plain values of its source, gets its own copy of
// the sprite, shares the physics shape set, and starts without body, world,
// level, quadtree node, eater, victims or loop channels.
#include "entities/entity/EntityRecord.h"
#include "entities/rules/InteractionRules.h"
#include "entities/visual/VisualRepList.h"
#include "world/entity/WorldEntity.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class EntityColourModifier;
class EntityController;
class EntityOnGround;
class GooSoundSet;
class GraphicSource;
class ImpactTracker;
class Level;
class PushBooster;
class Sprite;
class SqueezeTracker;
class StomachMeter;
class VisualRepGoo;
struct b2Vec2;

struct ContVarMoveDirection;
struct ContVarPathFollow;
class EntityEmitter;
struct LevelRecordContext;
class ElementEntity;
using ElementEntityPtr = boost::shared_ptr<ElementEntity>;

class RuleTypeNames;

class ElementEntity : public WorldEntity {
public:
  // An empty definition with every default.
  ElementEntity();
  ElementEntity(const ElementEntity &source);
  ElementEntity &operator=(const ElementEntity &) = delete;
  // Frees the body's user-data record before the body, and stops the loops.
  ~ElementEntity() override;

  // --- identity --------------------------------------------------------
  // With newType the name is appended to the type-name table and its index
  // becomes the type id; otherwise the id stays (level variants keep their
  // base's).
  void setName(const std::string &newName, bool newType);
  std::string getName() const { return identity.name; }
  int getTypeId() const { return identity.typeId; }
  // The string-table text of the key.
  void setDisplayName(const std::string &key);
  std::string getDisplayName() const { return identity.displayName; }
  void setIsPlayer(bool flag) { identity.isPlayer = flag; }
  bool isPlayer() const override { return identity.isPlayer; }
  void setIsLevelVariant(bool flag) { identity.isLevelVariant = flag; }
  bool isLevelVariant() const { return identity.isLevelVariant; }
  void setEatenIndex(int index) { identity.eatenIndex = index; }
  int getEatenIndex() const { return identity.eatenIndex; }
  void setRandomCatName(bool flag) { identity.randomCatName = flag; }
  // The hook at the end of each catalogue block.
  void finalise() {}
  // Called by the definition store once the catalogue is complete: turns
  // the type names of the interaction rules and of the controllers' affect
  // rules into ids.
  virtual void resolveRuleTypes(RuleTypeNames &types);

  // --- Element ---------------------------------------------------------
  std::string getDebugName() const override { return "Entity " + identity.name; }
  void setNeededSounds() override;
  Point getPosition() const override { return position; }
  // Re-files the entity in its quadtree when it left its node.
  void setPosition(const Point &p) override;
  double getAngle() const override { return look.angle; }
  void setAngle(double degrees) override { look.angle = degrees; }
  double getWidth() const override { return sizing.width; }
  double getHeight() const override { return sizing.height; }
  // Width times the factor; nothing else (the caller refreshes).
  void scaleBy(double factor) override;
  // height, drawScale and diagonal from the width, the body at that size,
  // and with no representation current the first chosen by speed.
  void refresh() override;
  // The square around the bounding circle.
  double getLeft() const override { return position.x - getRadius(); }
  double getRight() const override { return position.x + getRadius(); }
  double getTop() const override { return position.y - getRadius(); }
  double getBottom() const override { return position.y + getRadius(); }
  double getX() const override { return position.x; }
  double getY() const override { return position.y; }
  // The bounding diameter.
  double getSize() const override { return sizing.diagonal; }
  double getBoundingSize() const { return getSize(); }
  double getDiagonal() const override { return sizing.diagonal; }
  double getRadius() const override { return sizing.diagonal * 0.5; }
  double getHalfDiagonal() const { return getRadius(); }
  double getMaxSide() const override;
  bool isRemoved() const override { return life.removed; }
  // Purged from its quadtree, or its layer discarded: the body goes at
  // once, not with the entity, and so do the links (targets, threats,
  // emitted copies) that could keep entities alive in a ring.
  void onRemoved() override {
    destroyBody();
    releaseLinks();
  }
  void setRemoved(bool flag) { life.removed = flag; }
  // Keeps the world and the weak self-reference the body gets as user data.
  void setWorld(boost::shared_ptr<b2World> physicsWorld, boost::weak_ptr<Element> self) override;
  void setPhysicsWorld(boost::shared_ptr<b2World> physicsWorld, boost::weak_ptr<Element> self) {
    setWorld(physicsWorld, self);
  }
  // A body from the shape set at the present width; none for an entity
  // without a world or shapes.
  void createBody() override;
  void setQuadNode(QuadTree *node) override { quadNode = node; }
  QuadTree *getQuadNode() const { return quadNode; }
  // Static entities are updated only while a camera sees them.
  int getUpdateGroup() const override;
  // Drops what links this entity to others when its layer discards it.
  virtual void releaseLinks();
  void update() override;
  // The shadow when it shows, then the body.
  void draw(const ViewTransform &view) override;
  ElementPtr clone() const override { return cloneInto(); }
  ElementEntityPtr cloneInto() const;

  // Also the level of every controller.
  void setLevel(Level *newLevel);
  Level *getLevel() const { return level; }

  // --- WorldEntity -----------------------------------------------------
  int getInteractionResult(const WorldEntity &other) const override;
  void eat(const WorldEntityPtr &victim, const WorldEntityPtr &eater) override;
  void bite(WorldEntity &victim) override { victim.takeBite(*this); }
  void takeBite(WorldEntity &biter) override;
  void explode() override;
  double getArea() const override { return sizing.area; }
  bool isDead() const override { return life.dead; }
  bool hasEmitter() const override { return static_cast<bool>(emitter); }
  // Spawned less than 3 s ago.
  bool isFreshSpawn() const override;
  bool isBeingSwallowed() const { return life.beingSwallowed; }
  bool isBeingEaten() const override { return isBeingSwallowed(); }
  double getOutsideTime() const { return life.outsideTime; }
  double getTimeOutsideLevel() const override { return getOutsideTime(); }
  bool facesMotion() const override { return motion.steerByHeading; }
  bool getFlipY() const override { return look.flipY; }
  b2Body *getBody() const override { return body; }
  const ShapeDefs *getShapes() const override { return shapes.get(); }
  const boost::shared_ptr<ShapeDefs> &getShapeSet() const { return shapes; }
  bool passesEdgeWalls() const override { return motion.passesEdgeWalls; }
  void setPassesEdgeWalls(bool flag) { motion.passesEdgeWalls = flag; }

  // --- size ------------------------------------------------------------
  // sqrt(area / coverage / aspectRatio).
  double areaToWidth(double value) const;
  // width x width x aspectRatio x coverage.
  double widthToArea(double value) const;
  // The same conversions under the names the goo start points use.
  double areaToScale(double value) const { return areaToWidth(value); }
  double scaleToArea(double value) const { return widthToArea(value); }
  // The first area set also becomes the initial area (and, for a player,
  // the game window's shared size). The display area and width stay.
  void setArea(double value);
  // Ignored within 0.01 of the present display area; otherwise the width
  // follows and the entity refreshes.
  void setDisplayArea(double value);
  void setInitialArea(double value);
  // Width only; the caller refreshes.
  void setWidth(double value);
  // After the width was set directly: area, display area and initial area
  // from it, so a sized copy is never held at its source's larger floor.
  void setAreaFromWidth();
  void setNaturalWidth() { setWidth(sizing.natWidth); }
  // The display area's per-tick approach to the area (or to the held
  // area while a growth hold runs).
  void followArea(double step);
  void endGrowthHold();
  double getDisplayArea() const { return sizing.displayArea; }
  double getInitialArea() const { return sizing.initialArea; }
  double getHeldArea() const { return sizing.heldArea; }
  // Ignored once the coverage is fixed.
  void setCoverage(double value);
  void setCoverageFixed(double value);
  double getCoverage() const { return sizing.coverage; }
  void setAspectRatio(double value) { sizing.aspectRatio = value; }
  double getAspectRatio() const { return sizing.aspectRatio; }
  void setNatWidth(int value) { sizing.natWidth = value; }
  void setNatHeight(int value) { sizing.natHeight = value; }
  int getNatWidth() const { return sizing.natWidth; }
  int getNatHeight() const { return sizing.natHeight; }
  void setNatDiameter(double value) { sizing.natDiameter = value; }
  double getNatDiameter() const { return sizing.natDiameter; }
  double getDrawScale() const { return sizing.drawScale; }
  void setSizeRatio(double value) { sizing.sizeRatio = value; }
  double getSizeRatio() const { return sizing.sizeRatio; }
  void setBiteStrength(float value) { sizing.biteStrength = value; }

  // --- look ------------------------------------------------------------
  void setFlipY(bool flag) { look.flipY = flag; }
  void setColour(const Colour &c) { look.colour = c; }
  Colour getColour() const { return look.colour; }
  void setBaseColour(const Colour &c) { look.baseColour = c; }
  Colour getBaseColour() const { return look.baseColour; }
  void setShadowType(int type) { look.shadowType = type; }
  int getShadowType() const { return look.shadowType; }
  void setShadowShape(const CellRef *cell) { look.shadowShape = cell; }
  const CellRef *getShadowShape() const { return look.shadowShape; }
  void setShadowSourceOffset(const Point &p) { look.shadowSourceOffset = p; }
  Point getShadowSourceOffset() const { return look.shadowSourceOffset; }
  void setShadowOffset(const Point &p) { look.shadowOffset = p; }
  Point getShadowOffset() const { return look.shadowOffset; }
  void setShadowWidth(double v) { look.shadowWidth = v; }
  double getShadowWidth() const { return look.shadowWidth; }
  void setShadowHeight(double v) { look.shadowHeight = v; }
  double getShadowHeight() const { return look.shadowHeight; }
  void setShadowOpacity(double v) { look.shadowOpacity = v; }
  double getShadowOpacity() const { return look.shadowOpacity; }
  void setFullDetail(bool flag) { look.fullDetail = flag; }
  void setRollRadius(double v) { look.rollRadius = v; }
  Sprite *getSprite() const { return sprite.get(); }

  // --- pictures and drawing (ElementEntityLook.cpp) ----------------------
  // A new sprite for the image cell, else the animation, else none.
  void createSprite();
  void setImage(const GraphicSource &source);
  void setImageCell(const std::string &name);
  void setAnimation(const std::string &name);
  // Insets wider (higher) than the picture are dropped in pairs.
  void setClip(int left, int top, int right, int bottom);
  std::string getSpriteImageName() const;
  // The sprite's image map, else the first representation's that has one.
  std::string getGalleryImageName() const;
  void addVisualRep(std::unique_ptr<VisualRep> rep);
  VisualRep *getVisualRep(int index) const { return visualReps.get(index); }
  int getVisualRepCount() const { return visualReps.count(); }
  VisualRep *getCurrentVisualRep() const { return visualReps.current(); }
  int getCurrentVisualRepIndex() const { return visualReps.getCurrentIndex(); }
  VisualRepGoo *getGooVisualRep() const;
  // baseColour x colour: what particles and the gallery show.
  Colour getDrawColour() const;
  Colour getDisplayedColour() const { return getDrawColour(); }
  void getDrawColourParts(float &r, float &g, float &b, float &a) const;
  void setNeededImages() override;

  void drawShadow(const ViewTransform &view) override;
  void drawBody(const ViewTransform &view) override;
  // High detail, or wider than shadowMinWidth.
  bool showsShadow() const;
  void drawShadowPass(const ViewTransform &view);
  void drawRepresentation(const ViewTransform &view);
  // Outside the world (the victory window), restored afterwards; alpha
  // fades what is drawn, shadow included.
  void drawOnScreen(double x, double y, double angle, double width, double zoom, bool shadowOnly,
                    double alpha = 1.0);
  void drawAsIcon(double x, double y, double angle, double width, double zoom, bool alternative) {
    drawOnScreen(x, y, angle, width, zoom, alternative);
  }
  // The icon of an eaten kind (the gallery, the victory window): the
  // alternative look under the normal one, both faded by alpha.
  void drawIconLooks(double x, double y, double angle, double width, double alpha) {
    drawOnScreen(x, y, angle, width, 1, true, alpha);
    drawOnScreen(x, y, angle, width, 1, false, alpha);
  }

  // Places the current representation again without advancing it.
  void reset() override;
  void checkTurnAround();
  bool isPlayingTriggered() const;
  void playShootAnimation();
  // Every representation with that trigger becomes current (the last one
  // stays) and restarts.
  void startTriggered(int trigger);
  // The representation step with this speed (widths per second).
  void updateVisualRep(double speed);
  // The representation step at the body's speed.
  void stepVisualRep();
  // Places the sprite and advances its animation.
  void stepSprite();
  // Level units per second; (0, 0) without a body.
  Point getVelocity() const;

  // --- effects (ElementEntityEffects.cpp) --------------------------------
  void burst();
  void biteBurst(const ElementEntity &biter, double bittenArea);
  // Of explode: fiery or plain.
  void explosionBurst();
  // This victim's burst when a player swallows it.
  void swallowBurst();

  // --- positional sound (ElementEntityEffects.cpp) -----------------------
  double effectVolume() const;
  double loopVolume() const;
  // base scaled by the distance to the nearest goo, pan by the side it is
  // on; a NaN gives silence and centre.
  void volumePanAt(double base, float &volume, float &pan) const;
  void effectVolumePan(float &volume, float &pan) const;
  void loopVolumePan(float &volume, float &pan) const;
  // The loop sounds of one tick.
  void updateLoopSounds();

  // --- movement --------------------------------------------------------
  void setStatic(bool flag) { motion.isStatic = flag; }
  bool isStatic() const { return motion.isStatic; }
  void setLinearDamping(double v) { motion.linearDamping = v; }
  void setAngularDamping(double v) { motion.angularDamping = v; }
  void setInitialVelocityX(double v) { motion.initialVelocity.x = v; }
  double getInitialVelocityX() const { return motion.initialVelocity.x; }
  void setInitialVelocityY(double v) { motion.initialVelocity.y = v; }
  double getInitialVelocityY() const { return motion.initialVelocity.y; }
  void setInitialAngularVelocity(double v) { motion.initialAngularVelocity = v; }
  double getInitialAngularVelocity() const { return motion.initialAngularVelocity; }
  void setWaddle(bool flag) { motion.waddle = flag; }
  bool getWaddle() const { return motion.waddle; }
  void setSwimmer(bool flag) { motion.swimmer = flag; }
  bool isSwimmer() const { return motion.swimmer; }
  void setSteerByHeading(bool flag) { motion.steerByHeading = flag; }
  void setTurnLikeVehicle(bool flag) { motion.turnLikeVehicle = flag; }
  void setTurningRadius(double v) { motion.turningRadius = v; }
  double getTurningRadius() const { return motion.turningRadius; }
  void setMaxTurnSpeed(double v) { motion.maxTurnSpeed = v; }
  double getMaxTurnSpeed() const { return motion.maxTurnSpeed; }
  void setTurnAcceleration(double v) { motion.turnAcceleration = v; }
  double getTurnAcceleration() const { return motion.turnAcceleration; }
  void setSmoothTurning(bool flag) { motion.smoothTurning = flag; }
  bool isSmoothTurning() const { return motion.smoothTurning; }
  void setFlipTurn(bool flag) { motion.flipTurn = flag; }
  void setTurnsAround(bool flag) { motion.turnsAround = flag; }
  void addWaterForce(const WaterForce &force) { waterForces.push_back(force); }

  // --- behaviour and life ----------------------------------------------
  void setTransitionLevels(int n) { behaviour.transitionLevels = n; }
  int getTransitionLevels() const { return behaviour.transitionLevels; }
  void setSpecial(int n) { behaviour.special = n; }
  int getSpecial() const { return behaviour.special; }
  void setGrowsByEating(bool flag) { behaviour.growsByEating = flag; }
  void setAlwaysDeadly(bool flag) { behaviour.alwaysDeadly = flag; }
  void setLifetime(double seconds);
  double getAge() const { return life.age; }
  void setFieryExplosion(bool flag) { life.fieryExplosion = flag; }
  void setSpawned(bool flag) { life.spawned = flag; }
  void setCarriedFromPreviousPart(bool flag) { carriedFromPreviousPart = flag; }
  bool isCarriedFromPreviousPart() const { return carriedFromPreviousPart; }
  const std::vector<ElementEntityPtr> &getSwallowed() const { return swallowed; }

  // --- sounds ----------------------------------------------------------
  // Each looks the name up in the sound system; an unknown name leaves none.
  void setEatenSound(const std::string &soundName);
  void setExplodeSound(const std::string &soundName);
  void setShootSound(const std::string &soundName);
  void setBittenSound(const std::string &soundName);
  void setLoopSound(const std::string &soundName);
  void setLoopSoundFirst(const std::string &soundName);
  EntitySoundEffect *getShootSound() const { return sounds.shootSound; }
  // The sound system took the channel of that loop away. Only the channel
  // held for that very loop is dropped: a copy or another loop that
  // happens to hold the same number keeps its own.
  void forgetLoopChannel(const EntityLoopSound *loop, int channel);
  void stopLoopChannel();
  void stopFirstLoopChannel();
  void stopLoopChannels();
  int getLoopChannel() const { return loopChannel; }
  int getLoopChannelFirst() const { return loopChannelFirst; }

  // --- rules and eating (ElementEntityEating.cpp) ----------------------
  void addInteractionRule(const std::string &typeName, int condition, int result,
                          bool deadlyEat = false);
  void addInteractionRuleAll(int condition, int result);
  const InteractionRules &getInteractionRules() const { return rules; }
  // This entity's answer about the other.
  int interactionResult(const ElementEntity &other) const;
  // Stores whether the rules never let this entity eat a goo.
  void refreshGooInteractionFlag(int gooTypeId);
  bool getNeverEatsGoo() const { return behaviour.neverEatsGoo; }
  // Whether it threatens a goo player.
  bool isDeadly() const;
  // Type names of the interaction rules and of the controllers' rules
  // into type ids.
  void resolveRuleTypeIds(const TypeIdLookup &lookup);
  // Called on a victim by its eater.
  void onSwallowed(ElementEntity &eaterEntity);
  // The share of a victim of that area one bite takes.
  double biteFraction(double victimArea) const;
  // What the biter's bite takes of that area.
  static double biteAmount(const ElementEntity &biter, double area);
  // Both points of the bite curve.
  void setBiteFraction(double fraction);
  void setBiteCurvePoint1(double fraction, double ratio);
  void setBiteCurvePoint2(double fraction, double ratio);
  // The colour modifier's tint into the instance colour.
  void stepTint();
  // The victims' updates; those fully swallowed are dropped.
  void updateSwallowed();
  // A victim's shrink toward its eater.
  void stepSwallow();

  // --- controllers (ElementEntityControllers.cpp) ---------------------
  // A controller marked first becomes the active one and starts the
  // entity's first phase.
  void addController(const boost::shared_ptr<EntityController> &controller);
  boost::shared_ptr<EntityController> getController(int index) const;
  int getControllerCount() const { return static_cast<int>(controllers.size()); }
  const boost::shared_ptr<EntityController> &getActiveController() const {
    return activeController;
  }
  bool isInFirstPhase() const { return behaviour.activeIsFirst; }
  // Whether the active controller targets that entity.
  bool activeControllerIs(const ElementEntity *entity) const;
  // Every controller thinks; the most urgent (the earliest on a tie) steers.
  void chooseController();

  // --- update and steering (ElementEntitySteering.cpp) -----------------
  // Controllers start; a random cat name; the initial velocities.
  void onAddedToWorld() override;
  // Turns the wish to reach (x, y) at speed and accel (both per unit of
  // width) into body velocities by the entity's steering settings.
  void steerTowards(double x, double y, double speed, double accel, bool turnFirst);
  // Sets the body's turn rate toward targetAngle (degrees), accelerating
  // by at most turnAcceleration up to maxTurnSpeed (degrees per second).
  void turnTowards(double targetAngle, double turnAcceleration, double maxTurnSpeed);
  // Steering always caps the speed.
  bool keepsSpeed(double) const { return false; }
  // Counts the time outside the level's edges; a non-player that stays out
  // over 5 s is taken out silently.
  void checkOutsideLevel();
  bool isInsideLevelEdges() const;
  // Side-scrolling levels only: below the water line.
  bool isUnderWater() const;
  // Positive below the water line.
  double getDepthBelowWater() const;
  bool isJustAdded() const { return life.justAdded; }

  // --- level record and behaviour records (ElementEntityRecord.cpp) ----
  // The binary record after the definition name; position and priority are
  // stored relative to the previous entity of the group (the context's
  // running values, which advance).
  // False when the record is cut short or its area is not finite and
  // positive; the record's bytes are consumed either way.
  bool readBinary(BinaryFile &file, int version, LevelRecordContext &context);
  void writeBinary(BinaryFile &file, int version, LevelRecordContext &context);
  // As the first record of a group.
  void readBinary(BinaryFile &file, int version) override;
  void writeBinary(BinaryFile &file, int version) override;
  void readXml(XmlElement &element) override;
  void writeXml(XmlElement &element) override;
  // Unless skipped, the path-follow and then the move-direction settings
  // become controllers.
  void prepare(bool skip) override;
  void setMoveDirectionSettings(const boost::shared_ptr<ContVarMoveDirection> &s);
  const boost::shared_ptr<ContVarMoveDirection> &getMoveDirectionSettings() const {
    return moveDirectionSettings;
  }
  void setPathFollowSettings(const boost::shared_ptr<ContVarPathFollow> &s);
  const boost::shared_ptr<ContVarPathFollow> &getPathFollowSettings() const {
    return pathFollowSettings;
  }
  // An entity with an emitter only spawns copies of itself.
  void setEmitter(const boost::shared_ptr<EntityEmitter> &e);
  const boost::shared_ptr<EntityEmitter> &getEmitter() const { return emitter; }
  int getClipLeft() const { return look.clipLeft; }
  int getClipRight() const { return look.clipRight; }
  int getClipTop() const { return look.clipTop; }
  int getClipBottom() const { return look.clipBottom; }

  // --- body and contacts (ElementEntityBody.cpp) -----------------------
  // Degrees per second, screen sense; 0 without a body.
  double getAngularVelocity() const;
  // Level units; the position without a body.
  Point getCentreOfMass() const;
  // Touching contacts with a static body on the other side.
  int countStaticContacts() const;
  bool isTouching(const ElementEntity &other) const;
  // Applies a force (physics units) at a world point (physics units) and
  // notes it, so that a rebuilt body gets it again.
  void applyBodyForce(const b2Vec2 &force, const b2Vec2 &point);
  // The body's motion into the entity, then the contact components.
  void stepBody();
  // The water rules of side-scrolling levels.
  void stepWater();
  void addWaterForceAt(bool atCentreOfMass, const Point &offset, double forceAbove,
                       double forceBelow);

  // --- components -------------------------------------------------------
  void createSqueezeTracker();
  SqueezeTracker *getSqueezeTracker() const { return squeezeTracker.get(); }
  void createOnGround();
  EntityOnGround *getOnGround() const { return onGround.get(); }
  void createImpactTracker();
  ImpactTracker *getImpactTracker() const { return impactTracker.get(); }
  void createStomach();
  StomachMeter *getStomach() const { return stomach.get(); }
  void createSoundSet();
  GooSoundSet *getSoundSet() const { return soundSet.get(); }
  void createColourModifier();
  EntityColourModifier *getColourModifier() const { return colourModifier.get(); }
  void createPushBooster();
  PushBooster *getPushBooster() const { return pushBooster.get(); }

  // --- call points into the entity's look and sound ---------------------
  // (ElementEntityCallPoints.cpp) The positional level of its effects.
  void effectLevel(float &volume, float &pan) const;

protected:
  // Rules, controllers and components as a copy gets them.
  void copyRulesAndParts(const ElementEntity &source);
  // New copies of the behaviour records; the emitter's owner is this copy.
  void copyBehaviourRecords(const ElementEntity &source);
  // The body again at the present size, with its motion and this tick's
  // force; a player's body wedged against a static one skips the next
  // continuous-collision pass.
  void rebuildBody();
  // Being eaten and bitten: the sound set's sound for a goo, else its own.
  void soundOfBeingEaten();
  void soundOfBeingBitten();
  void playOwnEatenSound();
  void playOwnBittenSound();
  void explosionEffects();
  void biteEffects(const ElementEntity &biter, double amount);
  void swallowEffects(bool eaterIsPlayer);

  // The update's own steps (ElementEntitySteering.cpp).
  void stepAge();
  void stepWaddle();
  void dampSideways();

  // Frees the body's user-data record, then the body.
  void destroyBody();
  // A size value the size model can use: finite and above 0. Anything else
  // is logged once per definition and refused.
  bool acceptSize(double value, const char *what) const;

  EntityIdentity identity;
  Point position;
  EntityLook look;
  std::unique_ptr<Sprite> sprite;
  EntitySize sizing;
  EntityMotion motion;
  std::vector<WaterForce> waterForces;
  EntityBehaviour behaviour;
  EntityLife life;
  EntitySoundRefs sounds;
  VisualRepList visualReps;

  // Shared by every copy.
  boost::shared_ptr<ShapeDefs> shapes;

  // Never copied.
  b2Body *body = nullptr;
  boost::shared_ptr<b2World> world;
  boost::weak_ptr<Element> self;
  Level *level = nullptr;
  QuadTree *quadNode = nullptr;
  boost::weak_ptr<ElementEntity> eater;
  std::vector<ElementEntityPtr> swallowed;
  bool carriedFromPreviousPart = false;
  int loopChannel = -1;
  int loopChannelFirst = -1;

  // Copied into new records; the copied emitter belongs to the copy.
  boost::shared_ptr<ContVarMoveDirection> moveDirectionSettings;
  boost::shared_ptr<ContVarPathFollow> pathFollowSettings;
  boost::shared_ptr<EntityEmitter> emitter;

  // Copied rule by rule; controllers cloned; components start empty.
  InteractionRules rules;
  std::vector<boost::shared_ptr<EntityController>> controllers;
  boost::shared_ptr<EntityController> activeController;
  std::unique_ptr<SqueezeTracker> squeezeTracker;
  std::unique_ptr<EntityOnGround> onGround;
  std::unique_ptr<ImpactTracker> impactTracker;
  std::unique_ptr<StomachMeter> stomach;
  std::unique_ptr<GooSoundSet> soundSet;
  std::unique_ptr<EntityColourModifier> colourModifier;
  std::unique_ptr<PushBooster> pushBooster;
  // The force and torque applied to the body this tick (physics units).
  float appliedForceX = 0.0f, appliedForceY = 0.0f, appliedTorque = 0.0f;
};
