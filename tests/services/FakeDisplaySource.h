#pragma once
// A screen with a fixed desktop size and a fixed list of reported modes,
// installed as the display source while it lives. The display list is
// rebuilt from it on its next use.
#include "services/display/DisplayModes.h"
#include "services/display/DisplaySource.h"

#include <utility>
#include <vector>

class FakeDisplaySource : public DisplaySource {
public:
  FakeDisplaySource(int desktopWidth, int desktopHeight, std::vector<KDisplayMode> modes = {})
      : width_(desktopWidth), height_(desktopHeight), modes_(std::move(modes)) {
    DisplayModes::destroyInstance();
    DisplaySource::install(this);
  }
  ~FakeDisplaySource() override {
    DisplayModes::destroyInstance();
    DisplaySource::install(nullptr);
  }
  FakeDisplaySource(const FakeDisplaySource &) = delete;
  FakeDisplaySource &operator=(const FakeDisplaySource &) = delete;

  int getDesktopWidth() override { return width_; }
  int getDesktopHeight() override { return height_; }
  bool fitsDesktop(int width, int height) override { return width_ >= width && height_ >= height + 30; }
  std::vector<KDisplayMode> enumerateDisplayModes() override { return modes_; }

private:
  int width_;
  int height_;
  std::vector<KDisplayMode> modes_;
};
