#include "entities/intersections/PlainIntersections.h"

#include "gui/util/NumberUtils.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/shapes/ShapeDefs.h"

#include <cstring>

namespace {

// The file nests four levels; deeper texts go to the general reader.
constexpr size_t kMaxDepth = 16;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// As XmlElement reads a number attribute.
bool readNumber(std::string_view text, double *out) {
  return parseDoublePrefix(std::string(text), out);
}

bool isNumber(std::string_view text) {
  double v;
  return readNumber(text, &v);
}

double numberOr(std::string_view text, double fallback) {
  double v = fallback;
  if (text.data())
    readNumber(text, &v);
  return v;
}

std::string_view find(const std::vector<PlainIntersections::Attribute> &attributes,
                      std::string_view name) {
  for (const PlainIntersections::Attribute &a : attributes)
    if (a.name == name)
      return a.value;
  return {};
}

using Attributes = std::vector<PlainIntersections::Attribute>;

class Scanner {
public:
  Scanner(const std::string &text, std::vector<PlainIntersections::Entry> &entries)
      : p_(text.data()), end_(text.data() + text.size()), entries_(entries) {}

  bool read() {
    skipSpace();
    // The declarations the content tools and TinyXML write.
    for (const char *declaration :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", "<?xml version=\"1.0\" ?>"})
      if (at(declaration)) {
        p_ += std::strlen(declaration);
        break;
      }
    skipSpace();
    if (!element(0))
      return false;
    skipSpace();
    return p_ == end_;
  }

private:
  bool at(const char *s) const {
    const size_t n = std::strlen(s);
    return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
  }
  void skipSpace() {
    while (p_ < end_ && isSpace(*p_))
      ++p_;
  }
  bool name(std::string_view *out) {
    if (p_ >= end_ || !isNameStart(*p_))
      return false;
    const char *start = p_;
    while (p_ < end_ && isNameChar(*p_))
      ++p_;
    *out = std::string_view(start, static_cast<size_t>(p_ - start));
    return true;
  }
  // A quoted value without entities, control characters or bytes beyond
  // ASCII.
  bool value(std::string_view *out) {
    if (p_ >= end_ || (*p_ != '"' && *p_ != '\''))
      return false;
    const char quote = *p_++;
    const char *start = p_;
    for (; p_ < end_ && *p_ != quote; ++p_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '<' || c == '&' || (c < 0x20 && !isSpace(*p_)) || c >= 0x7f)
        return false;
    }
    if (p_ >= end_)
      return false;
    *out = std::string_view(start, static_cast<size_t>(p_ - start));
    ++p_;
    return true;
  }

  // What an element is to the file: depth 1 "entitydef", depth 2 "shape"
  // or "smallshape" inside one, depth 3 "p" inside a shape; anything else
  // is only checked.
  enum Role { RoleOther, RoleEntry, RoleShape, RolePoint };

  bool element(size_t depth, Role parent = RoleOther) {
    if (depth >= kMaxDepth || p_ >= end_ || *p_ != '<')
      return false;
    ++p_;
    std::string_view tag;
    if (!name(&tag))
      return false;
    Role role = RoleOther;
    if (depth == 1 && tag == "entitydef")
      role = RoleEntry;
    else if (depth == 2 && parent == RoleEntry && (tag == "shape" || tag == "smallshape"))
      role = RoleShape;
    else if (depth == 3 && parent == RoleShape && tag == "p")
      role = RolePoint;

    // One list per depth, reused element after element.
    Attributes &attributes = attributesAt_[depth];
    attributes.clear();
    bool closed = false;
    for (;;) {
      skipSpace();
      if (p_ >= end_)
        return false;
      if (*p_ == '/') {
        if (++p_ >= end_ || *p_ != '>')
          return false;
        ++p_;
        closed = true;
        break;
      }
      if (*p_ == '>') {
        ++p_;
        break;
      }
      PlainIntersections::Attribute a;
      if (!name(&a.name))
        return false;
      skipSpace();
      if (p_ >= end_ || *p_ != '=')
        return false;
      ++p_;
      skipSpace();
      if (!value(&a.value) || find(attributes, a.name).data())
        return false;
      attributes.push_back(a);
    }

    if (role == RoleEntry) {
      entries_.emplace_back();
      entries_.back().attributes = attributes;
    } else if (role == RoleShape) {
      PlainIntersections::Shape shape;
      shape.small = tag == "smallshape";
      shape.attributes = attributes;
      entries_.back().shapes.push_back(std::move(shape));
    } else if (role == RolePoint) {
      PlainIntersections::Shape &shape = entries_.back().shapes.back();
      Point v;
      const std::string_view x = find(attributes, "x"), y = find(attributes, "y");
      if ((x.data() && !readNumber(x, &v.x)) || (y.data() && !readNumber(y, &v.y)))
        shape.pointsReadable = false;
      shape.points.push_back(v);
    }
    if (closed)
      return true;

    for (;;) {
      skipSpace();
      if (end_ - p_ < 2 || *p_ != '<')
        return false; // text, or the end before the closing tag
      if (p_[1] == '/') {
        p_ += 2;
        if (static_cast<size_t>(end_ - p_) < tag.size() || std::string_view(p_, tag.size()) != tag)
          return false;
        p_ += tag.size();
        skipSpace();
        if (p_ >= end_ || *p_ != '>')
          return false;
        ++p_;
        return true;
      }
      if (!element(depth + 1, role))
        return false;
    }
  }

  const char *p_;
  const char *end_;
  std::vector<PlainIntersections::Entry> &entries_;
  Attributes attributesAt_[kMaxDepth];
};

// Whether the general reader would read the shape without a word to say.
bool readsQuietly(const PlainIntersections::Shape &shape) {
  const std::string_view type = find(shape.attributes, "type");
  if (type == "circle") {
    for (const char *name : {"x", "y", "radius"}) {
      const std::string_view v = find(shape.attributes, name);
      if (v.data() && !isNumber(v))
        return false;
    }
    return true;
  }
  if (type == "poly")
    return shape.pointsReadable;
  return false;
}

ShapeDefPtr makeShape(const PlainIntersections::Shape &shape) {
  ShapeDefPtr made = ShapeDef::create(std::string(find(shape.attributes, "type")));
  if (made && made->getType() == ShapeDef::TypeCircle) {
    auto &circle = static_cast<ShapeDefCircle &>(*made);
    const Point at = circle.getPosition();
    circle.setPosition(Point(numberOr(find(shape.attributes, "x"), at.x),
                             numberOr(find(shape.attributes, "y"), at.y)));
    circle.setRadius(numberOr(find(shape.attributes, "radius"), circle.getRadius()));
  } else if (made && made->getType() == ShapeDef::TypePolygon) {
    auto &poly = static_cast<ShapeDefConPoly &>(*made);
    for (const Point &point : shape.points)
      poly.addVertex(point, true);
  }
  return made;
}

} // namespace

bool PlainIntersections::Entry::attribute(const char *name, std::string *value) const {
  const std::string_view v = find(attributes, name);
  if (!v.data())
    return true;
  value->assign(v.data(), v.size());
  return false;
}

void PlainIntersections::Entry::readShapes(ShapeDefs &set) const {
  for (const Shape &shape : shapes)
    if (!shape.small)
      set.shapes.push_back(makeShape(shape));
  // Only the first small shape counts.
  for (const Shape &shape : shapes)
    if (shape.small) {
      set.smallShape = makeShape(shape);
      break;
    }
}

bool PlainIntersections::read(const std::string &text) {
  entries.clear();
  Scanner scanner(text, entries);
  bool plain = scanner.read();
  for (size_t i = 0; plain && i < entries.size(); ++i)
    for (const Shape &shape : entries[i].shapes)
      plain = plain && readsQuietly(shape);
  if (!plain)
    entries.clear();
  return plain;
}
