/*
 * Builds the list of image maps and the index of named cells from an XML description, then loads
 * and frees the maps' pictures as they are needed. Reading creates each map, fills in its cells
 * and registers their names; the constructors then load the maps marked as always needed. For the
 * rest a caller marks maps as needed and calls reloadNeeded, which frees the unmarked ones before
 * loading the marked. Maps and cells refer to each other by plain pointers, so a map whose name is
 * defined again is set aside and kept alive until the whole object goes.
 */
#include "gui/image/ImageMaps.h"

#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "gui/app/BootProgress.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlAttributes.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Made on first use and owned here; destroy() deletes it, after which the next request builds a
// new one.
ImageMaps *g_instance = nullptr;

constexpr const char *kFileName = "imagemaps.xml";

// The attributes of a cell, each looked up once.
enum CellAttribute { kX1, kY1, kX2, kY2, kCropX, kCropY, kOrigWidth, kOrigHeight, kName };
// The CellAttribute values index this array, so both must keep the same order: kCropX is 4 and so
// is "cropoffsetx".
constexpr std::array<std::string_view, 9> kCellAttributes = {
    "x1", "y1", "x2", "y2", "cropoffsetx", "cropoffsety", "origwidth", "origheight", "name"};

bool inCellRange(int value) { return value >= -ImageMapCell::kLimit && value <= ImageMapCell::kLimit; }

// Reads an integer attribute into *value when it is present and lies in the
// range a cell can hold; false when present but out of range.
template <typename Attributes> bool readCoordinate(const Attributes &attributes, size_t i, int *value) {
  int read = *value;
  // The attribute getters return true when they have no value to give, so an absent attribute
  // keeps the caller's default and counts as success.
  if (attributes.getIntAttribute(i, &read))
    return true;
  if (!inCellRange(read))
    return false;
  *value = read;
  return true;
}

} // namespace

ImageMaps *ImageMaps::getInstance() {
  // Asked for every frame and cell name; the folder is only made once.
  return g_instance ? g_instance : createInstance(AppFolders::getInstance()->getGraphicsFolder());
}

std::string ImageMaps::defaultFilePath() { return AppFolders::getInstance()->getGraphicsFolder() + kFileName; }

// The folder matters just for the call that creates the object; later calls return the existing
// one whatever they pass. g_instance is set after the constructor has finished, so nothing the
// constructor runs may call getInstance(), which would start a second construction.
ImageMaps *ImageMaps::createInstance(const std::string &graphicsFolder) {
  if (!g_instance)
    g_instance = new ImageMaps(graphicsFolder);
  return g_instance;
}

void ImageMaps::destroy() {
  delete g_instance;
  g_instance = nullptr;
}

ImageMaps::ImageMaps(const std::string &graphicsFolder) : folder_(graphicsFolder) {
  // The lambda takes auto because read() is a template over the element type, which lets the file
  // reader and a parsed XmlDocument share the same code.
  readXmlFile(folder_ + kFileName, [this](auto root) { read(root); });
  loadAlwaysNeeded();
}

ImageMaps::ImageMaps(const std::string &graphicsFolder, const XmlDocument &doc) : folder_(graphicsFolder) {
  if (doc.isLoaded())
    read(doc.getRootElement());
  loadAlwaysNeeded();
}

ImageMaps::~ImageMaps() {
  // Maps log their deletion and free their pictures.
  maps_.clear();
  replaced_.clear();
  // The index goes before the cells it points into. Its keys are views into the blocks of names_,
  // which are still there at this point.
  cellsByName_.clear();
  cells_.clear();
}

template <typename Element> void ImageMaps::read(Element root) {
  if (root.isValid())
    for (Element element = root.nextChildNamed("imagemap"); element.isValid();
         element = root.nextChildNamed("imagemap"))
      readMap(element);

  // "0null" stands for no image: hidden, never loaded, 10 x 10.
  auto none = std::make_unique<ImageMap>(folder_, "0null");
  // Added after the description, so it takes the place of a map or cell that used this name there.
  // Hidden stops its draws, while its one cell still reports a size.
  none->setHidden(true);
  none->addCell(0, 0, 10, 10, 0, 0, -1, -1);
  ImageMap *noneMap = none.get();
  addMap(std::move(none));
  nameCell("0null", noneMap, 0);
}

template <typename Element> void ImageMaps::readMap(Element &element) {
  std::string name;
  // True means there is no such attribute; a map without a name is left out together with its
  // children.
  if (element.getStringAttribute("name", &name))
    return;
  auto map = std::make_unique<ImageMap>(folder_, name);
  bool alwaysNeeded = false;
  element.getBoolAttribute("alwaysneeded", &alwaysNeeded);
  map->setAlwaysNeeded(alwaysNeeded);
  int width = -1, height = -1;
  element.getIntAttribute("width", &width);
  element.getIntAttribute("height", &height);
  // Has to come before the children: grids are cut from this size, and a full-image cell takes it
  // too because no texture is loaded yet.
  map->setSize(width, height);

  std::string childName;
  for (Element child = element.nextChild(); child.isValid(); child = element.nextChild()) {
    childName = child.getName();
    // Compared inline; most children are cells.
    const std::string_view kind = childName;
    if (kind == "cellgrid" || kind == "cellgridpadded") {
      int w = 0, h = 0, number = -1;
      if (child.getIntAttribute("width", &w) || child.getIntAttribute("height", &h))
        continue;
      child.getIntAttribute("number", &number);
      if (kind == "cellgrid")
        map->addCellGrid(w, h, number);
      else
        map->addCellGridPadded(w, h, number);
    } else if (kind == "cell") {
      const XmlAttributes<Element, kCellAttributes.size()> attributes(child, kCellAttributes);
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0, cropX = 0, cropY = 0, origW = -1, origH = -1;
      // A cell without all four corners is dropped and takes no index, so the cells after it are
      // numbered one lower.
      if (attributes.getIntAttribute(kX1, &x1) || attributes.getIntAttribute(kY1, &y1) ||
          attributes.getIntAttribute(kX2, &x2) || attributes.getIntAttribute(kY2, &y2))
        continue;
      if (!inCellRange(x1) || !inCellRange(y1) || !inCellRange(x2) || !inCellRange(y2) ||
          !readCoordinate(attributes, kCropX, &cropX) || !readCoordinate(attributes, kCropY, &cropY) ||
          !readCoordinate(attributes, kOrigWidth, &origW) || !readCoordinate(attributes, kOrigHeight, &origH)) {
        DebugFile::getInstance()->write("Ignoring a cell of image map " + name + ": value out of range");
        continue;
      }
      map->addCell(x1, y1, x2, y2, cropX, cropY, origW, origH);
      // Runs right after addCell, so the last index is this cell's. The pointer stays good when
      // addMap takes over ownership, as the map itself does not move.
      if (const char *cellName = attributes.text(kName))
        nameCell(cellName, map.get(), map->getCellCount() - 1);
    } else if (kind == "fullimagecell") {
      map->addFullImageCell();
    }
  }
  addMap(std::move(map));
}

// An earlier map of the same name moves to replaced_ instead of being deleted, because cell names
// registered for it still point to it.
void ImageMaps::addMap(std::unique_ptr<ImageMap> map) {
  std::unique_ptr<ImageMap> &slot = maps_[map->getName()];
  if (slot)
    replaced_.push_back(std::move(slot));
  slot = std::move(map);
}

// A repeated name changes the existing CellRef in place, so pointers handed out by getCell()
// follow the new definition. cells_ has to keep its elements where they are as it grows, since
// cellsByName_ stores their addresses.
void ImageMaps::nameCell(std::string_view name, ImageMap *map, int index) {
  // Kept and registered first, so that the name is hashed once; a name
  // given again takes both back.
  cells_.push_back({keepName(name), CellRef(map, index)});
  NamedCell &cell = cells_.back();
  auto added = cellsByName_.try_emplace(cell.name, &cell.ref);
  if (added.second)
    return;
  // The bytes can be handed back when the name was the last one put into the block: for a repeated
  // "hero" nameNext_ steps back by 4.
  if (cell.name.data() + cell.name.size() == nameNext_) {
    nameNext_ -= cell.name.size();
    nameBlockLeft_ += cell.name.size();
  }
  cells_.pop_back();
  // The last definition wins.
  added.first->second->map_ = map;
  added.first->second->index_ = index;
}

// Copies the name into a block that is never resized, so the returned view holds as long as names_
// does.
std::string_view ImageMaps::keepName(std::string_view name) {
  // A block holds a few hundred names; a longer name gets one of its own.
  constexpr size_t kBlock = 8192;
  // With 10 bytes left, a 12-byte name opens a new 8192-byte block and the 10 stay unused; a
  // 9000-byte name gets a block of exactly 9000.
  if (name.size() > nameBlockLeft_) {
    const size_t size = std::max(kBlock, name.size());
    names_.push_back(std::make_unique<char[]>(size));
    nameNext_ = names_.back().get();
    nameBlockLeft_ = size;
  }
  // Before the first block is made nameNext_ may point nowhere, so an empty name must not reach
  // the copy.
  if (name.empty())
    return std::string_view();
  std::memcpy(nameNext_, name.data(), name.size());
  const std::string_view kept(nameNext_, name.size());
  nameNext_ += name.size();
  nameBlockLeft_ -= name.size();
  return kept;
}

// The result of visit decides whether a map in maps_ counts as a boot step; for replaced maps it
// is ignored.
void ImageMaps::forEachMap(const std::function<bool(ImageMap &)> &visit) {
  for (auto &entry : maps_)
    if (visit(*entry.second))
      BootProgress::step();
  // Replaced maps go along without boot steps of their own.
  for (auto &map : replaced_)
    visit(*map);
}

void ImageMaps::loadMaps(const std::function<bool(const ImageMap &)> &wanted) {
  // Enough to keep the workers busy, few enough that a level's many maps
  // are not all held decoded at once.
  constexpr size_t kAhead = 8;
  struct Load {
    ImageMap *map;
    bool stepsBoot;
  };
  std::vector<Load> loads;
  for (auto &entry : maps_)
    if (wanted(*entry.second))
      loads.push_back({entry.second.get(), true});
  for (auto &map : replaced_)
    if (wanted(*map))
      loads.push_back({map.get(), false});
  // A window of 8 slides over the list and includes the map about to be loaded. With 20 maps, the
  // first pass prefetches 0 to 7, the next adds 8, and pass 12 adds the last, 19.
  size_t prefetched = 0;
  for (size_t i = 0; i < loads.size(); ++i) {
    for (; prefetched < loads.size() && prefetched < i + kAhead; ++prefetched)
      loads[prefetched].map->prefetch();
    loads[i].map->load();
    if (loads[i].stepsBoot)
      BootProgress::step();
  }
}

void ImageMaps::loadAlwaysNeeded() {
  loadMaps([](const ImageMap &map) { return map.isAlwaysNeeded(); });
  BootProgress::step();
}

// Does not create the object when there is none. Cells and needed flags survive, so reloadNeeded
// can load the pictures again.
void ImageMaps::releaseAllTextures() {
  if (!g_instance)
    return;
  for (auto &entry : g_instance->maps_)
    entry.second->releaseTexture();
  for (auto &map : g_instance->replaced_)
    map->releaseTexture();
}

// Finds the latest definition of a name; a replaced map is no longer reachable this way.
ImageMap *ImageMaps::getImageMap(const std::string &name) const {
  auto it = maps_.find(name);
  return it == maps_.end() ? nullptr : it->second.get();
}

CellRef *ImageMaps::getCell(std::string_view name) const {
  auto it = cellsByName_.find(name);
  return it == cellsByName_.end() ? nullptr : it->second;
}

bool ImageMaps::hasCellName(const std::string &name) const { return cellsByName_.count(name) != 0; }

// Searches every named cell, as several names may stand for the same one: with "b" and "a" on one
// cell, "a" is returned whichever came first.
CellRef *ImageMaps::findCellRef(const ImageMap *map, int index) const {
  // The first in name order, as the names sort.
  const NamedCell *first = nullptr;
  for (const NamedCell &cell : cells_)
    if (cell.ref.map_ == map && cell.ref.index_ == index && (!first || cell.name < first->name))
      first = &cell;
  return first ? const_cast<CellRef *>(&first->ref) : nullptr;
}

// Compares addresses, so it needs the pointer that getCell or findCellRef gave; a copy of a
// CellRef yields an empty string.
std::string ImageMaps::getCellName(const CellRef *cellRef) const {
  for (const NamedCell &cell : cells_)
    if (&cell.ref == cellRef)
      return std::string(cell.name);
  return std::string();
}

// With false, always-needed maps remain needed, since setNeeded keeps them so. Returning false
// means no boot steps are counted.
void ImageMaps::setAllNeeded(bool on) {
  forEachMap([on](ImageMap &map) {
    map.setNeeded(on);
    return false;
  });
}

// Freeing comes first, so old and new pictures are not held together. A needed map that is still
// loaded keeps its picture but counts its step: 50 maps with 12 needed give 38, 12 and the final
// 1, 51 in all.
void ImageMaps::reloadNeeded() {
  // Every map gives one boot step: the ones freed, then the ones loaded.
  forEachMap([](ImageMap &map) {
    if (map.isNeeded())
      return false;
    map.releaseTexture();
    return true;
  });
  loadMaps([](const ImageMap &map) { return map.isNeeded(); });
  BootProgress::step();
}
