/*
 * Keeps the numbered cells of one picture and draws the current one through the engine's graphic
 * object. Cells go in by rectangle, by grid or as the full picture, and need no texture; grids are
 * laid out from the stored size, so that size has to be set first. Each draw gets its cell from
 * drawableCell; the integer draws then place and clip it in computeDrawRect, while the rotating
 * float draws meet in drawAroundXY. load() forgets the current cell and the clip, and colour and
 * blend mode live in the texture, so a caller sets all of these after loading.
 */
#include "gui/image/ImageMap.h"

#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "gui/util/FileUtils.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"

#include <algorithm>
#include <limits>

namespace {

// More cells than any real picture holds; a grid description asking for
// more is damaged and would only exhaust memory.
constexpr long long kMaxGridCells = 65536;

int clampCoordinate(int value) { return std::clamp(value, -ImageMapCell::kLimit, ImageMapCell::kLimit); }

bool fitsShort(long long value) {
  return value >= std::numeric_limits<short>::min() && value <= std::numeric_limits<short>::max();
}

void debugLog(const std::string &text) { DebugFile::getInstance()->write(text); }

} // namespace

// Works out once the values the draws and callers reuse. A rectangle (10, 20)-(30, 50) at crop (4,
// 6) in a 33 x 40 frame gets width 20, height 30, halves 16 and 20, offset (-12, -14) and centre
// shift (2.5, -1).
ImageMapCell::ImageMapCell(int x1_, int y1_, int x2_, int y2_, int cropX, int cropY, int origW, int origH)
    : x1(clampCoordinate(x1_)), y1(clampCoordinate(y1_)), x2(clampCoordinate(x2_)), y2(clampCoordinate(y2_)),
      cropOffsetX(clampCoordinate(cropX)), cropOffsetY(clampCoordinate(cropY)), origWidth(clampCoordinate(origW)),
      origHeight(clampCoordinate(origH)) {
  halfWidth = origWidth / 2;
  halfHeight = origHeight / 2;
  offsetX = static_cast<float>(cropOffsetX - halfWidth);
  offsetY = static_cast<float>(cropOffsetY - halfHeight);
  // Uses the exact half of the frame, unlike halfWidth: for a 33-wide frame 16.5 here against 16
  // there, so the two differ by half a pixel on odd sizes.
  centreShiftX = static_cast<float>((x1 - x2) * 0.5 - cropOffsetX + origWidth * 0.5);
  centreShiftY = static_cast<float>((y1 - y2) * 0.5 - cropOffsetY + origHeight * 0.5);
  width = x2 - x1;
  height = y2 - y1;
}

namespace {
// Read when a map is constructed and in setMipmaps; changing it later leaves the maps that already
// exist as they are.
bool g_mipmapsAllowed = true;
} // namespace

void ImageMap::setMipmapsAllowed(bool on) { g_mipmapsAllowed = on; }
bool ImageMap::mipmapsAllowed() { return g_mipmapsAllowed; }

ImageMap::ImageMap(const std::string &name) : name_(name), mipmaps_(mipmapsAllowed()) {}

ImageMap::ImageMap(const std::string &folder, const std::string &name)
    : name_(name), hasFolder_(true), folder_(folder), mipmaps_(mipmapsAllowed()) {}

ImageMap::~ImageMap() {
  debugLog("Delete ImageMap: " + name_);
  unload();
}

void ImageMap::addCell(int x1, int y1, int x2, int y2, int cropOffsetX, int cropOffsetY, int origWidth,
                       int origHeight) {
  // The clamp first, so that the differences below cannot overflow.
  x1 = clampCoordinate(x1), y1 = clampCoordinate(y1), x2 = clampCoordinate(x2), y2 = clampCoordinate(y2);
  // Comes after the clamp, so the default is the clamped rectangle's size: x from 10 to 30 with
  // origWidth -1 gives a frame 20 wide.
  if (origWidth <= 0)
    origWidth = x2 - x1;
  if (origHeight <= 0)
    origHeight = y2 - y1;
  cells_.emplace_back(x1, y1, x2, y2, cropOffsetX, cropOffsetY, origWidth, origHeight);
}

// The size is taken once, at the call; a later load or setSize does not alter the cell. With
// neither a texture nor a stored size both values are -1, and computeDrawRect and drawAroundXY
// turn such an empty rectangle away.
void ImageMap::addFullImageCell() {
  int w = width_, h = height_;
  if (texture_) {
    w = static_cast<int>(texture_->getWidth());
    h = static_cast<int>(texture_->getHeight());
  }
  cells_.emplace_back(0, 0, w, h, 0, 0, w, h);
}

bool ImageMap::addCellGrid(int cellWidth, int cellHeight, int count) {
  return addGrid(cellWidth, cellHeight, count, 0, "cellgrid");
}

bool ImageMap::addCellGridPadded(int cellWidth, int cellHeight, int count) {
  return addGrid(cellWidth, cellHeight, count, 1, "cellgridpadded");
}

// Lays cells out from width_ and height_, not from the texture. A 100 x 50 picture with padded 16
// x 16 cells has pitch 18, so 5 columns and 2 rows; cell 6 is in column 1 of row 1 and starts at
// (19, 19). A remainder too small for a whole pitch gets no cell.
bool ImageMap::addGrid(int cellWidth, int cellHeight, int count, int border, const char *kind) {
  if (cellWidth <= 0 || cellHeight <= 0) {
    debugLog(std::string("Ignoring ") + kind + " of " + std::to_string(cellWidth) + " x " +
             std::to_string(cellHeight) + " in image map " + name_);
    return false;
  }
  // Computed in 64 bits, since a cell size near the int limit plus the border would overflow an
  // int.
  long long pitchX = static_cast<long long>(cellWidth) + 2 * border;
  long long pitchY = static_cast<long long>(cellHeight) + 2 * border;
  // An unset size is -1, which a pitch of 1 would turn into -1 columns; the lower bound makes that
  // 0.
  long long columns = std::max(0LL, width_ / pitchX);
  long long rows = std::max(0LL, height_ / pitchY);
  long long total = columns * rows;
  if (count >= 0)
    total = std::min<long long>(total, count);
  if (total > kMaxGridCells) {
    debugLog(std::string("Cutting ") + kind + " of image map " + name_ + " to " + std::to_string(kMaxGridCells) +
             " cells");
    total = kMaxGridCells;
  }
  // With no columns total is 0 and the loop is not entered, so the remainder and division by
  // columns never see zero.
  for (long long i = 0; i < total; ++i) {
    long long x1 = border + (i % columns) * pitchX;
    long long y1 = border + (i / columns) * pitchY;
    int ix = static_cast<int>(x1), iy = static_cast<int>(y1);
    addCell(ix, iy, ix + cellWidth, iy + cellHeight, 0, 0, cellWidth, cellHeight);
  }
  return true;
}

std::string ImageMap::getPicturePath() const {
  return (hasFolder_ ? folder_ : AppFolders::getInstance()->getGraphicsFolder()) + name_;
}

void ImageMap::pictureFiles(const std::string &base, std::string *picture, std::string *mask) {
  picture->clear();
  mask->clear();
  if (fileExists(base + ".png")) {
    *picture = base + ".png";
  } else if (fileExists(base + ".jpg")) {
    *picture = base + ".jpg";
    // The suffix follows the base name directly, so "hero" looks for "heromask.bmp" first; the
    // first file found in this order is taken.
    for (const char *suffix : {"mask.bmp", "mask.png", "mask.jpg"})
      if (fileExists(base + suffix)) {
        *mask = base + suffix;
        break;
      }
  }
}

void ImageMap::prefetchFiles(const std::string &base) {
  std::string picture, mask;
  pictureFiles(base, &picture, &mask);
  if (!picture.empty())
    KGraphicSDL::prefetchPicture(picture.c_str(), mask.empty() ? nullptr : mask.c_str());
}

void ImageMap::prefetch() const {
  if (!texture_)
    prefetchFiles(getPicturePath());
}

void ImageMap::prefetch(const std::string &folder, const std::string &name) { prefetchFiles(folder + name); }

// Returns early when a texture is attached, leaving the current cell and clip alone. A missing
// file leaves texture_ null, so the next call looks again; a picture that failed to decode stays
// attached and is not retried until the texture is released.
void ImageMap::load() {
  if (texture_)
    return;
  std::string picture, mask;
  pictureFiles(getPicturePath(), &picture, &mask);
  if (!picture.empty()) {
    debugLog(mask.empty() ? "Loading " + picture : "Loading " + picture + " and " + mask);
    texture_.reset(KEngine::createGraphic());
    if (texture_) {
      // The stored mipmap and wrap settings reach the texture here, so a later setMipmaps shows
      // only after the picture is released and loaded again.
      texture_->setMipmapping(mipmaps_);
      texture_->setWrapMode(wrapMode_);
      bool loaded = mask.empty() ? texture_->loadPicture(picture.c_str())
                                 : texture_->loadPictureWithMask(picture.c_str(), mask.c_str());
      if (!loaded)
        debugLog("*** ERROR ***");
      texture_->setTextureFiltering(filtering_);
    } else {
      debugLog("*** ERROR ***");
    }
  }
  // Done even when no picture was found. An index set before this call is lost, and nothing is
  // drawn until setCurrentCell is called again.
  current_ = -1;
  clipEnabled_ = false;
  clipX1_ = clipY1_ = clipX2_ = clipY2_ = 0;
}

void ImageMap::unload() {
  debugLog("Clear All Graphics: " + name_);
  debugLog("SAFE_DELETE( graphic )");
  texture_.reset();
}

// Cells, size and the needed flags stay, so load() can bring the picture back; pointers obtained
// from getTexture() end here.
void ImageMap::releaseTexture() { texture_.reset(); }

void ImageMap::updateSizeFromTexture() {
  if (!texture_)
    return;
  width_ = static_cast<int>(texture_->getWidth());
  height_ = static_cast<int>(texture_->getHeight());
}

void ImageMap::setSize(int width, int height) {
  width_ = width;
  height_ = height;
}

// setCurrentCell stores its index unchecked, so this is where a bad one is caught, including the
// -1 that means no current cell.
const ImageMapCell *ImageMap::getCell(int index) const {
  if (index < 0 || index >= getCellCount())
    return nullptr;
  return &cells_[static_cast<size_t>(index)];
}

int ImageMap::getCellWidth() const {
  const ImageMapCell *cell = getCell(current_);
  return cell ? cell->origWidth : 0;
}

int ImageMap::getCellHeight() const {
  const ImageMapCell *cell = getCell(current_);
  return cell ? cell->origHeight : 0;
}

double ImageMap::getCellWidthF() const { return getCellWidth(); }

double ImageMap::getCellHeightF() const { return getCellHeight(); }

// x2 and y2 are exclusive, as computeDrawRect compares them with the exclusive far edges of the
// destination.
void ImageMap::setClip(bool enabled, int x1, int y1, int x2, int y2) {
  clipEnabled_ = enabled;
  clipX1_ = x1;
  clipY1_ = y1;
  clipX2_ = x2;
  clipY2_ = y2;
}

// The colour is kept by the texture, not by the map: set without a texture it is dropped, and it
// does not carry over to a texture loaded later.
void ImageMap::setColour(float r, float g, float b, float a) {
  if (texture_)
    texture_->setColor(r, g, b, a);
}

void ImageMap::resetColour() {
  if (texture_)
    texture_->resetColor();
}

void ImageMap::setAdditiveBlend() {
  if (texture_)
    texture_->setBlendMode(0);
}

void ImageMap::setAlphaBlend() {
  if (texture_)
    texture_->setBlendMode(1);
}

void ImageMap::setMipmaps(bool on) {
  mipmaps_ = on && mipmapsAllowed();
}

// Turning this off leaves needed_ as it was; a following setNeeded(false) is what clears it.
void ImageMap::setAlwaysNeeded(bool on) {
  alwaysNeeded_ = on;
  if (on)
    needed_ = true;
}

const ImageMapCell *ImageMap::drawableCell() const {
  // A picture that failed to decode stays attached without pixels; the
  // engine would draw it as a plain white rectangle.
  if (hidden_ || !texture_ || !texture_->getTexture())
    return nullptr;
  return getCell(current_);
}

// Takes a 20-wide cell at crop 4 in a 32-wide frame, drawn at x = 100: it covers 104 to 124, or
// 108 to 128 when flipped, because the 8 free pixels on the frame's right side come first. The
// sums are 64-bit, since x may be any int.
bool ImageMap::computeDrawRect(const ImageMapCell &cell, int x, int y, bool flipX, bool flipY,
                               DrawRect *out) const {
  long long sx1 = cell.x1, sy1 = cell.y1, sx2 = cell.x2, sy2 = cell.y2;
  long long dx1 = static_cast<long long>(x) +
                  (flipX ? static_cast<long long>(cell.origWidth) - cell.cropOffsetX - cell.width : cell.cropOffsetX);
  long long dy1 = static_cast<long long>(y) + (flipY ? static_cast<long long>(cell.origHeight) - cell.cropOffsetY -
                                                           cell.height
                                                     : cell.cropOffsetY);
  long long dx2 = dx1 + cell.width, dy2 = dy1 + cell.height;
  if (clipEnabled_) {
    // A flipped axis shows the source's far side at the destination's near
    // side, so the source is trimmed on the opposite side there.
    long long cutLeft = std::max(0LL, clipX1_ - dx1), cutRight = std::max(0LL, dx2 - clipX2_);
    long long cutTop = std::max(0LL, clipY1_ - dy1), cutBottom = std::max(0LL, dy2 - clipY2_);
    dx1 += cutLeft;
    dy1 += cutTop;
    // With the flipped cell above, source 10 to 30 and a clip starting at 110, cutLeft is 2: the
    // destination starts at 110 and the source ends at 28. Unflipped, cutLeft is 6 and the source
    // starts at 16.
    sx1 += flipX ? cutRight : cutLeft;
    sx2 -= flipX ? cutLeft : cutRight;
    sy1 += flipY ? cutBottom : cutTop;
    sy2 -= flipY ? cutTop : cutBottom;
  }
  // Catches cells that are empty or inverted from the start as well as those the clip used up; a
  // clip wholly to one side cuts more than the width, so the source edges cross.
  if (!(sx1 < sx2 && sy1 < sy2))
    return false;
  // The engine's integer blits take 16-bit corners; anything beyond lies
  // far off screen.
  if (!fitsShort(dx1) || !fitsShort(dy1))
    return false;
  *out = {static_cast<int>(sx1), static_cast<int>(sy1), static_cast<int>(sx2), static_cast<int>(sy2), dx1, dy1};
  return true;
}

void ImageMap::drawCell(int x, int y, float angle, float zoom, float alpha, bool flipX, bool flipY) {
  const ImageMapCell *cell = drawableCell();
  DrawRect r;
  if (!cell || !computeDrawRect(*cell, x, y, flipX, flipY, &r))
    return;
  // The narrowing to short keeps the value because computeDrawRect has refused corners outside
  // that range. The clip was worked out on the unrotated, unzoomed rectangle.
  texture_->blitAlphaRectFx(r.sx1, r.sy1, r.sx2, r.sy2, static_cast<short>(r.dx1), static_cast<short>(r.dy1), angle,
                            zoom, alpha, flipX, flipY, 0, 0);
}

void ImageMap::drawCellPlain(int x, int y, bool flipX, bool flipY) {
  const ImageMapCell *cell = drawableCell();
  DrawRect r;
  if (!cell || !computeDrawRect(*cell, x, y, flipX, flipY, &r))
    return;
  texture_->blitAlphaRect(r.sx1, r.sy1, r.sx2, r.sy2, static_cast<short>(r.dx1), static_cast<short>(r.dy1), flipX,
                          flipY);
}

// Finds the vector (vx, vy) from the drawn part's top-left corner to the pivot, puts that corner
// at (x, y) minus the vector, and gives the engine the pivot relative to the part's centre. For a
// 20-wide cell at crop 4 in a 32-wide frame with pivot 16 and x = 100, vx is 12: the left edge is
// at 88 and the pivot 2 right of the centre. Flipped, mx is 4 and vx 8, so the edge moves to 92
// and the pivot to -2.
void ImageMap::drawAroundXY(float x, float y, float pivotX, float pivotY, float angle, float zoomX, float zoomY,
                            float alpha, bool flipX, bool flipY, float insetLeft, float insetTop, float insetRight,
                            float insetBottom) {
  const ImageMapCell *cell = drawableCell();
  if (!cell)
    return;
  double sx1 = cell->x1 + static_cast<double>(insetLeft), sy1 = cell->y1 + static_cast<double>(insetTop);
  double sx2 = cell->x2 - static_cast<double>(insetRight), sy2 = cell->y2 - static_cast<double>(insetBottom);
  if (!(sx1 < sx2 && sy1 < sy2))
    return;
  // A flip mirrors the rectangle's place within the frame (2 x halfWidth is
  // the frame width rounded down to even).
  double mx = flipX ? 2 * cell->halfWidth - 2.0 * cell->cropOffsetX - cell->width : 0;
  double my = flipY ? 2 * cell->halfHeight - 2.0 * cell->cropOffsetY - cell->height : 0;
  // When flipped, the source's right side is shown on the left, so the right inset is the one that
  // moves the near edge: an unflipped left inset of 5 turns vx from 12 into 7.
  double vx = pivotX - cell->cropOffsetX - (flipX ? insetRight : insetLeft) - mx;
  double vy = pivotY - cell->cropOffsetY - (flipY ? insetBottom : insetTop) - my;
  texture_->blitAlphaRectFxScaledF(static_cast<float>(sx1), static_cast<float>(sy1), static_cast<float>(sx2),
                                   static_cast<float>(sy2), static_cast<float>(x - vx), static_cast<float>(y - vy),
                                   angle, zoomX, zoomY, alpha, flipX, flipY,
                                   static_cast<float>(vx - (sx2 - sx1) * 0.5),
                                   static_cast<float>(vy - (sy2 - sy1) * 0.5));
}

void ImageMap::drawCellCentred(float x, float y, float angle, float zoom, float alpha, bool flipX, bool flipY) {
  drawCellCentredXY(x, y, angle, zoom, zoom, alpha, flipX, flipY);
}

void ImageMap::drawCellCentredXY(float x, float y, float angle, float zoomX, float zoomY, float alpha, bool flipX,
                                 bool flipY) {
  const ImageMapCell *cell = drawableCell();
  if (!cell)
    return;
  // The pivot is the rounded-down half, so a 33-wide frame turns about 16.
  drawAroundXY(x, y, static_cast<float>(cell->halfWidth), static_cast<float>(cell->halfHeight), angle, zoomX, zoomY,
               alpha, flipX, flipY);
}

void ImageMap::drawCellAround(float x, float y, float pivotX, float pivotY, float angle, float zoom, float alpha,
                              bool flipX, bool flipY) {
  drawAroundXY(x, y, pivotX, pivotY, angle, zoom, zoom, alpha, flipX, flipY);
}

// The pivot is the frame's corner, not the trimmed rectangle's, so crop offsets still shift the
// pixels and a flip mirrors them within the frame.
void ImageMap::drawCellFromCorner(float x, float y, float angle, float zoom, float alpha, bool flipX, bool flipY) {
  drawAroundXY(x, y, 0, 0, angle, zoom, zoom, alpha, flipX, flipY);
}

void ImageMap::drawCellAroundClipped(float x, float y, float pivotX, float pivotY, float angle, float zoom,
                                     float alpha, bool flipX, bool flipY, float insetLeft, float insetTop,
                                     float insetRight, float insetBottom) {
  drawAroundXY(x, y, pivotX, pivotY, angle, zoom, zoom, alpha, flipX, flipY, insetLeft, insetTop, insetRight,
               insetBottom);
}

// Goes to the engine without computeDrawRect, so the clip has no effect, and a 20 x 30 rectangle
// trimmed from a 33 x 40 frame fills the whole destination.
void ImageMap::drawCellStretched(float x1, float y1, float x2, float y2, float angle, float alpha, bool flipX,
                                 bool flipY) {
  const ImageMapCell *cell = drawableCell();
  if (!cell)
    return;
  texture_->stretchAlphaRect(cell->x1, cell->y1, cell->x2, cell->y2, x1, y1, x2, y2, alpha, angle, flipX, flipY, 0,
                             0);
}
