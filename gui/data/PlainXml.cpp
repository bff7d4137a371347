#include "gui/data/PlainXml.h"

#include "gui/data/XmlDocument.h"
#include "gui/data/XmlLimits.h"
#include "gui/data/XmlValues.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Deeper files are left to the full parser, which reports them.
constexpr size_t kMaxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Bytes a run of characters needs to look at: the quotes and '<' that may
// end it, '&', control characters and bytes beyond ASCII. Most bytes are
// none of these and are passed over with one look-up.
// The text's terminating NUL is special and neither space nor a name
// character, so the scanning loops stop at the end without a bounds check.
struct ByteClasses {
  bool special[256] = {};
  bool nameChar[256] = {};
  bool space[256] = {};
  ByteClasses() {
    for (int c = 0; c < 256; ++c) {
      special[c] = c == '"' || c == '\'' || c == '<' || c == '&' || (c < 0x20 && !isSpace(static_cast<char>(c))) ||
                   c >= 0x7f;
      nameChar[c] = isNameChar(static_cast<char>(c));
      space[c] = isSpace(static_cast<char>(c));
    }
  }
};
const ByteClasses kBytes;

bool isSpecial(char c) { return kBytes.special[static_cast<unsigned char>(c)]; }

// A name is never empty.
uint64_t nameBit(std::string_view name) {
  const unsigned mix = static_cast<unsigned>(name.size()) * 7u + static_cast<unsigned char>(name.front()) +
                       static_cast<unsigned char>(name.back()) * 3u;
  return uint64_t{1} << (mix & 63u);
}

} // namespace

class PlainXmlTree::Reader {
public:
  explicit Reader(PlainXmlTree &tree)
      : tree_(tree), p_(&tree.text_[0]), end_(tree.text_.data() + tree.text_.size()) {}

  bool read() {
    skipSpace();
    if (at("<?xml")) {
      // The declaration is the full parser's; it stops at its "?>".
      const char *close = find("?>");
      if (!close)
        return false;
      tree_.declaration_.assign(p_, static_cast<size_t>(close + 2 - p_));
      TiXmlDeclaration node;
      const char *after = node.Parse(tree_.declaration_.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
      if (!after || after != tree_.declaration_.c_str() + tree_.declaration_.size())
        return false;
      p_ += close + 2 - p_;
      skipSpace();
    }
    if (element(0) < 0)
      return false;
    skipSpace();
    return p_ == end_;
  }

private:
  bool at(const char *s) const {
    size_t n = std::strlen(s);
    return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
  }
  const char *find(const char *s) const {
    size_t n = std::strlen(s);
    for (const char *q = p_; end_ - q >= static_cast<long>(n); ++q)
      if (std::memcmp(q, s, n) == 0)
        return q;
    return nullptr;
  }
  void skipSpace() {
    char *q = p_;
    while (kBytes.space[static_cast<unsigned char>(*q)])
      ++q;
    p_ = q;
  }
  bool name(std::string_view *out) {
    if (p_ >= end_ || !isNameStart(*p_))
      return false;
    char *q = p_ + 1;
    while (kBytes.nameChar[static_cast<unsigned char>(*q)])
      ++q;
    *out = std::string_view(p_, static_cast<size_t>(q - p_));
    p_ = q;
    return true;
  }
  // Characters up to the stop character, with the five named entities
  // replaced: a view of the text itself, or of a decoded copy when there
  // were entities. False on what this reader leaves to the full parser:
  // any other '&', control characters, bytes that are not whole UTF-8
  // characters, a '<' inside a value, and the byte the full parser may take
  // as white space.
  bool chars(char stop, std::string_view *out) {
    const char *run = p_;
    std::string *decoded = nullptr;
    for (; p_ < end_; ++p_) {
      while (!isSpecial(*p_))
        ++p_;
      if (p_ >= end_ || *p_ == stop)
        break;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '<' || (c < 0x20 && !isSpace(*p_)) || c == 0x7f)
        return false;
      if (c == '&') {
        if (!decoded)
          decoded = &tree_.decoded_.emplace_back();
        decoded->append(run, static_cast<size_t>(p_ - run));
        static const struct {
          const char *text;
          char c;
        } kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        char replaced = '\0';
        for (const auto &entity : kEntities)
          if (at(entity.text)) {
            replaced = entity.c;
            p_ += std::strlen(entity.text) - 1;
            break;
          }
        if (!replaced)
          return false;
        decoded->push_back(replaced);
        run = p_ + 1;
        continue;
      }
      if (c >= 0x80) {
        int more = c >= 0xC2 && c <= 0xDF   ? 1
                   : c >= 0xE0 && c <= 0xEE ? 2
                   : c >= 0xF0 && c <= 0xF4 ? 3
                                            : -1;
        if (more < 0 || end_ - p_ <= more)
          return false;
        for (int i = 1; i <= more; ++i)
          if ((static_cast<unsigned char>(p_[i]) & 0xC0) != 0x80)
            return false;
        p_ += more;
      }
    }
    if (p_ >= end_)
      return false;
    if (decoded) {
      decoded->append(run, static_cast<size_t>(p_ - run));
      *out = *decoded;
    } else {
      *out = std::string_view(run, static_cast<size_t>(p_ - run));
    }
    return true;
  }
  // A quoted value, NUL-terminated where it stands (the closing quote is
  // overwritten) or in its decoded copy.
  bool value(const char **out) {
    if (p_ >= end_ || (*p_ != '"' && *p_ != '\''))
      return false;
    const char quote = *p_++;
    // Most values are plain text up to their quote: taken here, without
    // the full character reader.
    char *q = p_;
    while (!isSpecial(*q))
      ++q;
    if (*q == quote && q < end_) {
      *out = p_;
      *q = '\0';
      p_ = q + 1;
      return true;
    }
    std::string_view text;
    if (!chars(quote, &text))
      return false;
    *p_++ = '\0';
    *out = text.data();
    return true;
  }

  int addNode(std::string_view name, std::string_view text) {
    tree_.nodes_.emplace_back();
    tree_.nodes_.back().name = name;
    tree_.nodes_.back().text = text;
    return static_cast<int>(tree_.nodes_.size() - 1);
  }

  // One element with its attributes and children; -1 when the text holds
  // anything this reader leaves to the full parser.
  int element(size_t depth) {
    if (depth >= kMaxDepth || p_ >= end_ || *p_ != '<')
      return -1;
    ++p_;
    std::string_view tag;
    if (!name(&tag))
      return -1;
    const int node = addNode(tag, std::string_view());
    return attributesAndContent(node, tag, depth) ? node : -1;
  }

  bool attributesAndContent(int node, std::string_view tag, size_t depth) {
    std::vector<Attribute> &attributes = tree_.attributes_;
    const size_t first = attributes.size();
    // One bit per name length and letters: a name whose bit is still clear
    // cannot repeat an earlier one, so most names are not compared at all.
    uint64_t namesSeen = 0;
    tree_.nodes_[static_cast<size_t>(node)].firstAttribute = first;
    for (;;) {
      skipSpace();
      if (p_ >= end_)
        return false;
      if (*p_ == '/') {
        ++p_;
        if (p_ >= end_ || *p_ != '>')
          return false;
        ++p_;
        tree_.nodes_[static_cast<size_t>(node)].attributeCount = attributes.size() - first;
        return true;
      }
      if (*p_ == '>') {
        ++p_;
        break;
      }
      // An element with too many is left to the full parser, which reports it.
      if (attributes.size() - first >= XmlLimits::kMostAttributes)
        return false;
      Attribute attribute;
      if (!name(&attribute.name))
        return false;
      skipSpace();
      if (p_ >= end_ || *p_ != '=')
        return false;
      ++p_;
      skipSpace();
      if (!value(&attribute.value))
        return false;
      // The full parser rejects a repeated attribute.
      const uint64_t bit = nameBit(attribute.name);
      if (namesSeen & bit) {
        for (size_t i = first; i < attributes.size(); ++i)
          if (attributes[i].name == attribute.name)
            return false;
      }
      namesSeen |= bit;
      attributes.push_back(attribute);
    }
    tree_.nodes_[static_cast<size_t>(node)].attributeCount = attributes.size() - first;
    int last = -1;
    auto link = [&](int child) {
      if (last < 0)
        tree_.nodes_[static_cast<size_t>(node)].firstChild = child;
      else
        tree_.nodes_[static_cast<size_t>(last)].nextSibling = child;
      last = child;
    };
    for (;;) {
      char *beforeSpace = p_;
      skipSpace();
      if (p_ < end_ && *p_ != '<') {
        // Text keeps the white space before it.
        p_ = beforeSpace;
        std::string_view text;
        if (!chars('<', &text))
          return false;
        link(addNode(std::string_view(), text));
        continue;
      }
      if (p_ >= end_ || p_ + 1 >= end_)
        return false;
      if (p_[1] == '/') {
        p_ += 2;
        if (static_cast<size_t>(end_ - p_) < tag.size() || tag.compare(0, tag.size(), p_, tag.size()) != 0)
          return false;
        p_ += tag.size();
        skipSpace();
        if (p_ >= end_ || *p_ != '>')
          return false;
        ++p_;
        return true;
      }
      const int child = element(depth + 1);
      if (child < 0)
        return false;
      link(child);
    }
  }

  PlainXmlTree &tree_;
  char *p_;
  const char *end_;
};

// --- PlainXmlTree -------------------------------------------------------------

void PlainXmlTree::clear() {
  text_.clear();
  declaration_.clear();
  nodes_.clear();
  attributes_.clear();
  decoded_.clear();
}

bool PlainXmlTree::read(std::string text) {
  clear();
  text_ = std::move(text);
  // A guess from the length, not a count: counting every '<' and '=' cost
  // more than the vectors' few moves when a guess falls short. Capped: a
  // huge file must not claim memory before the reader turns it down.
  constexpr size_t kMostReserved = size_t{1} << 16;
  nodes_.reserve(std::min(text_.size() / 48 + 1, kMostReserved));
  attributes_.reserve(std::min(text_.size() / 24 + 1, kMostReserved));
  Reader reader(*this);
  if (reader.read())
    return true;
  clear();
  return false;
}

PlainXmlElement PlainXmlTree::getRootElement() const {
  return nodes_.empty() ? PlainXmlElement() : PlainXmlElement(this, 0);
}

TiXmlNode *PlainXmlTree::buildNode(int index) const {
  const Node &n = nodes_[static_cast<size_t>(index)];
  if (n.name.empty())
    return new TiXmlText(std::string(n.text));
  auto *e = new TiXmlElement(std::string(n.name));
  for (size_t i = 0; i < n.attributeCount; ++i) {
    const Attribute &a = attributes_[n.firstAttribute + i];
    e->SetAttribute(std::string(a.name), a.value);
  }
  for (int child = n.firstChild; child >= 0; child = nodes_[static_cast<size_t>(child)].nextSibling)
    e->LinkEndChild(buildNode(child));
  return e;
}

void PlainXmlTree::build(TiXmlDocument &document) const {
  if (nodes_.empty())
    return;
  if (!declaration_.empty()) {
    auto *node = new TiXmlDeclaration();
    document.LinkEndChild(node);
    node->Parse(declaration_.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  }
  document.LinkEndChild(buildNode(0));
}

// --- PlainXmlElement ----------------------------------------------------------

std::string PlainXmlElement::getName() const {
  return tree_ ? std::string(tree_->nodes_[static_cast<size_t>(node_)].name) : std::string();
}

std::string PlainXmlElement::getText() const {
  if (!tree_)
    return std::string();
  const int first = tree_->nodes_[static_cast<size_t>(node_)].firstChild;
  if (first < 0 || !tree_->nodes_[static_cast<size_t>(first)].name.empty())
    return std::string();
  return std::string(tree_->nodes_[static_cast<size_t>(first)].text);
}

PlainXmlElement PlainXmlElement::nextChildNamed(std::string_view wanted) {
  if (!tree_)
    return PlainXmlElement();
  const auto &nodes = tree_->nodes_;
  int child = cursor_ >= 0 ? nodes[static_cast<size_t>(cursor_)].nextSibling : nodes[static_cast<size_t>(node_)].firstChild;
  for (; child >= 0; child = nodes[static_cast<size_t>(child)].nextSibling) {
    const std::string_view childName = nodes[static_cast<size_t>(child)].name;
    if (!childName.empty() && (wanted.empty() || childName == wanted)) {
      cursor_ = child;
      return PlainXmlElement(tree_, child);
    }
  }
  cursor_ = -1;
  return PlainXmlElement();
}

bool PlainXmlElement::getIntAttribute(std::string_view name, int *value) const {
  return XmlValues::number(*this, name, attribute(name), value, XmlValues::toInt);
}

bool PlainXmlElement::getDoubleAttribute(std::string_view name, double *value) const {
  return XmlValues::number(*this, name, attribute(name), value, XmlValues::toDouble);
}

bool PlainXmlElement::getFloatAttribute(std::string_view name, float *value) const {
  return XmlValues::number(*this, name, attribute(name), value, XmlValues::toFloat);
}

bool PlainXmlElement::getStringAttribute(std::string_view name, std::string *value) const {
  const char *text = attribute(name);
  if (!text)
    return true;
  if (value)
    *value = text;
  return false;
}

bool PlainXmlElement::getBoolAttribute(std::string_view name, bool *value) const {
  return XmlValues::readBool(attribute(name), value);
}

// --- into a TinyXML tree ------------------------------------------------------

bool parsePlainXml(const std::string &text, TiXmlDocument &document) {
  document.Clear();
  PlainXmlTree tree;
  if (!tree.read(text))
    return false;
  tree.build(document);
  return true;
}

// --- from a file --------------------------------------------------------------

std::unique_ptr<PlainXmlFile> PlainXmlFile::read(const std::string &path) {
  auto file = std::make_unique<PlainXmlFile>();
  file->readable = XmlDocument::readFileText(path, &file->text);
  if (!file->readable)
    return file;
  // The quick reader writes into the text it is given. It takes nearly
  // every file, so it is given the text itself rather than a copy, and the
  // full parser reads the file afresh in the rare case it declines.
  std::string text = std::move(file->text);
  file->text.clear();
  if (!file->tree.read(std::move(text)))
    file->readable = XmlDocument::readFileText(path, &file->text);
  return file;
}
