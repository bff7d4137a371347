// Fuzz target: any bytes as body parameters followed by the binary shape
// records of a wall or entity, built into a real Box2D world. With the first
// byte odd, the rest are raw point coordinates handed straight to the
// physics adapter as one polygon.
#include "gui/data/BinaryFile.h"
#include "world/shapes/PhysicsShapeAdapter.h"
#include "fuzz/world/WorldFuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  if (size < 1)
    return 0;
  bool rawPoints = data[0] & 1;
  ++data;
  --size;
  worldfuzz::Params params = worldfuzz::readParams(data, size);

  if (rawPoints) {
    std::vector<PhysicsShapeAdapter::Vertex> points;
    while (size >= 16 && points.size() < 64) {
      PhysicsShapeAdapter::Vertex v;
      std::memcpy(&v.x, data, 8);
      std::memcpy(&v.y, data + 8, 8);
      points.push_back(v);
      data += 16;
      size -= 16;
    }
    b2PolygonShape shape;
    if (PhysicsShapeAdapter::makePolygon(points, shape, nullptr)) {
      b2World world(b2Vec2(0, 10));
      b2BodyDef def;
      def.type = b2_dynamicBody;
      b2Body *body = world.CreateBody(&def);
      PhysicsShapeAdapter::MassSum mass;
      mass.add(shape);
      if (!mass.rotationIsSafe())
        body->SetFixedRotation(true);
      body->CreateFixture(&shape, 1.0f);
      world.Step(0.016f, 8, 3);
    }
    return 0;
  }

  BinaryFile file;
  file.openBytes(std::string(reinterpret_cast<const char *>(data), size), "fuzz");
  ShapeDefs defs;
  defs.readBinary(file);
  worldfuzz::buildAndStep(defs, params);
  return 0;
}
