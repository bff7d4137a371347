#pragma once
// One picture file cut into numbered cells. A cell may be trimmed: it
// remembers where its rectangle sat inside the larger full frame, and every
// draw places the trimmed pixels as if the whole frame were drawn. Sizes
// reported to callers are always full-frame sizes.
//
// The current cell, clip and colour belong to the map, not to a caller:
// set them right before each draw.
#include <deque>
#include <memory>
#include <string>
#include <vector>

class KGraphicSDL;

class ImageMapCell {
public:
  // Every value is kept within +-kLimit so that no sum of them overflows.
  static constexpr int kLimit = 1 << 24;

  ImageMapCell(int x1, int y1, int x2, int y2, int cropOffsetX, int cropOffsetY, int origWidth, int origHeight);

  // Rectangle in the picture (x2, y2 exclusive).
  int x1, y1, x2, y2;
  // Top-left corner of the rectangle inside the full frame.
  int cropOffsetX, cropOffsetY;
  // Size of the untrimmed frame.
  int origWidth, origHeight;
  // origWidth / 2 and origHeight / 2 in integer division.
  double halfWidth, halfHeight;
  // The rectangle's top-left corner relative to the frame's centre.
  float offsetX, offsetY;
  // From the centre of the trimmed rectangle to the centre of the frame.
  float centreShiftX, centreShiftY;
  int width, height;
};

class ImageMap {
public:
  // A map of imagemaps.xml: the picture is the graphics folder + name.
  explicit ImageMap(const std::string &name);
  // The picture is folder + name (folder is a full path ending in '/').
  ImageMap(const std::string &folder, const std::string &name);
  ~ImageMap();
  ImageMap(const ImageMap &) = delete;
  ImageMap &operator=(const ImageMap &) = delete;

  // origWidth or origHeight <= 0 means the rectangle's own size.
  void addCell(int x1, int y1, int x2, int y2, int cropOffsetX = 0, int cropOffsetY = 0, int origWidth = -1,
               int origHeight = -1);
  // One cell covering the whole picture (the texture's size, else the
  // stored size).
  void addFullImageCell();
  // Cells of w x h row by row from the top, at most count of them (a
  // negative count is no limit). A cell size that is not positive adds
  // nothing and writes one debug-log line; false then.
  bool addCellGrid(int cellWidth, int cellHeight, int count);
  // The same with a 1-pixel border around every cell (pitch w + 2, h + 2).
  bool addCellGridPadded(int cellWidth, int cellHeight, int count);

  // Loads the picture (".png", else ".jpg" with an optional mask picture)
  // unless it is loaded; resets the current cell and the clip.
  void load();
  // Starts decoding on the worker pool the files load() will read, unless
  // the picture is loaded; load() then only waits for them.
  void prefetch() const;
  // The same for the map folder + name would be, without making one.
  static void prefetch(const std::string &folder, const std::string &name);
  // Frees the picture, logging it.
  void unload();
  // Frees the picture quietly.
  void releaseTexture();
  bool isLoaded() const { return texture_ != nullptr; }
  KGraphicSDL *getTexture() const { return texture_.get(); }
  // The base path of the picture, without extension.
  std::string getPicturePath() const;

  void updateSizeFromTexture();
  void setSize(int width, int height);
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  const std::string &getName() const { return name_; }

  int getCellCount() const { return static_cast<int>(cells_.size()); }
  // Null outside the cell list.
  const ImageMapCell *getCell(int index) const;
  void setCurrentCell(int index) { current_ = index; }
  int getCurrentCell() const { return current_; }
  // Full-frame size of the current cell; 0 without one.
  int getCellWidth() const;
  int getCellHeight() const;
  double getCellWidthF() const;
  double getCellHeightF() const;

  // In screen pixels; used by drawCell and drawCellPlain only.
  void setClip(bool enabled, int x1, int y1, int x2, int y2);

  void setColour(float r, float g, float b, float a);
  void resetColour();
  void setAdditiveBlend();
  void setAlphaBlend();

  // Never on while mipmaps are off for the whole game.
  void setMipmaps(bool on);
  // Whether any picture may be mipmapped; the shell turns this off for
  // "-nomipmaps" before anything loads.
  static void setMipmapsAllowed(bool on);
  static bool mipmapsAllowed();
  bool getMipmaps() const { return mipmaps_; }
  void setHidden(bool on) { hidden_ = on; }
  bool isHidden() const { return hidden_; }

  // An always-needed map is needed whatever setNeeded says.
  void setAlwaysNeeded(bool on);
  void setNeeded(bool on) { needed_ = alwaysNeeded_ || on; }
  bool isNeeded() const { return needed_; }
  bool isAlwaysNeeded() const { return alwaysNeeded_; }

  // Drawing of the current cell. Every draw does nothing while the map is
  // hidden, has no picture or has no valid current cell. alpha multiplies
  // the colour's alpha.

  // (x, y) is the frame's top-left corner; rotation about the centre of the
  // drawn rectangle. Honours the clip.
  void drawCell(int x, int y, float angle, float zoom, float alpha, bool flipX, bool flipY);
  // No rotation, zoom or alpha. Honours the clip.
  void drawCellPlain(int x, int y, bool flipX, bool flipY);
  // The frame's centre lands on (x, y).
  void drawCellCentred(float x, float y, float angle, float zoom, float alpha, bool flipX, bool flipY);
  void drawCellCentredXY(float x, float y, float angle, float zoomX, float zoomY, float alpha, bool flipX,
                         bool flipY);
  // The frame's point (pivotX, pivotY) lands on (x, y); rotation and zoom
  // act about it.
  void drawCellAround(float x, float y, float pivotX, float pivotY, float angle, float zoom, float alpha,
                      bool flipX, bool flipY);
  // The frame's top-left corner lands on (x, y).
  void drawCellFromCorner(float x, float y, float angle, float zoom, float alpha, bool flipX, bool flipY);
  // Only what is left of the cell rectangle after removing the insets,
  // placed where that part lies when the whole cell is drawn by
  // drawCellAround.
  void drawCellAroundClipped(float x, float y, float pivotX, float pivotY, float angle, float zoom, float alpha,
                             bool flipX, bool flipY, float insetLeft, float insetTop, float insetRight,
                             float insetBottom);
  // The cell rectangle (crop offsets ignored) stretched onto the
  // destination; angle has no effect.
  void drawCellStretched(float x1, float y1, float x2, float y2, float angle, float alpha, bool flipX, bool flipY);

private:
  struct DrawRect {
    int sx1, sy1, sx2, sy2;
    long long dx1, dy1;
  };
  // The current cell when it can be drawn, else null.
  const ImageMapCell *drawableCell() const;
  // Source and destination of the current cell drawn with its frame's
  // corner at (x, y), after the clip; false when nothing is left.
  bool computeDrawRect(const ImageMapCell &cell, int x, int y, bool flipX, bool flipY, DrawRect *out) const;
  // Every draw that rotates: the frame's point (pivotX, pivotY) at (x, y),
  // of the cell rectangle less the insets.
  void drawAroundXY(float x, float y, float pivotX, float pivotY, float angle, float zoomX, float zoomY,
                    float alpha, bool flipX, bool flipY, float insetLeft = 0, float insetTop = 0,
                    float insetRight = 0, float insetBottom = 0);
  bool addGrid(int cellWidth, int cellHeight, int count, int border, const char *kind);
  // The picture file load() reads for the base path and its mask, if any;
  // the picture is empty when there is none.
  static void pictureFiles(const std::string &base, std::string *picture, std::string *mask);
  static void prefetchFiles(const std::string &base);

  std::string name_;
  bool hasFolder_ = false;
  std::string folder_;
  std::unique_ptr<KGraphicSDL> texture_;
  bool mipmaps_;
  bool filtering_ = true;
  int wrapMode_ = 0;
  bool hidden_ = false;
  int width_ = -1, height_ = -1;
  bool alwaysNeeded_ = false;
  bool needed_ = false;
  int current_ = -1;
  // A deque: cells stay where they are as more come, without an allocation
  // for each.
  std::deque<ImageMapCell> cells_;
  bool clipEnabled_ = false;
  int clipX1_ = 0, clipY1_ = 0, clipX2_ = 0, clipY2_ = 0;
};
