#pragma once
// Short-lived sprites: bite bursts, explosions, the goo's victory burst. An
// engine creates all its particles up front and keeps them in a pool; a
// spawner takes one (acquire), fills its public fields, picks its picture
// (setType) and hands it back (add). The engine moves, fades and grows the
// active ones by the game step and returns each to the pool when its life
// is over. Nothing is allocated while playing.
//
// Spawning:
//   Particle *p = engine->acquire();
//   if (p) { p->position = ...; p->setSpeedAndDirection(...); p->life = 0.5f;
//            p->setType(5); engine->add(p); }
#include "gui/util/Point.h"

#include <memory>
#include <vector>

class CellRef;
class ImageMap;
class LevelPartConversion;
class ParticleEngine;
class ViewTransform;
namespace HGUI {
class Window;
}

class Particle {
public:
  Particle(HGUI::Window *owner, ParticleEngine *engine) : owner(owner), engine(engine) {}

  // Every field from imageMap to dead back to its default.
  void reset();
  // The picture of a type 0..6 from the engine's cell table; other types
  // leave the particle without a picture (it is not drawn).
  void setType(int type);
  // Velocity from a speed (units per second) and a direction in degrees
  // (0 right, 90 up on screen).
  void setSpeedAndDirection(double speed, double directionDegrees);
  // Drawn width in world units.
  void setScale(float scale) { size = scale; }

  // dt moves the clocks, the angle and the size; step moves the position
  // (both the game step, in single and double precision).
  void update(float dt, double step);
  // Centred on its position, through the view when there is one (else the
  // position and size are screen pixels).
  void draw(const ViewTransform *view) const;
  void moveToNextLevelPart(const LevelPartConversion &conversion);

  HGUI::Window *owner;      // not owned, not used by the particle
  ParticleEngine *engine;   // the engine that owns it
  ImageMap *imageMap = nullptr;
  int cell = -1;
  Point position;
  Point velocity;           // units per second
  float r = 1, g = 1, b = 1, a = 1;
  float alpha = 1;          // 1 - age / life, recomputed every update
  float size = 1;           // drawn width in world units
  float growth = 0;         // size change per second
  float angle = 1.0f;       // degrees
  float spin = 0;           // degrees per second
  float age = 0;
  float life = 0;           // seconds to live
  bool additive = false;
  bool dead = false;
};

class ParticleEngine {
public:
  static constexpr int kTypeCount = 7;

  // Creates count particles into the pool, all owned by the engine, and
  // looks up the picture of every type in the image-map registry.
  ParticleEngine(HGUI::Window *owner, int count);
  ~ParticleEngine();
  ParticleEngine(const ParticleEngine &) = delete;
  ParticleEngine &operator=(const ParticleEngine &) = delete;

  // The particle most recently returned to the pool, reset; null when the
  // pool is empty. It is in neither list until add.
  Particle *acquire();
  // Appends a particle this engine handed out to the active list.
  void add(Particle *particle);
  // Advances every active particle by the game step, in list order; the
  // dead ones go to the end of the pool.
  void update();
  void update(float dt, double step);
  // Every active particle in list order; view null means screen coordinates.
  void draw(const ViewTransform *view) const;
  // Every active particle back to the pool, last first, unreset.
  void clear();
  void moveToNextLevelPart(const LevelPartConversion &conversion);

  // The registry's cell for a type; null outside 0..6 or when it is absent.
  const CellRef *getCell(int type) const;
  HGUI::Window *getOwner() const { return owner_; }
  const std::vector<Particle *> &getActive() const { return active_; }
  size_t getActiveCount() const { return active_.size(); }
  size_t getPoolCount() const { return pool_.size(); }
  size_t getParticleCount() const { return all_.size(); }

private:
  HGUI::Window *owner_;
  std::vector<std::unique_ptr<Particle>> all_;
  std::vector<Particle *> active_;
  std::vector<Particle *> pool_; // a stack: the back is handed out next
  const CellRef *cells_[kTypeCount] = {};
};
