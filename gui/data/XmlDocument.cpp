#include "gui/data/XmlDocument.h"

#include "engine/platform/KAtomicFile.h"
#include "engine/src/generic/KEngine.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlLimits.h"
#include "gui/data/XmlValues.h"
#include "gui/util/NumberUtils.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// False, with one line logged, when TinyXML's parser would recurse or
// compare attributes past the limits; text carries its padding.
bool withinLimits(const std::string &text, const std::string &what) {
  const XmlLimits::Shape shape = XmlLimits::measureXml(text.c_str());
  if (shape.depth > XmlLimits::kMostDepth) {
    KEngine::log("XML %s nests elements deeper than %d levels; not read", what.c_str(), XmlLimits::kMostDepth);
    return false;
  }
  if (shape.attributes > XmlLimits::kMostAttributes) {
    KEngine::log("XML %s has an element with more than %zu attributes; not read", what.c_str(),
                 XmlLimits::kMostAttributes);
    return false;
  }
  return true;
}

// Parses text as TinyXML's parser does; false when TinyXML reports an error or the text is past the limits (logged
// as what).
bool parseInto(TiXmlDocument &document, std::string text, const std::string &what) {
  // The game's own files are plain enough for the quick reader.
  if (parsePlainXml(text, document))
    return true;
  text.append(XmlLimits::kTextPadding, '\0');
  if (!withinLimits(text, what))
    return false;
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  return !document.Error();
}

// Whitespace in texts and values is kept exactly as stored.
void keepWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(false); }

} // namespace

// --- XmlElement -----------------------------------------------------------

XmlElement::XmlElement(const std::string &name) : element_(new TiXmlElement(name)), owned_(true) {}

XmlElement::~XmlElement() {
  if (owned_)
    delete element_;
}

XmlElement::XmlElement(const XmlElement &other) : element_(other.element_) {}

XmlElement &XmlElement::operator=(const XmlElement &other) {
  if (this != &other) {
    if (owned_)
      delete element_;
    element_ = other.element_;
    cursor_ = nullptr;
    owned_ = false;
  }
  return *this;
}

XmlElement::XmlElement(XmlElement &&other) noexcept
    : element_(other.element_), cursor_(other.cursor_), owned_(other.owned_) {
  other.element_ = nullptr;
  other.cursor_ = nullptr;
  other.owned_ = false;
}

XmlElement &XmlElement::operator=(XmlElement &&other) noexcept {
  if (this != &other) {
    if (owned_)
      delete element_;
    element_ = other.element_;
    cursor_ = other.cursor_;
    owned_ = other.owned_;
    other.element_ = nullptr;
    other.cursor_ = nullptr;
    other.owned_ = false;
  }
  return *this;
}

TiXmlElement *XmlElement::release() {
  TiXmlElement *e = element_;
  element_ = nullptr;
  cursor_ = nullptr;
  owned_ = false;
  return e;
}

std::string XmlElement::getName() const { return element_ ? element_->ValueStr() : std::string(); }

std::string XmlElement::getText() const {
  if (!element_)
    return std::string();
  const TiXmlNode *first = element_->FirstChild();
  if (!first || !first->ToText())
    return std::string();
  return first->ValueStr();
}

XmlElement XmlElement::nextChildNamed(const std::string &name) {
  if (!element_)
    return XmlElement();
  TiXmlNode *node = cursor_ ? cursor_->NextSibling() : element_->FirstChild();
  for (; node; node = node->NextSibling()) {
    TiXmlElement *e = node->ToElement();
    if (e && (name.empty() || e->ValueStr() == name)) {
      cursor_ = node;
      return XmlElement(e);
    }
  }
  cursor_ = nullptr;
  return XmlElement();
}

XmlElement XmlElement::nextChild() { return nextChildNamed(std::string()); }

void XmlElement::addChild(XmlElement &child) {
  if (!element_ || !child.element_)
    return;
  // An element cannot hold itself or one of its own ancestors.
  for (const TiXmlNode *n = element_; n; n = n->Parent())
    if (n == child.element_)
      return;
  if (child.owned_)
    element_->LinkEndChild(child.release());
  else
    element_->InsertEndChild(*child.release());
}

static const char *attributeText(const TiXmlElement *element, const std::string &name) {
  return element ? element->Attribute(name.c_str()) : nullptr;
}

void XmlElement::findAttributes(const std::string_view *names, const char **texts, size_t count) const {
  for (size_t i = 0; i < count; ++i)
    texts[i] = attributeText(element_, std::string(names[i]));
}

bool XmlElement::getIntAttribute(const std::string &name, int *value) const {
  return XmlValues::number(*this, name.c_str(), attributeText(element_, name), value, XmlValues::toInt);
}

bool XmlElement::getDoubleAttribute(const std::string &name, double *value) const {
  return XmlValues::number(*this, name.c_str(), attributeText(element_, name), value, XmlValues::toDouble);
}

bool XmlElement::getFloatAttribute(const std::string &name, float *value) const {
  return XmlValues::number(*this, name.c_str(), attributeText(element_, name), value, XmlValues::toFloat);
}

bool XmlElement::getStringAttribute(const std::string &name, std::string *value) const {
  const char *text = attributeText(element_, name);
  if (!text)
    return true;
  if (value)
    *value = text;
  return false;
}

bool XmlElement::getBoolAttribute(const std::string &name, bool *value) const {
  return XmlValues::readBool(attributeText(element_, name), value);
}

void XmlElement::setStringAttribute(const std::string &name, const std::string &text) {
  if (element_)
    element_->SetAttribute(name, text);
}

void XmlElement::setIntAttribute(const std::string &name, int value) {
  setStringAttribute(name, intToString(value));
}

void XmlElement::setDoubleAttribute(const std::string &name, double value) {
  setStringAttribute(name, doubleToString(value));
}

void XmlElement::setFloatAttribute(const std::string &name, float value) {
  setDoubleAttribute(name, static_cast<double>(value));
}

void XmlElement::setBoolAttribute(const std::string &name, bool value) {
  setStringAttribute(name, value ? "true" : "false");
}

// --- XmlDocument ----------------------------------------------------------

XmlDocument::XmlDocument() : document_(new TiXmlDocument()) { keepWhiteSpace(); }

XmlDocument::~XmlDocument() { delete document_; }

bool XmlDocument::readFileText(const std::string &path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  // Read through istream::read, which turns a failing read (a folder in
  // the file's place) into badbit instead of an exception. A file of known
  // size is read straight into the text: grown chunk by chunk, the big
  // start-up files were copied several times over.
  std::string bytes;
  const std::streamoff size = in.seekg(0, std::ios::end) ? static_cast<std::streamoff>(in.tellg()) : -1;
  in.clear();
  in.seekg(0, std::ios::beg);
  // Not what a folder in the file's place may answer for its size.
  constexpr std::streamoff kMostPresized = std::streamoff(1) << 28;
  if (size > 0 && size <= kMostPresized) {
    bytes.resize(static_cast<size_t>(size));
    in.read(&bytes[0], size);
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  // The rest, if the size was unknown or the file grew meanwhile.
  char buffer[16384];
  while (in && (in.read(buffer, sizeof buffer) || in.gcount() > 0))
    bytes.append(buffer, static_cast<size_t>(in.gcount()));
  if (in.bad())
    return false;
  // Line ends become LF, as TinyXML's file loader makes them.
  if (bytes.find('\r') != std::string::npos) {
    size_t out = 0;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
      char c = bytes[i];
      if (c == '\r') {
        c = '\n';
        if (i + 1 < n && bytes[i + 1] == '\n')
          ++i;
      }
      bytes[out++] = c;
    }
    bytes.resize(out);
  }
  *text = std::move(bytes);
  return true;
}

bool XmlDocument::loadFile(const std::string &path) {
  std::string text;
  if (!readFileText(path, &text)) {
    document_->Clear();
    loaded_ = false;
    return false;
  }
  return loadFileText(std::move(text), path);
}

bool XmlDocument::loadFileText(std::string text, const std::string &path) {
  document_->Clear();
  loaded_ = parseInto(*document_, std::move(text), "file " + path);
  return loaded_;
}

void XmlDocument::parse(const std::string &text) {
  document_->Clear();
  loaded_ = true;
  parseInto(*document_, text, "text");
}

XmlElement XmlDocument::getRootElement() const { return XmlElement(document_->FirstChildElement()); }

XmlElement XmlDocument::getFirstChildElement(const std::string &name) const {
  return XmlElement(document_->FirstChildElement(name));
}

void XmlDocument::setRootElement(XmlElement &root) {
  if (!root.isValid())
    return;
  // A view (perhaps into this very document) is copied before clearing.
  TiXmlNode *node = root.owned_ ? root.element_ : root.element_->Clone();
  root.release();
  document_->Clear();
  document_->LinkEndChild(node);
}

std::string XmlDocument::toText() const {
  char *buffer = nullptr;
  size_t size = 0;
  std::FILE *f = open_memstream(&buffer, &size);
  if (!f)
    return std::string();
  // TinyXML's own file layout, byte for byte.
  document_->SaveFile(f);
  std::fclose(f);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

bool XmlDocument::saveFile(const std::string &path) const {
  if (KAtomicFile::write(path, toText()))
    return true;
  KEngine::log("Could not save %s", path.c_str());
  return false;
}
