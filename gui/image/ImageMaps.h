#pragma once
// The registry of every image map and named cell, read from "imagemaps.xml"
// in the graphics folder. Pictures stay unloaded until needed and are
// loaded or freed in bulk when the game switches between the menus and a
// level. Cell names are global: one name names one cell of any map.
#include "gui/image/ImageMap.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class XmlDocument;

// One cell of one map. Callers make it current right before drawing or
// measuring through its map.
class CellRef {
public:
  CellRef(ImageMap *map, int index) : map_(map), index_(index) {}
  void makeCurrent() const { map_->setCurrentCell(index_); }
  ImageMap *getMap() const { return map_; }
  int getIndex() const { return index_; }

private:
  friend class ImageMaps;
  ImageMap *map_; // not owned
  int index_;
};

class ImageMaps {
public:
  // Created on first use from the game's graphics folder.
  static ImageMaps *getInstance();
  // Created from the given folder unless a registry exists already (tests
  // and tools point it at their own pictures).
  static ImageMaps *createInstance(const std::string &graphicsFolder);
  // Deletes the registry with every map and cell.
  static void destroy();
  // Frees the picture of every map of the registry, if there is one; the
  // maps and cells stay (shut-down frees pictures before the window).
  static void releaseAllTextures();
  // The file getInstance reads.
  static std::string defaultFilePath();

  // Reads graphicsFolder + "imagemaps.xml" and loads every always-needed
  // picture.
  explicit ImageMaps(const std::string &graphicsFolder);
  // The same from a parsed document.
  ImageMaps(const std::string &graphicsFolder, const XmlDocument &doc);
  ~ImageMaps();
  ImageMaps(const ImageMaps &) = delete;
  ImageMaps &operator=(const ImageMaps &) = delete;

  // Null for unknown names; a lookup never changes the registry.
  ImageMap *getImageMap(const std::string &name) const;
  CellRef *getCell(std::string_view name) const;
  bool hasCellName(const std::string &name) const;
  bool cellExists(const std::string &name) const { return hasCellName(name); }
  // The first named cell (in name order) of that map and index, or null.
  CellRef *findCellRef(const ImageMap *map, int index) const;
  // The name under which that very reference is registered, or "".
  std::string getCellName(const CellRef *cellRef) const;
  size_t getMapCount() const { return maps_.size(); }

  void setAllNeeded(bool on);
  // Frees every picture not needed, then loads every needed one, in name
  // order, with one boot step per map and one more at the end.
  void reloadNeeded();

private:
  // Over either reader's elements (XmlElement, PlainXmlElement).
  template <typename Element> void read(Element root);
  template <typename Element> void readMap(Element &element);
  void addMap(std::unique_ptr<ImageMap> map);
  void nameCell(std::string_view name, ImageMap *map, int index);
  void loadAlwaysNeeded();
  // Registered maps in name order, then replaced ones; one boot step for
  // every registered map that visit acted on (returned true for).
  void forEachMap(const std::function<bool(ImageMap &)> &visit);
  // Loads the maps wanted picks in forEachMap's order with its boot steps;
  // the pictures of the next few decode on the worker pool meanwhile.
  void loadMaps(const std::function<bool(const ImageMap &)> &wanted);

  // One named cell. The reference lives here, so naming a cell allocates
  // nothing of its own; the name is kept in names_.
  struct NamedCell {
    std::string_view name;
    CellRef ref;
  };
  // A copy of the name in names_, which holds them for the registry's life.
  std::string_view keepName(std::string_view name);

  std::string folder_;
  std::map<std::string, std::unique_ptr<ImageMap>> maps_;
  // In the order they were first named; a deque keeps each where it is.
  std::deque<NamedCell> cells_;
  // The same cells by name for look-ups, which animations make for every
  // frame they load.
  std::unordered_map<std::string_view, CellRef *> cellsByName_;
  // Cell names, many to a block.
  std::vector<std::unique_ptr<char[]>> names_;
  char *nameNext_ = nullptr;
  size_t nameBlockLeft_ = 0;
  // Maps whose name a later map took: cells named under them still point
  // at them, so they live (and load) until shut-down.
  std::vector<std::unique_ptr<ImageMap>> replaced_;
};
