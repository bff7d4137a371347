#pragma once
// TinyXML parses nested elements recursively, one stack frame set per
// level, and checks each new attribute against every one before it on its
// element. measureXml finds, without recursion and in time linear in the
// text, how deep the elements of a text would nest and how many attributes
// one element would hold, stepping through the text exactly as TinyXML's
// parser does, so a text past the limits is never handed to it.
#include <cstddef>

namespace XmlLimits {

// The game's files nest a handful of levels and hold a few attributes per
// element.
constexpr int kMostDepth = 256;
constexpr size_t kMostAttributes = 128;

// TinyXML's UTF-8 handling looks (and sometimes steps) a few bytes past a
// lead byte, so a text ending inside a multi-byte character would be read
// beyond its end. Every text is handed over with this many spare NULs
// behind it.
constexpr size_t kTextPadding = 32;

struct Shape {
  // The deepest element, the root being 1.
  int depth = 0;
  // The most attributes read on one element.
  size_t attributes = 0;
};

// text is NUL-terminated with kTextPadding spare NULs behind its end.
// Measures up to where TinyXML's parse of it would stop on an error, or
// until the depth or an element's attributes pass the given most: the
// measure then stops just past that most.
Shape measureXml(const char *text, int mostDepth = kMostDepth, size_t mostAttributes = kMostAttributes);

} // namespace XmlLimits
