#pragma once
// One comic page: a picture with captions, white blocks drawn over it and
// mouse-over regions, all in pixels from the picture's top-left corner.
#include <memory>
#include <string>
#include <vector>

#include "screens/text/TextLine.h"
#include "screens/text/WhiteBlock.h"

class ChunkedImage;

struct ComicText {
  std::unique_ptr<TextLine> line;
  int left = 0, top = 0, right = 0, bottom = 0;
};

class TextBubble;

struct ComicMouseOver {
  std::string text;
  // Right and bottom are exclusive.
  int left = 0, top = 0, right = 0, bottom = 0;
  int bubbleX = 0, bubbleY = 0;
};

class Comic {
public:
  Comic();
  ~Comic();
  Comic(const Comic &) = delete;
  Comic &operator=(const Comic &) = delete;

  // The picture from its description "<name>.xml" in the graphics folder.
  void loadChunked(const std::string &name);
  // The picture from the single image of that name in the graphics folder.
  void loadSingleImage(const std::string &name);
  // Places the comic window's arrow button for this comic.
  void show();
  // Tests the regions from the last added to the first; none while the
  // mouse is over a child of the comic window.
  void updateMouseOver(int x, int y, bool overChild);
  // bubble: shows the current mouse-over region's text; may be null.
  void draw(int x, int y, TextBubble *bubble, double alpha);

  // What one page holds at most of each; our pages hold four of each. Each
  // caption is laid out and drawn every frame the page shows.
  static constexpr int kMostTexts = 32;
  static constexpr int kMostWhiteBlocks = 32;
  static constexpr int kMostMouseOvers = 32;

  // Text boxes grow by 1.28 on a large tablet screen and shrink by a pixel
  // on each side. Each add answers false, adding nothing, on a full page.
  bool addText(const std::string &text, int left, int top, int right, int bottom);
  // White blocks grow by 1.28 on a tablet, whatever its screen.
  bool addWhiteBlock(int left, int top, int right, int bottom);
  bool addMouseOver(const ComicMouseOver &region);
  void setNumScrollPanels(int count) { scrollPanels_ = count; }
  void setAlternateButtonPosition() { alternateButton_ = true; }

  ChunkedImage *getPicture() const { return picture_.get(); }
  int getCurrentMouseOver() const { return currentRegion_; }
  bool hasAlternateButtonPosition() const { return alternateButton_; }
  const std::vector<std::unique_ptr<ComicText>> &getTexts() const { return texts_; }
  const std::vector<WhiteBlock> &getWhiteBlocks() const { return blocks_; }
  const std::vector<ComicMouseOver> &getMouseOvers() const { return regions_; }
  int getNumScrollPanels() const { return scrollPanels_; }

private:
  std::unique_ptr<ChunkedImage> picture_;
  int currentRegion_ = -1;
  bool alternateButton_ = false;
  std::vector<std::unique_ptr<ComicText>> texts_;
  std::vector<WhiteBlock> blocks_;
  std::vector<ComicMouseOver> regions_;
  std::vector<int> snapPoints_;
  int scrollPanels_ = -1;
};
