#pragma once
// Every eatable kind of the catalogue in pages of 6 x 3 cells, from the
// eaten totals' gallery view (the options window refreshes it before it
// opens the gallery). Only the current page's eaten kinds keep their
// pictures loaded. The pages are made when the gallery is first used, not
// with the window at start-up: the catalogue is built when first needed.
#include <vector>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

class EntityGallery;
class GalleryItem;
struct EatenCount;

namespace HGUI {
class GraphicButton;
class GraphicGroupBox;
class Label;
class TextButton;
} // namespace HGUI

// One page of cells.
class GalleryPage : public HGUI::Window {
public:
  explicit GalleryPage(EntityGallery *gallery) : gallery_(gallery) {}
  void onTransitionFinished(bool shown) override;

private:
  EntityGallery *gallery_;
};

class EntityGallery : public HGUI::FancyWindow, public HGUI::Listener {
public:
  static constexpr int kColumns = 6, kRows = 3, kPerPage = kColumns * kRows;

  EntityGallery();
  ~EntityGallery() override;

  void refresh();
  void updateTitle();

  void update() override;
  void draw() override;
  void onFocusGained() override;
  void onFocusLost() override {}
  // Gone from the screen: the kinds' pictures are freed.
  void onTransitionFinished(bool shown) override;
  void onButtonClicked(HGUI::Window *source) override;

  // The gallery view's records in the gallery's order.
  static std::vector<const EatenCount *> sortedRecords();

  int getPageCount();
  int getCurrentPage() const { return current_; }
  GalleryPage *getPage(int i);
  const std::vector<GalleryItem *> &getItems();
  HGUI::TextButton *getBackButton() const { return back_; }
  HGUI::GraphicButton *getLeftButton() const { return left_; }
  HGUI::GraphicButton *getRightButton() const { return right_; }
  HGUI::Label *getPageLabel() const { return pageLabel_; }

private:
  // The pages and their cells from the gallery view, once.
  void makePages();
  bool isBusy();
  // Marks no map needed except those of visible eaten kinds (none when
  // the gallery is hidden) and reloads.
  void loadPictures(bool visiblePage);
  void turnTo(int page, double outAngle, double inAngle);

  std::vector<GalleryPage *> pages_;
  std::vector<GalleryItem *> items_;
  int current_ = 0;
  bool pagesMade_ = false;
  HGUI::GraphicGroupBox *content_ = nullptr;
  HGUI::TextButton *back_ = nullptr;
  HGUI::GraphicButton *left_ = nullptr;
  HGUI::GraphicButton *right_ = nullptr;
  HGUI::Label *pageLabel_ = nullptr;
};
