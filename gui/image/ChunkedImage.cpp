/*
 * Assembles one picture from rectangles cut out of several image files and draws it as a unit.
 * Loading appends an ImageMap to images_ and its list of offsets to positions_; the two run in
 * parallel, and offset j belongs to cell j of its image. Both draw methods go through
 * forEachChunk, which relies on that pairing. prefetch may run ahead of load to start the decoding
 * early.
 */
#include "gui/image/ChunkedImage.h"

#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>

// Loading appends, so this must come first when one picture is to replace another. Size and colour
// are kept.
void ChunkedImage::clear() {
  images_.clear();
  positions_.clear();
}

void ChunkedImage::load(const std::string &folder, const std::string &name) {
  XmlDocument doc;
  if (doc.loadFile(folder + name + ".xml"))
    load(folder, doc);
}

void ChunkedImage::load(const std::string &folder, const XmlDocument &doc) {
  XmlElement root = doc.getRootElement();
  if (!root.isValid())
    return;
  // A missing size attribute leaves the member as it was.
  root.getIntAttribute("width", &width_);
  root.getIntAttribute("height", &height_);
  for (XmlElement file = root.nextChildNamed("file"); file.isValid(); file = root.nextChildNamed("file")) {
    std::string name;
    // The getters return true for a missing attribute, so a file element without a name is
    // skipped.
    if (file.getStringAttribute("name", &name))
      continue;
    auto image = std::make_unique<ImageMap>(folder, name);
    image->setMipmaps(false);
    std::vector<Position> positions;
    for (XmlElement chunk = file.nextChildNamed("chunk"); chunk.isValid(); chunk = file.nextChildNamed("chunk")) {
      int v[6] = {0, 0, 0, 0, 0, 0};
      const char *names[6] = {"srcX1", "srcY1", "srcX2", "srcY2", "dstX", "dstY"};
      bool missing = false;
      // Stops at the first unusable coordinate. The chunk is then dropped before either its cell
      // or its position is added, which keeps the two indices in step.
      for (int i = 0; i < 6 && !missing; ++i)
        missing = chunk.getIntAttribute(names[i], &v[i]);
      if (missing)
        continue;
      image->addCell(v[0], v[1], v[2], v[3]);
      // Kept within the range of cell values, so that adding a screen
      // position cannot overflow.
      positions.push_back({std::clamp(v[4], -ImageMapCell::kLimit, ImageMapCell::kLimit),
                           std::clamp(v[5], -ImageMapCell::kLimit, ImageMapCell::kLimit)});
    }
    images_.push_back(std::move(image));
    positions_.push_back(std::move(positions));
  }
  // Every chunk file decodes on the worker pool while the ones before it
  // are made into textures.
  for (const auto &image : images_)
    image->prefetch();
  for (const auto &image : images_)
    image->load();
}

// Changes nothing in this object; it only walks the description for file names and asks ImageMap
// to start on each.
void ChunkedImage::prefetch(const std::string &folder, const std::string &name) {
  std::string text;
  PlainXmlTree tree;
  // Only the quick reader, which never logs; load reads anything else.
  if (!XmlDocument::readFileText(folder + name + ".xml", &text) || !tree.read(std::move(text)))
    return;
  PlainXmlElement root = tree.getRootElement();
  if (!root.isValid())
    return;
  for (PlainXmlElement file = root.nextChildNamed("file"); file.isValid(); file = root.nextChildNamed("file")) {
    std::string fileName;
    if (!file.getStringAttribute("name", &fileName))
      ImageMap::prefetch(folder, fileName);
  }
}

void ChunkedImage::loadSingleImage(const std::string &folder, const std::string &name) {
  auto image = std::make_unique<ImageMap>(folder, name);
  image->setMipmaps(false);
  // The order matters: the size comes from the loaded texture, and the picture takes its own size
  // from the image after that.
  image->load();
  image->updateSizeFromTexture();
  width_ = image->getWidth();
  height_ = image->getHeight();
  image->addFullImageCell();
  images_.push_back(std::move(image));
  positions_.push_back({{0, 0}});
}

// Only stored here; forEachChunk hands it to each image at the next draw.
void ChunkedImage::setColour(float r, float g, float b, float a) {
  colour_[0] = r;
  colour_[1] = g;
  colour_[2] = b;
  colour_[3] = a;
}

void ChunkedImage::forEachChunk(const std::function<void(ImageMap &, const Position &)> &drawChunk) {
  for (size_t i = 0; i < images_.size(); ++i) {
    ImageMap &image = *images_[i];
    image.setColour(colour_[0], colour_[1], colour_[2], colour_[3]);
    const std::vector<Position> &positions = positions_[i];
    for (size_t j = 0; j < positions.size(); ++j) {
      // The cell is selected before the callback runs, because drawScaled's callback asks the
      // image for the current cell's size.
      image.setCurrentCell(static_cast<int>(j));
      drawChunk(image, positions[j]);
    }
  }
}

void ChunkedImage::draw(int x, int y, float alpha) {
  forEachChunk([&](ImageMap &image, const Position &at) {
    image.drawCell(x + at.x, y + at.y, 0, 1, alpha, false, false);
  });
}

void ChunkedImage::drawScaled(int x, int y, int w, int h, float alpha) {
  // A description without a size gives nothing to scale against.
  if (width_ <= 0 || height_ <= 0)
    return;
  // For an 800 wide picture drawn 400 wide at x 10, sx is 0.5: a chunk at 100 with a 200 wide cell
  // spans 60 to 160, and its neighbour at 300 starts at 160 too. Rounding to whole pixels here
  // could open gaps between chunks.
  double sx = static_cast<double>(w) / width_, sy = static_cast<double>(h) / height_;
  forEachChunk([&](ImageMap &image, const Position &at) {
    double x1 = at.x * sx + x, y1 = at.y * sy + y;
    double x2 = x1 + image.getCellWidth() * sx, y2 = y1 + image.getCellHeight() * sy;
    image.drawCellStretched(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                            static_cast<float>(y2), 0, alpha, false, false);
  });
}
