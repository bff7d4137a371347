#pragma once
// A plain white rectangle a comic draws over its picture, in the picture's
// coordinates.
class WhiteBlock {
public:
  WhiteBlock(int left, int top, int right, int bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  void draw(int x, int y, double alpha) const;

  int left, top, right, bottom;
};
