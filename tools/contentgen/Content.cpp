/*
 * Gathers sheets, animations and texts in memory, and writes them out as PNG sheets and XML files
 * when finish is called. Other files go to disk at once through writeFile, which notes every path,
 * so that no file is written twice and leftovers of the previous run can be found. Names are
 * checked as they are added, except the cells an animation uses, which are looked up only at the
 * end. Errors of every kind are thrown as ContentError, and a finished object cannot be finished
 * again.
 */
#include "tools/contentgen/Content.h"

#include "engine/platform/KAtomicFile.h"
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KImageHandlerPng.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace contentgen {

namespace {

// The columns of "strings.xml" after the key: the game's languages in the
// order of their index. Only English is filled in.
const char *const kLanguageColumns[] = {"English", "French",  "German",  "Italian",
                                        "Japanese", "Polish", "Russian", "Spanish"};

// A single pass, so the ampersands it adds are not escaped again. An entity already in the text is
// taken literally, its ampersand escaped like any other. Bytes above ASCII pass through unchanged,
// which keeps UTF-8 whole.
std::string escapeXml(const std::string &text) {
  std::string out;
  for (char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out += c;
    }
  }
  return out;
}

std::string dataCell(const std::string &text) {
  return "<Cell><Data ss:Type=\"String\">" + escapeXml(text) + "</Data></Cell>";
}

// Every pixel of a cell copied with its border repeated one pixel outwards,
// so that filtered drawing never pulls in a neighbour's colour.
void placeExtruded(Canvas &sheet, const Canvas &cell, int x, int y) {
  // x and y are where the cell proper begins, so one free pixel is needed on each side: a cell 10
  // wide at x 1 fills columns 0 to 11. Clamping the source position repeats the edges and corners.
  const int w = cell.width(), h = cell.height();
  for (int yy = -1; yy <= h; ++yy)
    for (int xx = -1; xx <= w; ++xx)
      sheet.set(x + xx, y + yy, cell.get(std::clamp(xx, 0, w - 1), std::clamp(yy, 0, h - 1)));
}

// For values from zero up: with step 16, 100 becomes 112 and 96 stays 96.
int roundUp(int v, int step) { return (v + step - 1) / step * step; }

} // namespace

// --- ImageMapSheet ----------------------------------------------------------

int ImageMapSheet::addCell(const std::string &cellName, const Canvas &picture, const CellFrame &frame) {
  // Every check, the name registration included, comes before the cell is stored, so a refused
  // cell leaves the sheet as it was.
  if (picture.width() <= 0 || picture.height() <= 0)
    throw ContentError("image map " + name_ + ": cell \"" + cellName + "\" has no pixels");
  if (!packed_ && !cells_.empty())
    throw ContentError("image map " + name_ + " holds one picture only");
  // A cell may go without a name; it is then not registered, and no animation can refer to it.
  if (!cellName.empty())
    owner_->registerCellName(cellName, name_);
  // The index returned stays valid, because packing sorts a list of indices and not the cells.
  cells_.push_back(Cell{cellName, picture, frame});
  return int(cells_.size()) - 1;
}

// --- Content ------------------------------------------------------------------

Content::Content(const std::string &root) : root_(root) {
  if (root_.empty())
    throw ContentError("no assets folder given");
  // path() simply joins the two strings, so the root must end in a slash.
  if (root_.back() != '/')
    root_ += '/';
  // The empty name stands for the root folder itself.
  for (const char *folder : {"", "graphics", "levels", "fonts", "sounds", "music", "scripts", "vectormaps"})
    makeFolder(folder);
}

std::string Content::path(const std::string &relative) const { return root_ + relative; }

void Content::makeFolder(const std::string &relative) {
  std::error_code ec;
  // Makes missing parents as well, and a folder that already exists is no error.
  fs::create_directories(path(relative), ec);
  if (ec)
    throw ContentError("cannot create folder " + path(relative) + ": " + ec.message());
}

void Content::writeFile(const std::string &relative, const std::string &bytes) {
  if (written_.count(relative))
    throw ContentError(relative + " is written twice");
  // The paths noted here do double duty: they refuse a second write, and at the end they decide
  // which old files stay and make up the new manifest. They are compared as text, so one file must
  // be spelt one way.
  written_[relative] = true;
  const std::string::size_type slash = relative.find_last_of('/');
  if (slash != std::string::npos)
    makeFolder(relative.substr(0, slash));
  if (!KAtomicFile::write(path(relative), bytes))
    throw ContentError("cannot write " + path(relative));
}

void Content::writePng(const std::string &relative, const Canvas &picture) {
  if (picture.width() <= 0 || picture.height() <= 0)
    throw ContentError(relative + ": empty picture");
  KImage image;
  const size_t count = size_t(picture.width()) * size_t(picture.height());
  uint32_t *pixels = KImage::allocatePixels(picture.width(), picture.height());
  if (!pixels)
    throw ContentError(relative + ": out of memory");
  static_assert(sizeof(Rgba) == 4, "pixels are four bytes");
  // Copied as one block, which relies on both sides holding rows of four-byte pixels without gaps.
  std::memcpy(pixels, picture.pixels().data(), count * 4);
  image.setPicture(picture.width(), picture.height(), picture.hasAlpha(), pixels);
  unsigned char *data = nullptr;
  size_t size = 0;
  KImageHandlerPng png;
  if (!png.encode(data, size, &image, 0))
    throw ContentError(relative + ": PNG encoding failed");
  // The encoder's buffer is copied and freed before writeFile, which may throw and would otherwise
  // leak it.
  std::string bytes(reinterpret_cast<const char *>(data), size);
  delete[] data;
  writeFile(relative, bytes);
}

// Reads the whole source and passes it to writeFile, so a copied file is checked for duplicates
// and listed in the manifest like a generated one.
void Content::copyFile(const std::string &sourcePath, const std::string &relative) {
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in)
    throw ContentError("cannot read " + sourcePath + " (is its package installed? see tools/install-deps.sh)");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad())
    throw ContentError("cannot read " + sourcePath);
  writeFile(relative, bytes.str());
}

ImageMapSheet &Content::newSheet(const std::string &mapName, bool packed) {
  if (mapName.empty() || mapName == "0null")
    throw ContentError("image map name \"" + mapName + "\" is not allowed");
  for (const auto &s : sheets_)
    if (s->name() == mapName)
      throw ContentError("image map " + mapName + " is added twice");
  // Sheets are held by pointer, so the reference returned here stays good when more are added. The
  // owner is needed by addCell to register names.
  sheets_.push_back(std::unique_ptr<ImageMapSheet>(new ImageMapSheet(mapName, packed)));
  sheets_.back()->owner_ = this;
  return *sheets_.back();
}

ImageMapSheet &Content::addSheet(const std::string &mapName) { return newSheet(mapName, true); }

void Content::addSingleImageMap(const std::string &mapName, const std::string &cellName, const Canvas &picture,
                                bool alwaysNeeded) {
  ImageMapSheet &sheet = newSheet(mapName, false);
  sheet.setAlwaysNeeded(alwaysNeeded);
  sheet.addCell(cellName, picture);
}

// Cell names are unique across all image maps, not just within one, because an animation frame
// names a cell without saying which map it is in.
void Content::registerCellName(const std::string &cellName, const std::string &mapName) {
  auto it = cellOwners_.find(cellName);
  if (it != cellOwners_.end())
    throw ContentError("cell " + cellName + " of image map " + mapName + " is already a cell of " + it->second);
  cellOwners_[cellName] = mapName;
}

bool Content::hasCell(const std::string &cellName) const { return cellOwners_.count(cellName) != 0; }

std::vector<std::string> Content::cellNames() const {
  std::vector<std::string> names;
  for (const auto &entry : cellOwners_)
    names.push_back(entry.first);
  return names;
}

void Content::addAnimation(const AnimationSpec &animation) {
  if (animation.name.empty())
    throw ContentError("an animation needs a name");
  for (const auto &a : animations_)
    if (a.name == animation.name)
      throw ContentError("animation " + animation.name + " is added twice");
  // Written as a negation so that a time of NaN is refused along with zero and negative ones. The
  // frames' cells are not checked yet, so animations may be added before their sheets.
  if (animation.frames.empty() || !(animation.time > 0))
    throw ContentError("animation " + animation.name + " needs frames and a time");
  animations_.push_back(animation);
}

std::vector<std::string> Content::animationNames() const {
  std::vector<std::string> names;
  for (const auto &a : animations_)
    names.push_back(a.name);
  return names;
}

void Content::addString(const std::string &key, const std::string &english) {
  if (key.empty())
    throw ContentError("a text needs a key");
  // Giving a key again with the same words is allowed, so several callers may add a shared text;
  // only different words are an error.
  auto it = strings_.find(key);
  if (it != strings_.end() && it->second != english)
    throw ContentError("text " + key + " is given twice with different words");
  strings_[key] = english;
}

bool Content::hasString(const std::string &key) const { return strings_.count(key) != 0; }

// The order matters: writeSheet works out the cell positions and sheet sizes that writeImageMaps
// puts into the XML, and the stale files can be told only once everything has been written.
void Content::finish() {
  if (finished_)
    throw ContentError("the content is finished twice");
  finished_ = true;
  for (auto &sheet : sheets_)
    writeSheet(*sheet);
  writeImageMaps();
  writeAnimationDefs();
  writeStrings();
  removeStaleFiles();
}

void Content::removeStaleFiles() {
  // The list of files the last run wrote: whatever it holds that this run
  // did not write is left over from an older generator.
  const std::string manifest = ".contentgen-files";
  // On a first run there is no manifest; the first getline then fails and nothing is removed.
  std::ifstream in(path(manifest));
  std::string line;
  while (std::getline(in, line)) {
    // If the last run wrote a and b and this one a and c, only b is removed. Lines with two dots
    // are passed over because they could lead out of the root folder.
    if (line.empty() || written_.count(line) || line.find("..") != std::string::npos || line[0] == '/')
      continue;
    std::error_code ec;
    fs::remove(path(line), ec);
  }
  // Closed before the same file is replaced below. The manifest does not go through writeFile, so
  // it never lists itself.
  in.close();
  std::string list;
  for (const auto &entry : written_)
    list += entry.first + "\n";
  if (!KAtomicFile::write(path(manifest), list))
    throw ContentError("cannot write " + path(manifest));
}

void Content::writeSheet(ImageMapSheet &sheet) {
  auto &cells = sheet.cells_;
  if (cells.empty())
    throw ContentError("image map " + sheet.name() + " has no cells");
  Canvas picture;
  // A map with a single picture is written as it is, with no border added.
  if (!sheet.packed_) {
    picture = cells[0].picture;
  } else {
    // Shelves of cells, tallest first; each cell keeps a one-pixel border
    // of its own edge pixels around it.
    int widest = 0;
    // Each cell counts with its border, two pixels more each way; the sum is a double so that
    // large sheets do not overflow an int.
    double area = 0;
    for (const auto &c : cells) {
      widest = std::max(widest, c.picture.width() + 2);
      area += double(c.picture.width() + 2) * (c.picture.height() + 2);
    }
    // Aims at a square with 15 per cent to spare, but never narrower than the widest cell. Four
    // cells of 30 by 30 take 4 times 32 by 32, or 4096; the root 64 becomes 74, rounded up to 80.
    // Two fit on a shelf, so the sheet is 80 by 64.
    const int width = roundUp(std::max(widest, int(std::ceil(std::sqrt(area) * 1.15))), 16);
    std::vector<size_t> order(cells.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    // With the tallest first, a shelf's first cell sets its height. The stable sort keeps cells of
    // equal height in the order they were added, so the same input gives the same sheet.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return cells[a].picture.height() > cells[b].picture.height(); });
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
      auto &c = cells[i];
      // Never true for the first cell of a shelf, since width is at least the widest cell with its
      // border.
      if (x + c.picture.width() + 2 > width) {
        x = 0;
        y += shelf;
        shelf = 0;
      }
      // The extra pixel leaves room for the border to the left and above; the two added to x cover
      // both sides.
      c.x = x + 1;
      c.y = y + 1;
      x += c.picture.width() + 2;
      shelf = std::max(shelf, c.picture.height() + 2);
    }
    // The height is known only now: y is the top of the last shelf, whose own height has not been
    // added yet.
    picture = Canvas(width, y + shelf);
    for (const auto &c : cells)
      placeExtruded(picture, c.picture, c.x, c.y);
  }
  sheet.width_ = picture.width();
  sheet.height_ = picture.height();
  writePng("graphics/" + sheet.name() + ".png", picture);
}

void Content::writeImageMaps() {
  XmlElement root("imagemaps");
  for (const auto &sheet : sheets_) {
    XmlElement map("imagemap");
    map.setStringAttribute("name", sheet->name());
    map.setIntAttribute("width", sheet->width_);
    map.setIntAttribute("height", sheet->height_);
    if (sheet->alwaysNeeded_)
      map.setBoolAttribute("alwaysneeded", true);
    for (const auto &c : sheet->cells_) {
      XmlElement cell("cell");
      if (!c.name.empty())
        cell.setStringAttribute("name", c.name);
      cell.setIntAttribute("x1", c.x);
      cell.setIntAttribute("y1", c.y);
      // The far edges are exclusive: a cell 30 wide at x 1 gets x1 1 and x2 31, so the difference
      // is the width.
      cell.setIntAttribute("x2", c.x + c.picture.width());
      cell.setIntAttribute("y2", c.y + c.picture.height());
      // Written as a set: if one of the four says something, all are given, zeros included.
      if (c.frame.cropOffsetX || c.frame.cropOffsetY || c.frame.origWidth > 0 || c.frame.origHeight > 0) {
        cell.setIntAttribute("cropoffsetx", c.frame.cropOffsetX);
        cell.setIntAttribute("cropoffsety", c.frame.cropOffsetY);
        cell.setIntAttribute("origwidth", c.frame.origWidth);
        cell.setIntAttribute("origheight", c.frame.origHeight);
      }
      map.addChild(cell);
    }
    root.addChild(map);
  }
  XmlDocument doc;
  doc.setRootElement(root);
  writeFile("graphics/imagemaps.xml", doc.toText());
}

void Content::writeAnimationDefs() {
  XmlElement root("animationdefs");
  for (const auto &a : animations_) {
    XmlElement def("animationdef");
    def.setStringAttribute("name", a.name);
    def.setDoubleAttribute("time", a.time);
    def.setBoolAttribute("looping", a.looping);
    for (const auto &f : a.frames) {
      // The earliest point at which all sheets are sure to be in.
      if (!hasCell(f.cellName))
        throw ContentError("animation " + a.name + " names the unknown cell \"" + f.cellName + "\"");
      XmlElement frame("frame");
      frame.setStringAttribute("cellname", f.cellName);
      frame.setDoubleAttribute("time", f.weight);
      // From here on an attribute is written only if it changes something; a flip that is off, an
      // offset or angle of 0 and a scale or opacity of 1 are left out.
      if (f.flipX)
        frame.setBoolAttribute("flipx", true);
      if (f.flipY)
        frame.setBoolAttribute("flipy", true);
      if (f.offsetX != 0)
        frame.setDoubleAttribute("offsetx", f.offsetX);
      if (f.offsetY != 0)
        frame.setDoubleAttribute("offsety", f.offsetY);
      if (f.angle != 0)
        frame.setDoubleAttribute("angle", f.angle);
      if (f.scale != 1)
        frame.setDoubleAttribute("scale", f.scale);
      if (f.opacity != 1)
        frame.setDoubleAttribute("opacity", f.opacity);
      if (f.interpolate)
        frame.setBoolAttribute("interpolate", true);
      if (f.smoothIn)
        frame.setBoolAttribute("smoothin", true);
      if (f.smoothOut)
        frame.setBoolAttribute("smoothout", true);
      def.addChild(frame);
    }
    root.addChild(def);
  }
  XmlDocument doc;
  doc.setRootElement(root);
  writeFile("animationdefs.xml", doc.toText());
}

void Content::writeStrings() {
  // A spreadsheet saved as XML. The first row names the columns; its key
  // cell is empty, so the game skips it.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                    "    xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                    "    <Worksheet ss:Name=\"strings\">\n"
                    "        <Table>\n";
  out += "            <Row>" + dataCell("");
  for (const char *language : kLanguageColumns)
    out += dataCell(language);
  out += "</Row>\n";
  // One less than the columns, as English has its own cell; the other seven stay empty in every
  // row.
  const size_t otherLanguages = sizeof(kLanguageColumns) / sizeof(kLanguageColumns[0]) - 1;
  for (const auto &entry : strings_) {
    std::string text;
    // Line breaks become a tag before dataCell escapes the text, so the tag is stored as plain
    // characters and not as an XML element.
    for (char c : entry.second)
      text += c == '\n' ? std::string("<br>") : std::string(1, c);
    out += "            <Row>" + dataCell(entry.first) + dataCell(text);
    for (size_t i = 0; i < otherLanguages; ++i)
      out += "<Cell/>";
    out += "</Row>\n";
  }
  out += "        </Table>\n    </Worksheet>\n</Workbook>\n";
  writeFile("strings.xml", out);
}

} // namespace contentgen
