#pragma once
// A progress bar drawn from picture strips: a track of left cap, tiled
// middle and right cap, and over it a fill strip of the same kind as long
// as the shown value. A fill shorter than its two caps shows a part of
// each, meeting in the middle.
#include <string>

#include "gui/widgets/ProgressBar.h"

class CellRef;

namespace HGUI {

class GraphicProgressBar : public ProgressBar {
public:
  // Cell names; a name that is not a cell leaves that piece out (a strip
  // missing a piece is not drawn). The fill starts at the offsets inside
  // the bar and is extraLength longer than the bar less the x offset.
  GraphicProgressBar(const std::string &fillLeft, const std::string &fillMiddle, const std::string &fillRight,
                     const std::string &trackLeft, const std::string &trackMiddle, const std::string &trackRight,
                     int fillOffsetX, int fillOffsetY, int extraLength);
  ~GraphicProgressBar() override;

  void draw() override;
  int getLength() override;
  virtual void setFillColour(float r, float g, float b, float a);
  virtual void setTrackColour(float r, float g, float b, float a);

private:
  struct Strip {
    CellRef *left, *middle, *right;
    float colour[4];
  };
  void drawStrip(int x1, int x2, int y, const Strip &strip);

  Strip fill_, track_;
  int fillOffsetX_, fillOffsetY_, extraLength_;
};

} // namespace HGUI
