#pragma once
// Shared by the shape fuzz targets: build bodies from shape sets in a real
// Box2D world (asserts live), step it, and free everything.
#include "world/element/BodyLink.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/shapes/ShapeDefs.h"

#include <SDL.h>
#include <box2d/box2d.h>

#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace worldfuzz {

// The targets feed broken data on purpose; its log lines are noise.
inline void quietLog() {
  static const bool once = [] {
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    return true;
  }();
  (void)once;
}

class Owner : public Element {
public:
  Point getPosition() const override { return Point(); }
  void setPosition(const Point &) override {}
  double getAngle() const override { return 0; }
  double getWidth() const override { return 1; }
  double getHeight() const override { return 1; }
  void refresh() override {}
  double getLeft() const override { return 0; }
  double getRight() const override { return 1; }
  double getTop() const override { return 0; }
  double getBottom() const override { return 1; }
  double getX() const override { return 0; }
  double getY() const override { return 0; }
  double getSize() const override { return 1; }
  double getDiagonal() const override { return 1; }
  double getRadius() const override { return 0.5; }
  double getMaxSide() const override { return 1; }
  int getKind() const override { return KindWall; }
  bool isRemoved() const override { return false; }
  void update() override {}
  void draw(const ViewTransform &) override {}
  ElementPtr clone() const override { return ElementPtr(new Owner(*this)); }
};

struct Params {
  double x = 0, y = 0, angle = 0, scale = 1;
  bool flipY = false, small = false, sensors = false;
};

// Reads raw bytes (NaN and infinity included) as the body parameters.
inline Params readParams(const uint8_t *&data, size_t &size) {
  Params p;
  double *fields[] = {&p.x, &p.y, &p.angle, &p.scale};
  for (double *f : fields) {
    if (size >= 8) {
      std::memcpy(f, data, 8);
      data += 8;
      size -= 8;
    }
  }
  if (size >= 1) {
    p.flipY = data[0] & 1;
    p.small = data[0] & 2;
    p.sensors = data[0] & 4;
    ++data;
    --size;
  }
  return p;
}

// Every shape set becomes one static and one dynamic body at the given
// placement and a second dynamic one at the origin, then the world steps.
inline void buildAndStep(const ShapeDefs &defs, const Params &p) {
  b2World world(b2Vec2(0, 10));
  boost::shared_ptr<Element> owner(new Owner());
  defs.createFixtures(world, p.x, p.y, p.angle, p.flipY, 0.5, 0.5, owner, p.scale, p.small,
                      p.sensors, true);
  defs.createFixtures(world, p.x, p.y, p.angle, p.flipY, 0.5, 0.5, owner, p.scale, p.small,
                      p.sensors, false);
  defs.createFixtures(world, 0, 0, 0, !p.flipY, 0.5, 0.5, owner, 1.0, false, false, false);
  for (int i = 0; i < 4; ++i)
    world.Step(0.016f, 8, 3);
  for (b2Body *b = world.GetBodyList(); b;) {
    b2Body *next = b->GetNext();
    if (!BodyLink::get(b) || BodyLink::get(b)->lock() != owner)
      __builtin_trap(); // every body leads back to its element
    BodyLink::destroyBody(&world, b);
    b = next;
  }
}

// A level part with an empty engine, raw-loading or in play.
inline std::unique_ptr<Level> newLevel(bool raw) {
  std::unique_ptr<Level> level(new Level());
  std::unique_ptr<ElementEngine> engine(new ElementEngine());
  engine->setRawLoad(raw);
  level->setElementEngine(std::move(engine));
  return level;
}

// What loading does after reading, then one tick in play.
inline void settle(Level &level, bool raw) {
  level.getElementEngine()->prepareAll(raw);
  level.getElementEngine()->notifyAddedToWorld();
  if (!raw)
    level.getElementEngine()->update(nullptr, 0);
}

// A private folder for the files a target loads from, removed at exit.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/worldfuzz.XXXXXX";
    if (!mkdtemp(&pattern[0]))
      std::abort();
    path_ = pattern + "/";
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  // Ends in '/'.
  const std::string &path() const { return path_; }
  void write(const std::string &name, const std::string &bytes) const {
    std::ofstream(path_ + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  void remove(const std::string &name) const { std::remove((path_ + name).c_str()); }

private:
  std::string path_;
};

} // namespace worldfuzz
