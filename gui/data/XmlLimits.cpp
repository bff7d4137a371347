#include "gui/data/XmlLimits.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace XmlLimits {
namespace {

// TinyXML's own steps: what it takes for white space, names and node
// kinds. Every node but an element is read by TinyXML's own (flat) parse of
// that node, so the measure steps over comments, declarations, unknown
// tags, CDATA, texts and attribute values exactly as the parser does,
// whatever quotes, entities or UTF-8 lead bytes they hold. Only the
// recursion through elements is done here, with a stack of end tags.
class Tokens : public TiXmlDocument {
public:
  using TiXmlBase::ReadName;
  using TiXmlBase::SkipWhiteSpace;
  using TiXmlBase::StringEqual;
  using TiXmlNode::Identify;
};

class Measure {
public:
  Measure(int mostDepth, size_t mostAttributes) : mostDepth_(mostDepth), mostAttributes_(mostAttributes) {}

  // As TiXmlDocument::Parse.
  Shape document(const char *p) {
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    if (u[0] == 0xefu && u[1] == 0xbbu && u[2] == 0xbfu)
      encoding_ = TIXML_ENCODING_UTF8;
    p = Tokens::SkipWhiteSpace(p, encoding_);
    while (p && *p) {
      std::unique_ptr<TiXmlNode> node(tokens_.Identify(p, encoding_));
      if (!node)
        break;
      p = node->ToElement() ? element(p) : node->Parse(p, nullptr, encoding_);
      if (encoding_ == TIXML_ENCODING_UNKNOWN && node->ToDeclaration()) {
        const char *named = node->ToDeclaration()->Encoding();
        encoding_ = !*named || Tokens::StringEqual(named, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                            Tokens::StringEqual(named, "UTF8", true, TIXML_ENCODING_UNKNOWN)
                        ? TIXML_ENCODING_UTF8
                        : TIXML_ENCODING_LEGACY;
      }
      p = Tokens::SkipWhiteSpace(p, encoding_);
    }
    return shape_;
  }

private:
  // As TiXmlElement::Parse and ReadValue for the element starting at p and
  // everything in it: where its parse ends, or null where the parser would
  // stop on an error (or the measure has passed a most).
  const char *element(const char *p) {
    // The end tag of each element open, innermost last.
    std::vector<std::string> endTags;
    for (;;) {
      // An element starts at p: it counts as a level even if its name is
      // unreadable, as the parser keeps it in the tree.
      endTags.emplace_back("</");
      if (static_cast<int>(endTags.size()) > shape_.depth) {
        shape_.depth = static_cast<int>(endTags.size());
        if (shape_.depth > mostDepth_)
          return nullptr;
      }
      p = Tokens::SkipWhiteSpace(p, encoding_);
      if (!p || *p != '<')
        return nullptr;
      p = Tokens::SkipWhiteSpace(p + 1, encoding_);
      if (!p)
        return nullptr;
      std::string name;
      p = Tokens::ReadName(p, &name, encoding_);
      if (!p || !*p)
        return nullptr;
      endTags.back() += name;

      bool closed = false;
      size_t attributes = 0;
      for (;;) {
        p = Tokens::SkipWhiteSpace(p, encoding_);
        if (!p || !*p)
          return nullptr;
        if (*p == '/') {
          if (p[1] != '>')
            return nullptr;
          p += 2;
          closed = true;
          break;
        }
        if (*p == '>') {
          ++p;
          break;
        }
        TiXmlAttribute attribute;
        p = attribute.Parse(p, nullptr, encoding_);
        if (!p || !*p)
          return nullptr;
        if (++attributes > shape_.attributes) {
          shape_.attributes = attributes;
          if (attributes > mostAttributes_)
            return nullptr;
        }
      }
      if (closed) {
        endTags.pop_back();
        if (endTags.empty())
          return p;
      }

      // The content of the innermost open element, up to a child element
      // (which starts the outer loop again) or its end tag.
      for (;;) {
        const char *withWhiteSpace = p;
        p = Tokens::SkipWhiteSpace(p, encoding_);
        if (!p || !*p)
          return nullptr;
        if (*p != '<') {
          TiXmlText text("");
          p = text.Parse(TiXmlBase::IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, encoding_);
          continue;
        }
        if (Tokens::StringEqual(p, "</", false, encoding_)) {
          const std::string &endTag = endTags.back();
          if (!Tokens::StringEqual(p, endTag.c_str(), false, encoding_))
            return nullptr;
          p = Tokens::SkipWhiteSpace(p + endTag.size(), encoding_);
          if (!p || *p != '>')
            return nullptr;
          ++p;
          endTags.pop_back();
          if (endTags.empty())
            return p;
          continue;
        }
        std::unique_ptr<TiXmlNode> node(tokens_.Identify(p, encoding_));
        if (!node)
          return nullptr;
        if (node->ToElement())
          break;
        p = node->Parse(p, nullptr, encoding_);
      }
    }
  }

  const int mostDepth_;
  const size_t mostAttributes_;
  TiXmlEncoding encoding_ = TIXML_ENCODING_UNKNOWN;
  Tokens tokens_;
  Shape shape_;
};

} // namespace

Shape measureXml(const char *text, int mostDepth, size_t mostAttributes) {
  return Measure(mostDepth, mostAttributes).document(text);
}

} // namespace XmlLimits
