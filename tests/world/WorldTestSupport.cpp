/*
 * Supplies world tests with log capture, ready-made walls and a host. LogCapture takes over SDL's
 * single log output for as long as it lives and keeps the messages for counting. The host is the
 * standard test one with the shared entity catalogue put in.
 */
#include "tests/world/WorldTestSupport.h"
#include "tests/support/world/TestWorldHosts.h"
#include "tests/support/world/TestEntityCatalogue.h"

#include "world/shapes/ShapeDefConPoly.h"

#include <SDL.h>

LogCapture::LogCapture() {
  SDL_LogOutputFunction fn = nullptr;
  SDL_LogGetOutputFunction(&fn, &previousData_);
  previousFn_ = reinterpret_cast<void *>(fn);
  SDL_LogSetOutputFunction(
      [](void *self, int category, SDL_LogPriority priority, const char *message) {
        output(self, category, priority, message);
      },
      this);
}

// Puts the earlier output back, so nested captures must end in reverse order.
LogCapture::~LogCapture() {
  SDL_LogSetOutputFunction(reinterpret_cast<SDL_LogOutputFunction>(previousFn_), previousData_);
}

void LogCapture::output(void *self, int, int, const char *message) {
  static_cast<LogCapture *>(self)->lines_.push_back(message);
}

// Counts matching messages, not matches: a fragment found twice in one message adds 1.
int LogCapture::count(const std::string &fragment) const {
  int n = 0;
  for (const std::string &line : lines_)
    n += line.find(fragment) != std::string::npos;
  return n;
}

boost::shared_ptr<ElementWall> squareWall(double x, double y, double size, int type) {
  boost::shared_ptr<ElementWall> wall(new ElementWall());
  wall->setPosition(Point(x, y));
  wall->setWidth(size);
  wall->setHeight(size);
  wall->setWallType(type);
  // Corners are fractions of the wall's size, so 0.5 reaches its edge.
  boost::shared_ptr<ShapeDefConPoly> square(new ShapeDefConPoly());
  for (Point p : {Point(-0.5, -0.5), Point(0.5, -0.5), Point(0.5, 0.5), Point(-0.5, 0.5)})
    square->addVertex(p, false);
  wall->getShapes().shapes.push_back(square);
  return wall;
}

WorldHost testWorldHost() {
  WorldHost host = TestWorldHosts::worldHost();
  host.entityCatalogue = &TestEntityCatalogue::shared();
  return host;
}
