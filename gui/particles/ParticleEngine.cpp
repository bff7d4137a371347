/*
 * Runs a fixed set of particles that circulate as raw pointers: acquire pops one from the pool,
 * add appends it to the active list, and update or clear pushes it back. The engine's owning list
 * never changes after construction, so these pointers hold until the engine is destroyed. A
 * spawner must add each acquired particle exactly once; one never added stays out of both lists
 * and is lost to later spawns.
 */
#include "gui/particles/ParticleEngine.h"

#include "gui/time/FrameTimer.h"
#include "gui/image/ImageMaps.h"
#include "engine/src/generic/KEngine.h"
#include "gui/particles/LevelPartConversion.h"
#include "gui/view/ViewTransform.h"

#include <cmath>

namespace {
const char *const kCellNames[ParticleEngine::kTypeCount] = {"particle1", "particle1", "particle2", "particle3",
                                                             "particle1", "particle5", "particle1"};
} // namespace

// --- Particle --------------------------------------------------------------

void Particle::reset() {
  // The assignment overwrites the whole object with the header's default initialisers, so a newly
  // added field is reset too.
  HGUI::Window *keptOwner = owner;
  ParticleEngine *keptEngine = engine;
  *this = Particle(keptOwner, keptEngine);
}

void Particle::setType(int type) {
  const CellRef *ref = engine ? engine->getCell(type) : nullptr;
  imageMap = ref ? ref->getMap() : nullptr;
  cell = ref ? ref->getIndex() : -1;
}

void Particle::setSpeedAndDirection(double speed, double directionDegrees) {
  velocity.setPolar(speed, directionDegrees);
}

void Particle::update(float dt, double step) {
  age += dt;
  // Written so that a life that is not a number ends at once instead of
  // holding its pool slot for ever.
  if (!(age <= life)) {
    dead = true;
    return;
  }
  position.x += velocity.x * step;
  position.y += velocity.y * step;
  angle += spin * dt;
  // One correction per update suffices while a step turns less than a full circle: 178 plus 5
  // gives 183, stored as -177.
  if (angle < -180.0f)
    angle += 360.0f;
  else if (angle > 180.0f)
    angle -= 360.0f;
  // With a life of 0.5, an age of 0.125 gives 0.75; at age equal to life it reaches 0.
  alpha = 1.0f - age / life;
  size += growth * dt;
}

void Particle::draw(const ViewTransform *view) const {
  if (!imageMap)
    return;
  imageMap->setCurrentCell(cell);
  // The width divides the drawn size below: size 32 on a 64-pixel cell draws at scale 0.5.
  int cellWidth = imageMap->getCellWidth();
  if (cellWidth <= 0)
    return;
  if (additive)
    imageMap->setAdditiveBlend();
  else
    imageMap->setAlphaBlend();
  imageMap->setColour(r, g, b, a);

  double x = position.x, y = position.y, s = size;
  if (view) {
    x = view->worldToScreenX(position.x);
    y = view->worldToScreenY(position.y);
    s = view->worldToScreenLengthX(size);
  }
  imageMap->drawCellCentred(static_cast<float>(x), static_cast<float>(y), angle,
                            static_cast<float>(s / cellWidth), alpha, false, false);
  if (additive)
    imageMap->setAlphaBlend();
}

void Particle::moveToNextLevelPart(const LevelPartConversion &conversion) {
  position = conversion.positionFromPreviousPart(position);
  size = static_cast<float>(conversion.lengthFromPreviousPart(size));
  // Velocity is converted as a length, so it is scaled without the offset a position may get.
  velocity.x = conversion.lengthFromPreviousPart(velocity.x);
  velocity.y = conversion.lengthFromPreviousPart(velocity.y);
}

// --- ParticleEngine --------------------------------------------------------

ParticleEngine::ParticleEngine(HGUI::Window *owner, int count) : owner_(owner) {
  if (count < 0)
    count = 0;
  all_.reserve(count);
  active_.reserve(count);
  pool_.reserve(count);
  for (int i = 0; i < count; ++i) {
    all_.push_back(std::make_unique<Particle>(owner, this));
    pool_.push_back(all_.back().get());
  }
  ImageMaps *maps = ImageMaps::getInstance();
  for (int type = 0; type < kTypeCount; ++type) {
    // Looked up only here, so the image maps must already hold these cells.
    cells_[type] = maps->getCell(kCellNames[type]);
    if (!cells_[type])
      KEngine::log("Particles: no cell \"%s\"; particles of type %d are not drawn", kCellNames[type], type);
  }
}

ParticleEngine::~ParticleEngine() = default;

Particle *ParticleEngine::acquire() {
  if (pool_.empty())
    return nullptr;
  Particle *p = pool_.back();
  pool_.pop_back();
  // Resetting here also clears the dead flag left from the previous life.
  p->reset();
  return p;
}

void ParticleEngine::add(Particle *particle) {
  // Only our own particles: the lists hold no more than the engine made.
  if (!particle || particle->engine != this)
    return;
  active_.push_back(particle);
}

void ParticleEngine::update() { update(g_gameStepFloat, g_gameStep); }

void ParticleEngine::update(float dt, double step) {
  // Survivors are compacted in place, keeping their order. kept never passes the read position, so
  // no unread entry is overwritten: A, dead B, C becomes A, C.
  size_t kept = 0;
  for (Particle *p : active_) {
    p->update(dt, step);
    if (p->dead)
      pool_.push_back(p);
    else
      active_[kept++] = p;
  }
  active_.resize(kept);
}

void ParticleEngine::draw(const ViewTransform *view) const {
  for (const Particle *p : active_)
    p->draw(view);
}

void ParticleEngine::clear() {
  // Active A, B, C is pushed as C, B, A, so A is handed out next.
  for (auto it = active_.rbegin(); it != active_.rend(); ++it)
    pool_.push_back(*it);
  active_.clear();
}

void ParticleEngine::moveToNextLevelPart(const LevelPartConversion &conversion) {
  for (Particle *p : active_)
    p->moveToNextLevelPart(conversion);
}

const CellRef *ParticleEngine::getCell(int type) const {
  if (type < 0 || type >= kTypeCount)
    return nullptr;
  return cells_[type];
}
