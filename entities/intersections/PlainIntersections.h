#pragma once
// A quick reader for "entityintersections.xml" as the content tools write
// it: elements with quoted attribute values and white space between them,
// an optional plain declaration first. It keeps only what the file's reader
// uses (the root's "entitydef" children, their "shape" and "smallshape"
// children and the points of those), as views into the text. Anything else
// in the text (comments, entities, text, bytes beyond ASCII, a repeated
// attribute, a shape of unknown type, a shape number that is not a number)
// makes it give up, and the general XML reader takes the text instead, so
// both readers agree on everything this one accepts.
#include "gui/util/Point.h"

#include <string>
#include <string_view>
#include <vector>

class ShapeDefs;

class PlainIntersections {
public:
  struct Attribute {
    std::string_view name, value;
  };
  struct Shape {
    bool small = false;
    std::vector<Attribute> attributes;
    // Each "p" child; an absent coordinate is 0.
    std::vector<Point> points;
    // False when a coordinate is there but no number.
    bool pointsReadable = true;
  };
  struct Entry {
    std::vector<Attribute> attributes;
    std::vector<Shape> shapes; // in the text's order, small ones among them
    // False, with *value untouched, when present (as XmlElement's getters).
    bool attribute(const char *name, std::string *value) const;
    // The shapes the general reader would give the entry.
    void readShapes(ShapeDefs &set) const;
  };

  // False when the text is not plain enough (nothing is kept then). The
  // entries point into the text, which must outlive them.
  bool read(const std::string &text);
  const std::vector<Entry> &getEntries() const { return entries; }

private:
  std::vector<Entry> entries;
};
