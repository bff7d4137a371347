#pragma once
// A large picture drawn from pieces: a list of image maps of its own, each
// cut into chunks, with the place of every chunk inside the whole picture.
// The pieces come from a small XML description next to the pictures, or
// from one ordinary picture.
#include "gui/image/ImageMap.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class XmlDocument;

class ChunkedImage {
public:
  ChunkedImage() = default;
  ~ChunkedImage() { clear(); }
  ChunkedImage(const ChunkedImage &) = delete;
  ChunkedImage &operator=(const ChunkedImage &) = delete;

  // Deletes every image; the object can be loaded again.
  void clear();
  // Reads the description folder + name + ".xml" (folder ends in '/') and
  // loads the pictures it lists from the same folder.
  void load(const std::string &folder, const std::string &name);
  // The same from a parsed description.
  void load(const std::string &folder, const XmlDocument &doc);
  // Starts decoding on the worker pool the pictures the description
  // folder + name + ".xml" lists, so a later load finds them decoded.
  // Quiet: a description it cannot read leaves everything to load.
  static void prefetch(const std::string &folder, const std::string &name);
  // One picture as one chunk at (0, 0); its size is the picture's.
  void loadSingleImage(const std::string &folder, const std::string &name);
  bool isLoaded() const { return !images_.empty(); }

  // Every chunk at its place, the picture's corner at (x, y).
  void draw(int x, int y, float alpha);
  // The whole picture stretched onto w x h pixels at (x, y).
  void drawScaled(int x, int y, int w, int h, float alpha);

  void setColour(float r, float g, float b, float a);
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  size_t getImageCount() const { return images_.size(); }
  ImageMap *getImage(size_t i) const { return i < images_.size() ? images_[i].get() : nullptr; }
  struct Position {
    int x, y;
  };
  // Places of the chunks of image i.
  const std::vector<Position> &getPositions(size_t i) const { return positions_.at(i); }

private:
  // Sets the colour on each image and makes each chunk's cell current
  // before handing it on.
  void forEachChunk(const std::function<void(ImageMap &, const Position &)> &drawChunk);

  int width_ = 0, height_ = 0;
  std::vector<std::unique_ptr<ImageMap>> images_;
  std::vector<std::vector<Position>> positions_;
  float colour_[4] = {1, 1, 1, 1};
};
