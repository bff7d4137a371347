#pragma once
// The frame of the saved-file fuzz targets: the bytes are read as the file,
// and what was read is written and read back. A target names its file's
// reader and writer in a small codec:
//   struct Codec {
//     using Value = ...;
//     static bool read(const XmlDocument &doc, Value *value);   // false: refused
//     static void write(XmlDocument &doc, const Value &value);
//   };
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace savedfilefuzz {

// The bytes as the file, read into the value; false when refused.
template <typename Codec>
bool readBytes(const uint8_t *data, size_t size, typename Codec::Value *value) {
  guifuzz::quietLog();
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  return Codec::read(doc, value);
}

// The text the writer makes of the value.
template <typename Codec> std::string textOf(const typename Codec::Value &value) {
  XmlDocument doc;
  Codec::write(doc, value);
  return doc.toText();
}

// The value written and read back into `again`; a written file the reader
// refuses is a fault.
template <typename Codec> void reread(const typename Codec::Value &value, typename Codec::Value *again) {
  XmlDocument doc;
  doc.parse(textOf<Codec>(value));
  if (!Codec::read(doc, again))
    __builtin_trap();
}

// As reread, and the value read back writes the same text again.
template <typename Codec> void rereadSame(const typename Codec::Value &value, typename Codec::Value *again) {
  reread<Codec>(value, again);
  if (textOf<Codec>(*again) != textOf<Codec>(value))
    __builtin_trap();
}

} // namespace savedfilefuzz
