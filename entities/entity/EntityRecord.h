#pragma once
// The plain values of an entity, in groups. A copy of an entity takes each
// group over as it is; what a copy must not share or inherit (body, world,
// level, eater, swallowed victims, loop channels, owned pictures) lives in
// ElementEntity itself.
#include "gui/data/Colour.h"
#include "gui/util/Point.h"

#include <string>

class AnimationDef;
class CellRef;
class EntityLoopSound;
class EntitySoundEffect;

struct EntityIdentity {
  // The definition name; the store's key.
  std::string name;
  // Index of the type name in EntityAICategories; -1 none.
  int typeId = -1;
  std::string displayName;
  bool isLevelVariant = false;
  // Gallery kind in the eaten-entity catalogue; -1 none.
  int eatenIndex = -1;
  bool isPlayer = false;
  // A random title and name replace the display name on entering the world.
  bool randomCatName = false;
};

struct EntityLook {
  double angle = 0.0; // degrees, y down
  bool flipY = false;
  int clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
  // Instance tint (level record, colour modifier).
  Colour colour;
  // The thing's own colour: with the tint it colours particles and eaters.
  Colour baseColour;
  double shadowMinWidth = 25.0;
  int shadowType = 0;                   // 0 none, 1 shape, 2 self
  const CellRef *shadowShape = nullptr; // not owned
  Point shadowSourceOffset;
  Point shadowOffset;
  double shadowWidth = 1.0, shadowHeight = 1.0;
  double shadowOpacity = 0.3;
  double rollRadius = 0.4;
  bool fullDetail = false;
  const CellRef *imageCell = nullptr;      // not owned
  const AnimationDef *animation = nullptr; // not owned
};

// height = width x aspectRatio, drawScale = width / natWidth and diagonal
// = drawScale x natDiameter hold after every refresh; area = width x height
// x coverage.
struct EntitySize {
  double width = 50.0;
  double height = 50.0;
  // Picture pixels to level units.
  double drawScale = 1.0;
  int natWidth = 50, natHeight = 50;
  double natDiameter = 1.0;
  double diagonal = 1.0;
  double aspectRatio = 1.0;
  double coverage = 0.6;
  bool coverageFixed = false;
  double area = 10.0;
  // What is drawn and simulated; follows area.
  double displayArea = 10.0;
  // The first area ever set (-1 none): the floor of bites.
  double initialArea = -1.0;
  double heldArea = 10.0;
  // Seconds since the last eat.
  double holdTimer = 1000.0;
  // Larger than this times a static entity, a moving one passes through it.
  double sizeRatio = 8.0;
  float biteStrength = 1.0f;
};

// A vertical force of side-scrolling levels.
struct WaterForce {
  bool atCentreOfMass = false;
  Point offset; // level units at width 1
  double forceAbove = 2000.0;
  double forceBelow = 0.0;
};

struct EntityMotion {
  bool isStatic = false;
  double linearDamping = 4.0, angularDamping = 4.0;
  // Level units per second at width 1, given on entering the world.
  Point initialVelocity;
  double initialAngularVelocity = 0.0; // degrees per second
  bool passesEdgeWalls = true;
  bool waddle = false;
  bool waddleSwing = false;
  bool underWater = false;
  bool swimmer = false;
  bool steerByHeading = false;
  bool turnLikeVehicle = false;
  double turningRadius = 1.5; // times the height
  double maxTurnSpeed = 360.0;
  double turnAcceleration = 1000.0;
  bool smoothTurning = true;
  bool flipTurn = false;
  bool turnsAround = false;
};

struct EntityBehaviour {
  // Part changes of a multi-part level the entity survives.
  int transitionLevels = 1;
  // Counts towards the level's special-entity goal.
  int special = 0;
  bool growsByEating = false;
  bool alwaysDeadly = false;
  bool neverEatsGoo = false;
  bool activeIsFirst = true;
};

// Two (fraction, ratio) points of the bite curve.
struct BiteCurve {
  double fraction1 = 0.0, ratio1 = 1.0;
  double fraction2 = 0.0, ratio2 = 1.0;
};

struct EntityLife {
  bool removed = false;
  bool beingSwallowed = false;
  bool dead = false;
  bool justAdded = false;
  double swallowTime = 0.0, swallowDuration = 0.5;
  bool swallowBurstDone = false;
  Point swallowStart;
  Point swallowOffset;
  double swallowStartArea = 10.0;
  // Seconds outside the level edges.
  double outsideTime = 0.0;
  double sinceBite = 1000.0;
  bool hasLifetime = false;
  double lifetime = 0.0, age = 0.0;
  BiteCurve biteCurve;
  bool fieryExplosion = false;
  // Spawned by an emitter or fired by an attack controller.
  bool spawned = false;
};

// Looked up by name when set; null when the sound system has none.
struct EntitySoundRefs {
  EntitySoundEffect *eatenSound = nullptr;
  EntitySoundEffect *explodeSound = nullptr;
  EntitySoundEffect *shootSound = nullptr;
  EntitySoundEffect *bittenSound = nullptr;
  EntityLoopSound *loopSound = nullptr;
  // Replaces loopSound while the active controller is a first controller.
  EntityLoopSound *loopSoundFirst = nullptr;
};
