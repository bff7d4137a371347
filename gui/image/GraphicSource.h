#pragma once
// What a decoration or sprite shows: nothing, a named image-map cell or a
// named animation.
#include <string>

class GraphicSource {
public:
  enum Kind { kNothing = 0, kCell = 1, kAnimation = 2 };

  void setCell(const std::string &name) {
    kind_ = kCell;
    cellName_ = name;
  }
  void setAnimation(const std::string &name) {
    kind_ = kAnimation;
    animationName_ = name;
  }
  int getKind() const { return kind_; }
  std::string getCellName() const { return cellName_; }
  std::string getAnimationName() const { return animationName_; }

private:
  int kind_ = kNothing;
  std::string cellName_;
  std::string animationName_;
};
