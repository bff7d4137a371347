#include "gui/data/PlainXml.h"

#include <tinyxml.h>

#include <cstring>
#include <vector>

namespace {

// Deeper files are left to the full parser, which reports them.
constexpr size_t kMaxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

class Reader {
public:
  explicit Reader(const std::string &text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool read(TiXmlDocument &document) {
    skipSpace();
    if (at("<?xml")) {
      // The declaration is the full parser's; it stops at its "?>".
      const char *close = find("?>");
      if (!close)
        return false;
      std::string declaration(p_, static_cast<size_t>(close + 2 - p_));
      auto *node = new TiXmlDeclaration();
      document.LinkEndChild(node);
      const char *after = node->Parse(declaration.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
      if (!after || after != declaration.c_str() + declaration.size())
        return false;
      p_ = close + 2;
      skipSpace();
    }
    TiXmlElement *root = element();
    if (!root)
      return false;
    document.LinkEndChild(root);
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
    while (p_ < end_ && isSpace(*p_))
      ++p_;
  }
  bool name(std::string *out) {
    if (p_ >= end_ || !isNameStart(*p_))
      return false;
    const char *start = p_;
    while (p_ < end_ && isNameChar(*p_))
      ++p_;
    out->assign(start, static_cast<size_t>(p_ - start));
    return true;
  }
  // Characters up to the stop character, with the five named entities
  // replaced. False on what this reader leaves to the full parser: any
  // other '&', control
  // characters, bytes that are not whole UTF-8 characters, a '<' inside a
  // value, and the byte the full parser may take as white space.
  bool chars(char stop, std::string *out) {
    out->clear();
    const char *run = p_;
    for (; p_ < end_ && *p_ != stop; ++p_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '<' || (c < 0x20 && !isSpace(*p_)) || c == 0x7f)
        return false;
      if (c == '&') {
        out->append(run, p_);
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
        out->push_back(replaced);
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
    out->append(run, p_);
    return true;
  }
  bool value(std::string *out) {
    if (p_ >= end_ || (*p_ != '"' && *p_ != '\''))
      return false;
    const char quote = *p_++;
    if (!chars(quote, out))
      return false;
    ++p_;
    return true;
  }

  // One element with its attributes and children; null when the text
  // holds anything this reader leaves to the full parser.
  TiXmlElement *element() {
    if (stack_.size() >= kMaxDepth || p_ >= end_ || *p_ != '<')
      return nullptr;
    ++p_;
    std::string tag;
    if (!name(&tag))
      return nullptr;
    auto *e = new TiXmlElement(tag);
    stack_.push_back(e);
    bool ok = attributesAndContent(e, tag);
    stack_.pop_back();
    if (!ok) {
      delete e;
      return nullptr;
    }
    return e;
  }

  bool attributesAndContent(TiXmlElement *e, const std::string &tag) {
    std::string key, text;
    for (;;) {
      skipSpace();
      if (p_ >= end_)
        return false;
      if (*p_ == '/') {
        ++p_;
        if (p_ >= end_ || *p_ != '>')
          return false;
        ++p_;
        return true;
      }
      if (*p_ == '>') {
        ++p_;
        break;
      }
      if (!name(&key))
        return false;
      skipSpace();
      if (p_ >= end_ || *p_ != '=')
        return false;
      ++p_;
      skipSpace();
      if (!value(&text))
        return false;
      // The full parser rejects a repeated attribute; setting one only
      // replaces its value, where a new one would come last.
      const TiXmlAttribute *last = e->LastAttribute();
      e->SetAttribute(key, text);
      if (e->LastAttribute() == last)
        return false;
    }
    for (;;) {
      const char *beforeSpace = p_;
      skipSpace();
      if (p_ < end_ && *p_ != '<') {
        // Text keeps the white space before it.
        p_ = beforeSpace;
        if (!chars('<', &text))
          return false;
        e->LinkEndChild(new TiXmlText(text));
        continue;
      }
      if (p_ >= end_ || p_ + 1 >= end_)
        return false;
      if (p_[1] == '/') {
        p_ += 2;
        if (static_cast<size_t>(end_ - p_) < tag.size() ||
            tag.compare(0, tag.size(), p_, tag.size()) != 0)
          return false;
        p_ += tag.size();
        skipSpace();
        if (p_ >= end_ || *p_ != '>')
          return false;
        ++p_;
        return true;
      }
      TiXmlElement *child = element();
      if (!child)
        return false;
      e->LinkEndChild(child);
    }
  }

  const char *p_;
  const char *end_;
  std::vector<TiXmlElement *> stack_;
};

} // namespace

bool parsePlainXml(const std::string &text, TiXmlDocument &document) {
  document.Clear();
  Reader reader(text);
  if (reader.read(document))
    return true;
  document.Clear();
  return false;
}
