#pragma once
// The base of the controllers that steer an entity. Each tick the owner lets
// every controller think, asks how urgently each wants to act and lets the
// most urgent one steer; the others keep watching. What they share lives
// here: the owner and its level, speed and acceleration, priorities and
// affect distances that switch with the owner's "first" phase, a think
// timer with a randomised period, and the ordered affect rules that decide
// which other entities a controller pays attention to.
#include "entities/controllers/AffectEntity.h"
#include "entities/entity/ElementEntity.h"
#include "world/entity/WorldController.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class Level;
class XmlElement;

class EntityController;
using EntityControllerPtr = boost::shared_ptr<EntityController>;

class EntityController : public WorldController {
public:
  enum Kind { Attack = 0, Avoid = 1, Evade = 2, GreyGoo = 3, MoveDirection = 4, PathFollow = 5 };

  EntityController() = default;
  // Copies every field; the rules stay the same shared rule objects.
  EntityController(const EntityController &other) = default;
  EntityController &operator=(const EntityController &) = delete;
  ~EntityController() override = default;

  // The grey goo controller lets go of what it holds.
  virtual void releaseHeld() {}
  // Runs when the owner is added to the world.
  virtual void start() {}
  virtual bool isTargeting(const ElementEntity *entity) const { return false; }
  virtual ElementEntity *getTarget() const { return nullptr; }
  virtual void loadNeededImages() {}

  virtual void setOwner(ElementEntity *entity) { owner = entity; }
  ElementEntity *getOwner() const override { return owner; }
  virtual void setWorld(Level *level) { world = level; }
  virtual Level *getWorld() const { return world; }

  // Both bounds, a new period, and the timer set so that the next think
  // chooses at once.
  virtual void setUpdatePeriod(double min, double max);
  virtual void randomisePeriod();

  virtual void addAffect(const std::string &typeName, int condition = SizeAll);
  virtual void addDontAffect(const std::string &typeName, int condition = SizeAll);
  virtual void addAffectAll(int condition);
  virtual void addDontAffectAll(int condition);
  // Named rules with a size condition come first, all-type rules with
  // condition all last; a rule is always added, never replaces one.
  virtual void insertRule(const AffectEntityPtr &rule);
  // The static gate, then the first matching rule's verdict; false when
  // none matches.
  bool doesAffect(const WorldEntity &entity) const override;
  virtual bool doesAffectEntity(const ElementEntity &entity) const;

  virtual void setSpeed(double v) { speed = v; }
  double getSpeed() const override { return speed; }
  virtual void setAccel(double v) { accel = v; }
  virtual double getAccel() const { return accel; }
  // Negative values are ignored by these four.
  virtual void setPriority(double p);
  virtual void setFirstPriority(double p);
  virtual void setAffectDist(double d);
  virtual void setFirstAffectDist(double d);
  virtual void setActiveAffectDist(bool enabled, double d);
  virtual void setFirst(bool flag) { first = flag; }
  virtual bool isFirst() const { return first; }
  // Phase-aware.
  virtual double getPriority() const { return firstPhase ? firstPriority : priority; }
  virtual double getAffectDist(const EntityController *previousActive) const;
  virtual void chooseTarget(const EntityController *previousActive) {}
  // What the owner compares to pick the steering controller; above 0 when
  // this controller wants to steer.
  virtual double getCurrentPriority() const { return priority; }
  virtual void steer() {}
  virtual bool isActive() const { return true; }
  virtual void resolveRuleTypes(const TypeIdLookup &lookup);
  // The settings as attributes of element and the rules as its children,
  // as the files of that level had them: a few owners there were written
  // with other speeds, other type names or extra rules (which writeRules
  // appends to this controller's own). Nothing in the game writes
  // controllers.
  virtual void writeXml(XmlElement &element, const std::string &levelName);
  virtual void writeRules(XmlElement &element, const std::string &levelName);
  virtual int getKind() const = 0;
  virtual EntityControllerPtr clone() const = 0;

  // Stores the phase; unless the owner is in a first phase this controller
  // sits out, advances the timer and chooses once the period is over.
  void think(bool inFirstPhase, const EntityController *previousActive);

  const std::vector<AffectEntityPtr> &getRules() const { return rules; }
  double getUpdatePeriod() const { return updatePeriod; }
  double getThinkTimer() const { return thinkTimer; }
  bool isInFirstPhase() const { return firstPhase; }

protected:
  ElementEntity *owner = nullptr;
  Level *world = nullptr;
  double updatePeriodMin = 0.15;
  double updatePeriodMax = 0.25;
  double updatePeriod = 0.2;
  double thinkTimer = 0.0;
  double speed = 2.0;
  double accel = 10.0;
  double priority = 0.0;
  double firstPriority = 0.0;
  double affectDist = 0.0;
  bool activeAffectDistEnabled = false;
  double activeAffectDist = 0.0;
  double firstAffectDist = 0.0;
  bool first = false;
  bool firstPhase = false;
  std::vector<AffectEntityPtr> rules;
};
