// Fuzz target: any bytes as "entityintersections.xml", applied to a small
// store; the size values must stay usable divisors, and every definition's
// shapes are built into a real Box2D world (asserts live) at the width the
// size model gives it. The text goes through the file's own reader (quick
// when the text is plain) and through the general XML reader, and both
// must leave the same values.
#include "entities/intersections/EntityIntersections.h"
#include "entities/store/ElementEntityDefs.h"
#include "fuzz/world/WorldFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "world/shapes/ShapeDefConPoly.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

bool usable(double v) { return std::isfinite(v) && v > 0.0; }

std::unique_ptr<ElementEntityDefs> smallStore() {
  std::unique_ptr<ElementEntityDefs> store(new ElementEntityDefs());
  for (const char *name : {"ant_base", "goo", "bee_base", "ant_dino1"}) {
    // Without new types, so the type-name table does not grow run by run.
    ElementEntityPtr e(new ElementEntity());
    e->setName(name, false);
    store->add(e);
  }
  return store;
}

void addShape(const ShapeDef &shape, std::vector<double> &out) {
  out.push_back(shape.getType());
  out.push_back(shape.getLeft());
  out.push_back(shape.getRight());
  out.push_back(shape.getTop());
  out.push_back(shape.getBottom());
  if (shape.getType() == ShapeDef::TypePolygon) {
    const auto &poly = static_cast<const ShapeDefConPoly &>(shape);
    for (int i = 0; i < poly.getVertexCount(); ++i) {
      out.push_back(poly.getVertex(i).x);
      out.push_back(poly.getVertex(i).y);
    }
  }
}

// What the file may set, NaN-free by the reader's rules.
std::vector<double> values(const ElementEntity &e) {
  std::vector<double> out = {e.getCoverage(), double(e.getNatWidth()), double(e.getNatHeight()),
                             e.getAspectRatio(), e.getNatDiameter(), double(e.getShadowType()),
                             e.getShadowShape() ? 1.0 : 0.0, e.getShadowOpacity(),
                             e.getShadowSourceOffset().x, e.getShadowSourceOffset().y,
                             e.getShadowOffset().x, e.getShadowOffset().y, e.getShadowWidth(),
                             e.getShadowHeight()};
  for (const ShapeDefPtr &shape : e.getShapeSet()->shapes)
    addShape(*shape, out);
  if (e.getShapeSet()->smallShape)
    addShape(*e.getShapeSet()->smallShape, out);
  return out;
}

bool same(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::unique_ptr<ElementEntityDefs> store = smallStore(), general = smallStore();
  const bool read = EntityIntersections(*store).readText(text);
  XmlDocument doc;
  doc.parse(text);
  if (EntityIntersections(*general).read(doc) != read)
    __builtin_trap();

  for (const auto &entry : store->getDefinitions()) {
    const ElementEntity &def = *entry.second;
    if (!same(values(def), values(*general->get(entry.first))))
      __builtin_trap();
    if (!usable(def.getCoverage()) || def.getNatWidth() <= 0 || def.getNatHeight() <= 0 ||
        !usable(def.getAspectRatio()) || !usable(def.getNatDiameter()))
      __builtin_trap();
    ElementEntityPtr copy = def.cloneInto();
    copy->setWidth(copy->areaToWidth(2500.0));
    copy->refresh();
    worldfuzz::Params params;
    params.scale = copy->getWidth();
    worldfuzz::buildAndStep(*copy->getShapeSet(), params);
  }
  return 0;
}
