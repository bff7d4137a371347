// The quick reader of plain XML builds exactly the tree TinyXML's parser
// builds, and leaves to TinyXML whatever it does not take on.
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace {

// The tree as text, every node and attribute in order.
std::string dump(const TiXmlNode *node) {
  std::string out;
  for (const TiXmlNode *c = node->FirstChild(); c; c = c->NextSibling()) {
    out += "[" + std::to_string(c->Type()) + ":" + c->ValueStr();
    if (const TiXmlElement *e = c->ToElement())
      for (const TiXmlAttribute *a = e->FirstAttribute(); a; a = a->Next())
        out += " " + std::string(a->Name()) + "=" + a->ValueStr() + "|";
    if (const TiXmlDeclaration *d = c->ToDeclaration())
      out += std::string(" ") + d->Version() + "/" + d->Encoding() + "/" + d->Standalone();
    out += dump(c) + "]";
  }
  return out;
}

// The flat tree's views answer as the TinyXML tree's elements: names,
// texts, children in order, attribute values and absent attributes.
void expectSameView(const TiXmlElement *full, PlainXmlElement quick, const std::string &where) {
  ASSERT_TRUE(quick.isValid()) << where;
  EXPECT_EQ(quick.getName(), full->ValueStr()) << where;
  const TiXmlNode *first = full->FirstChild();
  EXPECT_EQ(quick.getText(), first && first->ToText() ? first->ValueStr() : std::string()) << where;
  for (const TiXmlAttribute *a = full->FirstAttribute(); a; a = a->Next()) {
    const char *value = quick.attribute(a->Name());
    ASSERT_NE(value, nullptr) << where << " " << a->Name();
    EXPECT_EQ(std::string(value), a->ValueStr()) << where;
  }
  EXPECT_EQ(quick.attribute("zz"), nullptr) << where;
  for (const TiXmlElement *c = full->FirstChildElement(); c; c = c->NextSiblingElement())
    expectSameView(c, quick.nextChild(), where);
  EXPECT_FALSE(quick.nextChild().isValid()) << where;
}

// What TinyXML's own parser makes of the text, as XmlDocument hands it over.
std::string fullParse(const std::string &text, bool *ok) {
  TiXmlBase::SetCondenseWhiteSpace(false);
  TiXmlDocument document;
  std::string padded = text;
  padded.append(32, '\0');
  document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  *ok = !document.Error();
  return dump(&document);
}

void expectSameTree(const std::string &text, bool quick) {
  TiXmlDocument document;
  const bool taken = parsePlainXml(text, document);
  EXPECT_EQ(taken, quick) << text;
  if (!taken) {
    EXPECT_EQ(document.FirstChild(), nullptr) << "left a half-built tree: " << text;
    return;
  }
  bool ok = false;
  const std::string full = fullParse(text, &ok);
  EXPECT_TRUE(ok) << text;
  EXPECT_EQ(dump(&document), full) << text;
  PlainXmlTree tree;
  ASSERT_TRUE(tree.read(text)) << text;
  expectSameView(document.RootElement(), tree.getRootElement(), text);
}

TEST(PlainXmlTest, BuildsTheSameTreeAsTheFullParser) {
  const char *const quick[] = {
      "<a/>",
      "  <a x=\"1\" y='two' empty=\"\"/>\n",
      "<a><b c=\"1\"/><b c=\"2\"></b>\n\t<d/></a>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"b\"><x/></root>",
      "<a x = \"spaced\"\n  y=\"tab\there\"/>",
      "<a t=\"&amp;&lt;&gt;&quot;&apos;\" u=\"x&amp;y\"/>",
      "<a>text</a>",
      "<a>\n  some text with µm and … &amp; more \n</a>",
      "<a><b/>  between  <c/>after</a>",
      "<a x=\"quote ' inside\" y='and \" here'/>",
      "<ns:a ns:b=\"1\" a.b-c_d=\"2\"/>",
      "<a></a >",
  };
  for (const char *text : quick)
    expectSameTree(text, true);
}

TEST(PlainXmlTest, LeavesAnythingElseToTheFullParser) {
  const char *const given[] = {
      "",
      "   ",
      "<a x=\"1\" x=\"2\"/>", // repeated attribute
      "<a><!-- note --></a>", // comment
      "<a><![CDATA[x]]></a>", // CDATA
      "<a x=\"&#65;\"/>",     // character reference
      "<a>&#x41;</a>",
      "<a x=\"& alone\"/>", // other '&'
      "<a>&unknown;</a>",
      "<a x=unquoted/>",
      "<a x=\"1\"></b>", // wrong end tag
      "<a x=\"1\"></ab>",
      "<a x=\"1\">", // cut off
      "<a x=\"1",
      "<a/><b/>", // two roots
      "<a/>trailing",
      "< a/>",
      "<1a/>",
      "<a x=\"\xff\"/>",         // not UTF-8
      "<a x=\"\xef\xbb\xbf\"/>", // a byte taken as white space
      "<a x=\"\xc3\"/>",         // cut character
      "<a x=\"a\rb\"/>",         // control character
      "<a x=\"<\"/>",
      "<!DOCTYPE a><a/>",
      "<?xml version=\"1.0\"?><?other?><a/>",
  };
  for (const char *text : given)
    expectSameTree(text, false);
}

TEST(PlainXmlTest, DeepNestingIsLeftToTheFullParser) {
  std::string deep;
  for (int i = 0; i < 100; ++i)
    deep += "<a>";
  for (int i = 0; i < 100; ++i)
    deep += "</a>";
  expectSameTree(deep, false);
  std::string shallow;
  for (int i = 0; i < 30; ++i)
    shallow += "<a>";
  for (int i = 0; i < 30; ++i)
    shallow += "</a>";
  expectSameTree(shallow, true);
}

#if defined(GAME_ASSETS_DIR)
// Every generated XML file reads the same either way, and the quick reader
// takes on those the start-up reads.
TEST(PlainXmlTest, TheGeneratedFilesReadTheSameEitherWay) {
  int quick = 0, files = 0;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(GAME_ASSETS_DIR)) {
    if (entry.path().extension() != ".xml")
      continue;
    ++files;
    const std::string text = testsupport::readFile(entry.path().string());
    TiXmlDocument document;
    if (!parsePlainXml(text, document))
      continue;
    ++quick;
    bool ok = false;
    EXPECT_EQ(dump(&document), fullParse(text, &ok)) << entry.path();
    EXPECT_TRUE(ok) << entry.path();
    PlainXmlTree tree;
    ASSERT_TRUE(tree.read(text)) << entry.path();
    expectSameView(document.RootElement(), tree.getRootElement(), entry.path().string());
  }
  EXPECT_GT(files, 5);
  EXPECT_EQ(quick, files);
}
#endif

} // namespace
