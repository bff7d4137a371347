// Fuzz target: any bytes as an XML text. The nesting and attribute counts
// the limits are checked against are never below what TinyXML's parser
// really builds from the text (up to where it stops on an error), whatever
// quotes, entities, comments or UTF-8 lead bytes would hide a tag from a
// looser scan, and are exact for a text it reads whole. Texts are short
// enough for the recursive parse to be safe.
#include "gui/data/XmlLimits.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The parsed tree's deepest element and most attributes on one element,
// walked without recursion.
XmlLimits::Shape treeShape(const TiXmlDocument &document) {
  XmlLimits::Shape shape;
  std::vector<std::pair<const TiXmlNode *, int>> pending;
  for (const TiXmlNode *n = document.FirstChild(); n; n = n->NextSibling())
    pending.emplace_back(n, 0);
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    const TiXmlElement *element = node->ToElement();
    if (!element)
      continue;
    shape.depth = std::max(shape.depth, depth + 1);
    size_t attributes = 0;
    for (const TiXmlAttribute *a = element->FirstAttribute(); a; a = a->Next())
      ++attributes;
    shape.attributes = std::max(shape.attributes, attributes);
    for (const TiXmlNode *c = element->FirstChild(); c; c = c->NextSibling())
      pending.emplace_back(c, depth + 1);
  }
  return shape;
}

void check(const std::string &text, bool condensed) {
  std::string padded = text;
  padded.append(XmlLimits::kTextPadding, '\0');
  TiXmlBase::SetCondenseWhiteSpace(condensed);
  const XmlLimits::Shape measured = XmlLimits::measureXml(padded.c_str(), INT_MAX, SIZE_MAX);
  TiXmlDocument document;
  document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  const XmlLimits::Shape built = treeShape(document);
  if (measured.depth < built.depth || measured.attributes < built.attributes)
    __builtin_trap();
  // A text the parser reads whole is measured exactly: nothing within the
  // limits is refused.
  if (!document.Error() && (measured.depth != built.depth || measured.attributes != built.attributes))
    __builtin_trap();
  // Stopped at the limits, the measure still tells a text past them.
  const XmlLimits::Shape limited = XmlLimits::measureXml(padded.c_str(), 2, 2);
  if ((measured.depth > 2 || measured.attributes > 2) != (limited.depth > 2 || limited.attributes > 2))
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Deep enough to matter, shallow enough for the parser's own recursion.
  if (size > 4096)
    return 0;
  const std::string text(reinterpret_cast<const char *>(data), size);
  // The game keeps white space; the parser's other mode reads texts from
  // another start.
  check(text, false);
  check(text, true);
  TiXmlBase::SetCondenseWhiteSpace(false);
  return 0;
}
