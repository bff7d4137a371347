/*
 * Builds a single table of fonts, choosing files and sizes by language, and hands out pointers
 * that stay owned by the table and end with destroy. The constructor loads its fonts through
 * makeFont and lets several slots point to one font, which the destructor has to allow for. A
 * loading font can also be made without a table.
 */
#include "gui/text/Fonts.h"

#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "gui/text/Font.h"
#include "gui/app/Languages.h"

#include <algorithm>
#include <vector>

namespace {

Fonts *g_instance = nullptr;

Font *makeFont(const std::string &path, int height) {
  Font *font = new Font();
  // Loading comes first, since setHeight and setColour have no effect until a renderer exists.
  font->loadTrueTypeFont(path, 0);
  font->setHeight(height);
  font->setColour(0, 0, 0, 1);
  return font;
}

} // namespace

Fonts *Fonts::getInstance() {
  return g_instance ? g_instance : createInstance(AppFolders::getInstance()->getFontsFolder());
}

Fonts *Fonts::createInstance(const std::string &fontsFolder) {
  // An existing table wins and the folder is ignored; call destroy first to change folder or
  // language.
  if (!g_instance)
    g_instance = new Fonts(fontsFolder, *Languages::getInstance());
  return g_instance;
}

void Fonts::destroy() {
  delete g_instance;
  g_instance = nullptr;
}

Fonts::Fonts(const std::string &fontsFolder, const Languages &language) {
  DebugFile *log = DebugFile::getInstance();
  log->write("---Fonts Constructor---");
  log->write("Num of Fonts: " + std::to_string(kSlotCount));
  log->write("fonts size: " + std::to_string(slots_.size()));

  const bool international = language.isInternational();
  const bool japanese = language.isJapanese();
  std::string mainFile = "ar.mf", secondFile = "of.mf";
  int large = 26, medium = 20;
  if (international || japanese) {
    // One file fills both roles here. International is tested first, as in createLoadingFont, so
    // both pick the same file if both flags are set.
    mainFile = secondFile = international ? "internationalfont.mf" : "japanesefont.mf";
    large = 16;
    medium = 14;
  }
  const std::string mainPath = fontsFolder + mainFile;

  slots_[2] = makeFont(mainPath, medium);
  // In the international and Japanese case medium is already 14, so slot 3 can reuse this font.
  slots_[3] = (international || japanese) ? slots_[2] : makeFont(mainPath, 14);
  slots_[4] = makeFont(mainPath, 11);
  slots_[6] = makeFont(mainPath, 8);
  // Slots 1, 3 and 9 are one font: a colour, height or kerning set through one slot shows in the
  // others.
  slots_[1] = slots_[3];
  slots_[5] = nullptr;
  slots_[7] = createLoadingFont(fontsFolder, language);
  slots_[8] = makeFont(mainPath, large);
  slots_[10] = (international || japanese) ? slots_[8] : makeFont(fontsFolder + secondFile, large);
  slots_[9] = slots_[3];
}

Fonts::~Fonts() {
  // Slots share fonts: delete each distinct one once, in slot order.
  std::vector<Font *> distinct;
  for (Font *font : slots_)
    if (font && std::find(distinct.begin(), distinct.end(), font) == distinct.end())
      distinct.push_back(font);
  for (Font *font : distinct)
    delete font;
  slots_.fill(nullptr);
}

Font *Fonts::getFont(int slot) const {
  if (slot < 0 || slot >= kSlotCount)
    return nullptr;
  return slots_[static_cast<size_t>(slot)];
}

Font *Fonts::createLoadingFont() {
  return createLoadingFont(AppFolders::getInstance()->getFontsFolder(), *Languages::getInstance());
}

Font *Fonts::createLoadingFont(const std::string &fontsFolder, const Languages &language) {
  if (language.isInternational())
    return makeFont(fontsFolder + "internationalfont.mf", 20);
  if (language.isJapanese())
    return makeFont(fontsFolder + "japanesefont.mf", 20);
  return makeFont(fontsFolder + "sf.mf", 30);
}
