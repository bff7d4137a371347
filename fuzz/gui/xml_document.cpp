// Fuzz target: any bytes as an XML text (an HTTP answer or a damaged file),
// parsed, walked with every reader, printed and parsed again.
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"
#include "gui/data/XmlValues.h"

#include <tinyxml.h>

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void walk(XmlElement &e, int depth) {
  int i = 0;
  double d = 0;
  float f = 0;
  bool b = false;
  std::string s;
  for (const char *name : {"x", "y", "name", "a", "value"}) {
    e.getIntAttribute(name, &i);
    e.getDoubleAttribute(name, &d);
    e.getFloatAttribute(name, &f);
    e.getBoolAttribute(name, &b);
    e.getStringAttribute(name, &s);
  }
  s = e.getName() + e.getText();
  for (XmlElement c = e.nextChild(); c.isValid(); c = e.nextChild())
    walk(c, depth + 1);
  // A second pass over named children uses the restarted cursor.
  for (XmlElement c = e.nextChildNamed("a"); c.isValid(); c = e.nextChildNamed("a"))
    c.getText();
}

// Every node and attribute in order.
std::string dump(const TiXmlNode *node) {
  std::string out;
  for (const TiXmlNode *c = node->FirstChild(); c; c = c->NextSibling()) {
    out += "[" + std::to_string(c->Type()) + ":" + c->ValueStr();
    if (const TiXmlElement *e = c->ToElement())
      for (const TiXmlAttribute *a = e->FirstAttribute(); a; a = a->Next())
        out += " " + std::string(a->Name()) + "=" + a->ValueStr() + "|";
    out += dump(c) + "]";
  }
  return out;
}

// The flat tree's views answer as the TinyXML tree's elements.
void compareViews(const TiXmlElement *full, PlainXmlElement quick) {
  if (!quick.isValid() || quick.getName() != full->ValueStr())
    __builtin_trap();
  const TiXmlNode *first = full->FirstChild();
  if (quick.getText() != (first && first->ToText() ? first->ValueStr() : std::string()))
    __builtin_trap();
  for (const TiXmlAttribute *a = full->FirstAttribute(); a; a = a->Next()) {
    const char *value = quick.attribute(a->Name());
    if (!value || a->ValueStr() != value)
      __builtin_trap();
    // Numbers read exactly as strtod reads them (the fuzzer runs in the C
    // locale).
    double quickValue = 0;
    char *end = nullptr;
    const double full = std::strtod(value, &end);
    const bool read = XmlValues::toDouble(value, &quickValue);
    if (read != (end != value && std::isfinite(full)) || (read && std::memcmp(&quickValue, &full, sizeof full)))
      __builtin_trap();
  }
  // Looked up all at once (as the start-up readers do), with a name the
  // element lacks among them, the attributes answer the same.
  std::vector<std::string> names;
  for (const TiXmlAttribute *a = full->FirstAttribute(); a; a = a->Next())
    names.insert(names.begin(), a->Name());
  if (!full->Attribute("zz"))
    names.push_back("zz");
  std::vector<std::string_view> views(names.begin(), names.end());
  std::vector<const char *> texts(names.size());
  quick.findAttributes(views.data(), texts.data(), views.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const char *value = full->Attribute(names[i].c_str());
    if ((value == nullptr) != (texts[i] == nullptr) || (value && std::strcmp(value, texts[i]) != 0))
      __builtin_trap();
  }
  for (const TiXmlElement *c = full->FirstChildElement(); c; c = c->NextSiblingElement())
    compareViews(c, quick.nextChild());
  if (quick.nextChild().isValid())
    __builtin_trap();
}

// What the quick reader takes on, TinyXML reads into the same tree, and
// the quick reader's own tree answers the same.
void compareReaders(const std::string &text) {
  TiXmlDocument quick;
  if (!parsePlainXml(text, quick))
    return;
  TiXmlBase::SetCondenseWhiteSpace(false);
  TiXmlDocument full;
  std::string padded = text;
  padded.append(32, '\0');
  full.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (full.Error() || dump(&quick) != dump(&full))
    __builtin_trap();
  PlainXmlTree tree;
  if (!tree.read(text))
    __builtin_trap();
  compareViews(full.RootElement(), tree.getRootElement());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  std::string text(reinterpret_cast<const char *>(data), size);
  compareReaders(text);
  XmlDocument doc;
  doc.parse(text);
  XmlElement root = doc.getRootElement();
  if (!root.isValid())
    return 0;
  walk(root, 0);
  std::string printed = doc.toText();
  XmlDocument again;
  again.parse(printed);
  XmlElement root2 = again.getRootElement();
  if (root2.isValid()) {
    walk(root2, 0);
    // Rebuild the root into a fresh document through the writing pattern.
    XmlDocument copy;
    XmlElement fresh("copy");
    fresh.setDoubleAttribute("d", 1.5);
    fresh.addChild(root2);
    copy.setRootElement(fresh);
    copy.toText();
  }
  return 0;
}
