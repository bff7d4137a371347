#pragma once
// Every XML file of the game is read and written through these two classes
// over TinyXML.
//
// Reading: XmlDocument doc; if (!doc.loadFile(path)) ...; XmlElement root =
// doc.getRootElement(); if (!root.isValid()) ...; read attributes into
// variables that already hold their defaults; walk children with
// nextChildNamed until an invalid handle comes back.
//
// Writing: build an owned root XmlElement(name), set attributes, addChild
// owned children, doc.setRootElement(root), doc.saveFile(path).
#include <cstddef>
#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

class XmlElement {
public:
  // An invalid handle.
  XmlElement() = default;
  // A new element owned by this handle until addChild or setRootElement
  // passes it on.
  explicit XmlElement(const std::string &name);
  ~XmlElement();

  // A copy is always a non-owning view of the same element, with its own
  // child cursor; a move passes ownership on.
  XmlElement(const XmlElement &other);
  XmlElement &operator=(const XmlElement &other);
  XmlElement(XmlElement &&other) noexcept;
  XmlElement &operator=(XmlElement &&other) noexcept;

  bool isValid() const { return element_ != nullptr; }
  std::string getName() const;
  // The text of the first child when that child is text; else empty.
  std::string getText() const;

  void resetChildIterator() { cursor_ = nullptr; }
  // The next child element with that name (or any name), continuing after
  // the last one returned; an invalid handle at the end, after which the
  // next call starts again at the first child.
  XmlElement nextChildNamed(const std::string &name);
  XmlElement nextChild();

  // Appends child's element and empties the child handle. An owned child is
  // linked as it is; a non-owning one (a view into another tree) is copied.
  void addChild(XmlElement &child);

  // Each getter returns true ("missing") when the attribute is absent or,
  // for numbers, does not begin with a finite number; *value then keeps its
  // content. A present attribute that is not a number is logged.
  bool getIntAttribute(const std::string &name, int *value) const;
  bool getDoubleAttribute(const std::string &name, double *value) const;
  bool getFloatAttribute(const std::string &name, float *value) const;
  bool getStringAttribute(const std::string &name, std::string *value) const;
  // "true" and "false" exactly; any other text keeps *value. Returns true
  // only when the attribute is absent.
  bool getBoolAttribute(const std::string &name, bool *value) const;
  // The texts of count distinct named attributes (null for each one
  // absent), as XmlAttributes asks for them.
  void findAttributes(const std::string_view *names, const char **texts, size_t count) const;

  // Replace an attribute of that name or append it at the end.
  void setStringAttribute(const std::string &name, const std::string &text);
  void setIntAttribute(const std::string &name, int value);
  void setDoubleAttribute(const std::string &name, double value); // six decimals
  void setFloatAttribute(const std::string &name, float value);
  void setBoolAttribute(const std::string &name, bool value);

private:
  friend class XmlDocument;
  explicit XmlElement(TiXmlElement *element) : element_(element) {}
  // Takes the element out of this handle (for a new parent or document).
  TiXmlElement *release();

  TiXmlElement *element_ = nullptr;
  TiXmlNode *cursor_ = nullptr;
  bool owned_ = false;
};

class XmlDocument {
public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument &) = delete;
  XmlDocument &operator=(const XmlDocument &) = delete;

  // Loads and parses a file; false (nothing logged) when it is missing or
  // not well-formed XML.
  bool loadFile(const std::string &path);
  // Parses what readFileText gave for path, as loadFile does.
  bool loadFileText(std::string text, const std::string &path);
  // The file's bytes as loadFile parses them (line ends made LF); false
  // when it cannot be read.
  static bool readFileText(const std::string &path, std::string *text);
  // Parses text in memory (an HTTP answer). Counts as loaded whatever the
  // outcome: callers detect a failed parse by an invalid root element.
  void parse(const std::string &text);
  bool isLoaded() const { return loaded_; }

  // The first child element of the document, whatever its name.
  XmlElement getRootElement() const;
  XmlElement getFirstChildElement(const std::string &name) const;

  // Empties the document and makes the element its only node (no XML
  // declaration); the handle is emptied.
  void setRootElement(XmlElement &root);

  // Writes the document atomically (see KAtomicFile): one element per line,
  // four spaces per depth. False, with any older file left whole, when the
  // write failed.
  bool saveFile(const std::string &path) const;
  // The text saveFile writes.
  std::string toText() const;

private:
  TiXmlDocument *document_;
  bool loaded_ = false;
};
