#pragma once
// A quick reader for the plain XML the game's own files are made of:
// elements with quoted attribute values, white space between them and an
// optional declaration first. It gives up on anything else (comments,
// entities other than the five named ones, bytes beyond whole UTF-8
// characters...), which TinyXML then reads.
//
// What it reads is a flat, read-only tree that start-up readers walk
// directly (PlainXmlElement has XmlElement's reading calls), or that
// builds the same TinyXML tree TinyXML's own parser would.
#include "gui/data/PlainXmlPrefetch.h"
#include "gui/data/XmlDocument.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TiXmlDocument;
class TiXmlNode;
class PlainXmlElement;

class PlainXmlTree {
public:
  PlainXmlTree() = default;
  // Attribute values point into the text held here.
  PlainXmlTree(const PlainXmlTree &) = delete;
  PlainXmlTree &operator=(const PlainXmlTree &) = delete;

  // False, with the tree emptied, when the text holds anything the quick
  // reader leaves to the full parser.
  bool read(std::string text);
  bool isRead() const { return !nodes_.empty(); }

  // Invalid when nothing was read.
  PlainXmlElement getRootElement() const;
  // Fills an empty document with the same tree TinyXML's parser makes.
  void build(TiXmlDocument &document) const;

private:
  friend class PlainXmlElement;
  class Reader;

  struct Attribute {
    std::string_view name;
    const char *value; // NUL-terminated
  };
  // An element, or a text when name is empty.
  struct Node {
    std::string_view name;
    std::string_view text;
    size_t firstAttribute = 0, attributeCount = 0;
    int firstChild = -1, nextSibling = -1;
  };

  void clear();
  TiXmlNode *buildNode(int index) const;

  std::string text_;
  std::string declaration_;
  std::vector<Node> nodes_; // the root first
  std::vector<Attribute> attributes_;
  // Values and texts with entities replaced.
  std::deque<std::string> decoded_;
};

// A view of one element of a PlainXmlTree, with its own child cursor; the
// reading calls answer as XmlElement's do.
class PlainXmlElement {
public:
  PlainXmlElement() = default;

  bool isValid() const { return tree_ != nullptr; }
  std::string getName() const;
  std::string getText() const;

  void resetChildIterator() { cursor_ = -1; }
  // Named ("" for any) child elements in turn, then an invalid view, after
  // which the next call starts again at the first child.
  PlainXmlElement nextChildNamed(std::string_view name);
  PlainXmlElement nextChild() { return nextChildNamed(std::string_view()); }

  // The attribute's text, or null when absent.
  const char *attribute(std::string_view name) const;
  bool getIntAttribute(std::string_view name, int *value) const;
  bool getDoubleAttribute(std::string_view name, double *value) const;
  bool getFloatAttribute(std::string_view name, float *value) const;
  bool getStringAttribute(std::string_view name, std::string *value) const;
  bool getBoolAttribute(std::string_view name, bool *value) const;
  // The texts of count distinct named attributes (null for each one
  // absent), in one pass over the element's attributes.
  void findAttributes(const std::string_view *names, const char **texts, size_t count) const;

private:
  friend class PlainXmlTree;
  PlainXmlElement(const PlainXmlTree *tree, int node) : tree_(tree), node_(node) {}

  const PlainXmlTree *tree_ = nullptr;
  int node_ = -1;
  int cursor_ = -1;
};

// Asked for every attribute a reader knows of, so kept where the callers
// can inline it.
inline const char *PlainXmlElement::attribute(std::string_view name) const {
  if (!tree_)
    return nullptr;
  const PlainXmlTree::Node &n = tree_->nodes_[static_cast<size_t>(node_)];
  const PlainXmlTree::Attribute *a = tree_->attributes_.data() + n.firstAttribute;
  // The first letter settles most mismatches without a call to memcmp.
  for (const PlainXmlTree::Attribute *end = a + n.attributeCount; a != end; ++a)
    if (a->name.size() == name.size() && (name.empty() || a->name[0] == name[0]) && a->name == name)
      return a->value;
  return nullptr;
}

inline void PlainXmlElement::findAttributes(const std::string_view *names, const char **texts, size_t count) const {
  for (size_t i = 0; i < count; ++i)
    texts[i] = nullptr;
  if (!tree_)
    return;
  const PlainXmlTree::Node &n = tree_->nodes_[static_cast<size_t>(node_)];
  const PlainXmlTree::Attribute *a = tree_->attributes_.data() + n.firstAttribute;
  for (const PlainXmlTree::Attribute *end = a + n.attributeCount; a != end; ++a)
    for (size_t i = 0; i < count; ++i)
      if (a->name.size() == names[i].size() && a->name[0] == names[i][0] && a->name == names[i]) {
        texts[i] = a->value;
        break;
      }
}

// Fills an empty document and returns true, or returns false with the
// document emptied again.
bool parsePlainXml(const std::string &text, TiXmlDocument &document);

// An XML file's text run through the quick reader: what readXmlFile works
// from, and what a prefetch makes ahead on a worker thread.
struct PlainXmlFile {
  // Reads the file and runs the quick reader over it; touches nothing but
  // the file and what it returns, so it may run on any thread.
  static std::unique_ptr<PlainXmlFile> read(const std::string &path);

  bool readable = false;
  // Read when the quick reader took the text (it holds its own copy).
  PlainXmlTree tree;
  // The file's text when the quick reader declined it, for the full parser.
  std::string text;
};

// Reads an XML file once (or takes its prefetched read) and hands its root
// element to read: the flat tree when the file is plain, else the full
// parser's. False, with nothing read, when the file is missing or not
// well-formed.
template <typename Read> bool readXmlFile(const std::string &path, Read &&read) {
  std::unique_ptr<PlainXmlFile> file = PlainXmlPrefetch::take(path);
  if (!file)
    file = PlainXmlFile::read(path);
  if (!file->readable)
    return false;
  if (file->tree.isRead()) {
    read(file->tree.getRootElement());
    return true;
  }
  XmlDocument doc;
  if (!doc.loadFileText(std::move(file->text), path))
    return false;
  read(doc.getRootElement());
  return true;
}
