#pragma once
// The output of the content generator: one assets folder. Modules write
// their own files through it (atomically) and register image-map cells,
// animations and texts; finish() then writes the shared files that collect
// every module's entries: "graphics/imagemaps.xml" with the packed sheet
// pictures, "animationdefs.xml" and "strings.xml".
//
// Every method throws ContentError on failure; main reports it and the
// build stops.
#include "tools/contentgen/ContentCanvas.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace contentgen {

class ContentError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A cell's place in its untrimmed frame; the defaults mean "the picture is
// the whole frame".
struct CellFrame {
  int cropOffsetX = 0;
  int cropOffsetY = 0;
  int origWidth = -1;
  int origHeight = -1;
};

class Content;

// One image map whose cells are packed into one picture
// ("graphics/" + name + ".png") when the content is finished. Cells keep
// the order they were added in; their index in the map is that order.
class ImageMapSheet {
public:
  const std::string &name() const { return name_; }
  // The map's picture is loaded at start-up and never freed.
  void setAlwaysNeeded(bool on) { alwaysNeeded_ = on; }
  // Adds a cell; an empty name adds an unnamed cell. Returns its index.
  int addCell(const std::string &cellName, const Canvas &picture, const CellFrame &frame = CellFrame());
  int cellCount() const { return int(cells_.size()); }

private:
  friend class Content;
  struct Cell {
    std::string name;
    Canvas picture;
    CellFrame frame;
    int x = 0, y = 0; // place in the packed picture
  };
  ImageMapSheet(std::string name, bool packed) : name_(std::move(name)), packed_(packed) {}

  Content *owner_ = nullptr;
  std::string name_;
  bool packed_; // false: one picture used as it is
  bool alwaysNeeded_ = false;
  std::vector<Cell> cells_;
  int width_ = 0, height_ = 0; // of the written picture
};

// One frame of an animation, naming a registered cell.
struct AnimationFrameSpec {
  std::string cellName;
  double weight = 1.0;
  double offsetX = 0, offsetY = 0;
  double angle = 0, scale = 1, opacity = 1;
  bool flipX = false, flipY = false;
  bool interpolate = false, smoothIn = false, smoothOut = false;
};

struct AnimationSpec {
  std::string name;
  double time = 1.0; // seconds for all frames together
  bool looping = true;
  std::vector<AnimationFrameSpec> frames;
};

class Content {
public:
  // root is the assets folder; it and its standard subfolders are created.
  explicit Content(const std::string &root);

  // The assets folder, ending in '/'.
  const std::string &root() const { return root_; }
  // root() + relative
  std::string path(const std::string &relative) const;

  // Writes bytes to root() + relative atomically, creating folders on the
  // way. A file may be written only once per run.
  void writeFile(const std::string &relative, const std::string &bytes);
  void writePng(const std::string &relative, const Canvas &picture);
  // Copies a file from outside the assets folder (fonts of the system).
  void copyFile(const std::string &sourcePath, const std::string &relative);
  void makeFolder(const std::string &relative);

  // A new image map of packed cells; map names are unique.
  ImageMapSheet &addSheet(const std::string &mapName);
  // An image map of one picture used as it is (tiles, backgrounds), with
  // one cell covering it; its cell name may be empty.
  void addSingleImageMap(const std::string &mapName, const std::string &cellName, const Canvas &picture,
                         bool alwaysNeeded = false);
  // Whether a cell of that name was registered by any map.
  bool hasCell(const std::string &cellName) const;
  std::vector<std::string> cellNames() const;

  // Frames must name registered cells (checked by finish).
  void addAnimation(const AnimationSpec &animation);
  std::vector<std::string> animationNames() const;

  // A text of "strings.xml"; a line feed is stored as "<br>". Registering a
  // key twice with different texts is an error.
  void addString(const std::string &key, const std::string &english);
  bool hasString(const std::string &key) const;
  const std::map<std::string, std::string> &strings() const { return strings_; }

  // Packs and writes every sheet, then "graphics/imagemaps.xml",
  // "animationdefs.xml" and "strings.xml"; then removes the files an
  // earlier run wrote that this one did not (listed in
  // ".contentgen-files").
  void finish();

private:
  friend class ImageMapSheet;
  ImageMapSheet &newSheet(const std::string &mapName, bool packed);
  void registerCellName(const std::string &cellName, const std::string &mapName);
  void writeSheet(ImageMapSheet &sheet);
  void writeImageMaps();
  void writeAnimationDefs();
  void writeStrings();
  void removeStaleFiles();

  std::string root_;
  std::vector<std::unique_ptr<ImageMapSheet>> sheets_;
  std::map<std::string, std::string> cellOwners_; // cell name -> map name
  std::vector<AnimationSpec> animations_;
  std::map<std::string, std::string> strings_;
  std::map<std::string, bool> written_;
  bool finished_ = false;
};

} // namespace contentgen
