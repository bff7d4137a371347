#pragma once
// What the level world needs of an entity, the eating and eatable object:
// the contacts, the walls, the target queries and the feeler rays see
// entities only through this. The entity classes implement it.
#include "world/element/Element.h"

#include <boost/shared_ptr.hpp>

class b2Body;
class ShapeDefs;

class WorldEntity : public Element {
public:
  // Interaction results, one entity's answer about another.
  enum Interaction {
    Ignore = 0,
    Solid = 1,
    Eat = 2,
    Bite = 3,
    Explode = 4,
    BiteAndExplode = 5
  };

  int getKind() const override { return KindEntity; }

  // 0 to 5 from the entity's interaction rules about the other; no side effect.
  virtual int getInteractionResult(const WorldEntity &other) const = 0;
  // Called on the eater with itself as eater. Nothing when either is dead;
  // otherwise the victim is marked removed and dead and loses its body.
  virtual void eat(const boost::shared_ptr<WorldEntity> &victim,
                   const boost::shared_ptr<WorldEntity> &eater) = 0;
  // Makes the victim take a bite from this entity.
  virtual void bite(WorldEntity &victim) = 0;
  virtual void takeBite(WorldEntity &biter) = 0;
  // Destroyed with its explosion effect: removed, dead, body gone. Nothing
  // while it is being eaten or already dead.
  virtual void explode() = 0;

  // Square level units.
  virtual double getArea() const = 0;
  virtual bool isDead() const = 0;
  virtual bool hasEmitter() const = 0;
  virtual bool isFreshSpawn() const = 0;
  virtual bool isBeingEaten() const = 0;
  // Seconds the entity's box has spent outside the level edges.
  virtual double getTimeOutsideLevel() const = 0;
  // Distance between the two centres less both radii.
  virtual double edgeDistance(const WorldEntity &other) const;

  // The entity's angle is its heading.
  virtual bool facesMotion() const = 0;
  // Also the vertical flip of its shapes.
  virtual bool getFlipY() const = 0;
  // Null while the entity has no body.
  virtual b2Body *getBody() const = 0;
  // Null when the entity has no shape set.
  virtual const ShapeDefs *getShapes() const = 0;

  // The player's goo: walls of type goo_only stop it.
  virtual bool isPlayer() const = 0;
  // Walls of type edge let it through.
  virtual bool passesEdgeWalls() const = 0;
};

// Every element of kind entity is a WorldEntity: the entity, or null.
inline WorldEntity *asEntity(Element *e) {
  return e && e->getKind() == Element::KindEntity ? static_cast<WorldEntity *>(e) : nullptr;
}
inline const WorldEntity *asEntity(const Element *e) {
  return e && e->getKind() == Element::KindEntity ? static_cast<const WorldEntity *>(e) : nullptr;
}

using WorldEntityPtr = boost::shared_ptr<WorldEntity>;
