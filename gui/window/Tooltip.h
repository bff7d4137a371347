#pragma once
// The single hover-help box. Windows whose hover delay has passed show it
// during their update; the Manager hides it at the start of every tick and
// draws it after the window tree, so it stays up only while asked for.
#include <string>

class Font;

namespace HGUI {

class Tooltip {
public:
  Tooltip() = default;
  Tooltip(const Tooltip &) = delete;
  Tooltip &operator=(const Tooltip &) = delete;
  virtual ~Tooltip() = default;

  // (x, y): the pointer's screen position.
  virtual void show(int x, int y, const std::string &text);
  // Sizes the box to the text and keeps it on screen: below the pointer,
  // or above it near the bottom edge.
  virtual void place(int x, int y);
  virtual void hide();
  virtual void draw();

  bool isVisible() const { return visible_; }
  int getX() const { return x_; }
  int getY() const { return y_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  const std::string &getText() const { return text_; }
  // Font table entry 3 unless set; looked up on first use.
  Font *getFont();
  void setFont(Font *font);

private:
  bool visible_ = false;
  int x_ = 0;
  int y_ = 0;
  std::string text_ = "None";
  int marginX_ = 3;
  int marginY_ = 1;
  int width_ = 0;
  int height_ = 0;
  Font *font_ = nullptr;
  bool fontChosen_ = false;
};

} // namespace HGUI
