/*
 * Lays the eaten records out as pages of cells, marks only the current page's eaten kinds as
 * needing their pictures, and turns between pages. The page list and the flat item list are filled
 * in the same pass, so item i sits on page i / kPerPage, and picture loading relies on that. The
 * pages are built by makePages on first use. During a turn the current page number changes at
 * once, and when the old page has gone its callback refreshes the label and the pictures.
 */
#include "frontend/gallery/EntityGallery.h"

#include <algorithm>
#include <climits>
#include <string>

#include "entities/eaten/EatenEntityDefs.h"
#include "frontend/gallery/GalleryItem.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMaps.h"
#include "gui/manager/Manager.h"
#include "gui/util/TextUtils.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "services/eaten/TotalEntitiesEaten.h"

namespace {

constexpr int kPageWidth = 690, kPageHeight = 400;
// Integer division: 690 / 6 gives cells 115 wide and 400 / 3 gives 133 high.
constexpr int kCellWidth = kPageWidth / EntityGallery::kColumns;
constexpr int kCellHeight = kPageHeight / EntityGallery::kRows;

// Null when the catalogue has no definition for the record's index. The pointer is borrowed, so
// the caller must not delete it.
ElementEntity *templateOf(const EatenCount *record) {
  EatenEntityDefPtr def = EatenEntityDefs::getInstance()->getEatenDef(record->eatenIndex);
  return def ? def->getEntity().get() : nullptr;
}

HGUI::GraphicButton *arrowButton(const std::string &image, int marginX, int horizontal) {
  auto *button = new HGUI::GraphicButton();
  // One image serves all four states, so a press shows only through the darker down colour.
  button->setImages(image, image, image, image);
  button->setDownColour(0.8, 0.8, 0.8, 1);
  button->setUseRelativePosition(false, false);
  button->setMargins(marginX, 10);
  button->setAlignment(horizontal, HGUI::Window::AlignBottom);
  return button;
}

} // namespace

void GalleryPage::onTransitionFinished(bool shown) {
  HGUI::Window::onTransitionFinished(shown);
  // turnTo moves current_ as soon as the turn begins, so by the time the old page has gone this
  // refresh already describes the new one.
  if (!shown)
    gallery_->refresh();
}

// The returned pointers are borrowed from the gallery view's records, and each cell keeps its own
// for life, so those records must outlive the cells.
std::vector<const EatenCount *> EntityGallery::sortedRecords() {
  // Each record's picture name is looked up once, not at every comparison.
  struct Keyed {
    const EatenCount *record;
    bool hasEntity;
    std::string imageName;
  };
  std::vector<Keyed> keyed;
  TotalEntitiesEaten *totals = TotalEntitiesEaten::getInstance();
  for (const auto &entry : totals->getGalleryView().getRecords()) {
    const ElementEntity *entity = templateOf(entry.second.get());
    keyed.push_back({entry.second.get(), entity != nullptr, entity ? entity->getGalleryImageName() : std::string()});
  }
  // Kinds without a catalogue entity go last, so the order stays a strict
  // one whatever the catalogue holds.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
    // Also covers the case where both lack an entity: neither comes before the other, and the
    // stable sort leaves them in the records' order.
    if (!a.hasEntity)
      return false;
    if (!b.hasEntity)
      return true;
    return a.imageName < b.imageName;
  });
  std::vector<const EatenCount *> records;
  records.reserve(keyed.size());
  for (const Keyed &k : keyed)
    records.push_back(k.record);
  return records;
}

EntityGallery::EntityGallery()
    : HGUI::FancyWindow(1, true, StringTable::getInstance()->getString("galleryemptytitle")) {
  setName("entitygallery");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  FrontEndWidgets::place(this, 760, 580, 0, 0, AlignCentre, AlignCentre);

  content_ = new HGUI::GraphicGroupBox(0);
  FrontEndWidgets::place(content_, 700, 390, 30, 60, AlignLeft, AlignTop);
  addChild(content_);

  back_ = FrontEndWidgets::addTextButton(this, this, "galleryback", "gallerybacktip", 170, 20, 12,
                                         AlignRight, AlignBottom);
  left_ = arrowButton("big_arrow_button_left", 236, AlignLeft);
  right_ = arrowButton("big_arrow_button_right", 228, AlignRight);
  for (HGUI::GraphicButton *arrow : {left_, right_}) {
    arrow->setListener(this);
    addChild(arrow);
  }

  pageLabel_ = new HGUI::Label();
  pageLabel_->setText("none");
  pageLabel_->setUseRelativePosition(false, false);
  pageLabel_->setMargins(200, 54);
  pageLabel_->setAlignment(AlignCentre, AlignBottom);
  pageLabel_->setInputTransparent(true);
  addChild(pageLabel_);
}

EntityGallery::~EntityGallery() {
  for (GalleryItem *item : items_)
    delete item;
  for (GalleryPage *page : pages_)
    delete page;
  delete content_;
  delete back_;
  delete left_;
  delete right_;
  delete pageLabel_;
}

void EntityGallery::makePages() {
  if (pagesMade_)
    return;
  // A flag rather than a test for empty pages, so an empty catalogue isn't sorted again at each
  // tick. Once it is set, records that turn up later get no cell.
  pagesMade_ = true;
  const std::vector<const EatenCount *> records = sortedRecords();
  const int n = static_cast<int>(records.size());
  // Rounds up: 18 records give 35 / 18 = 1 page, 19 give 36 / 18 = 2, and none give 17 / 18 = 0.
  const int pageCount = (n + kPerPage - 1) / kPerPage;
  for (int p = 0; p < pageCount; ++p) {
    auto *page = new GalleryPage(this);
    page->setFocusLock(false);
    FrontEndWidgets::place(page, kPageWidth, kPageHeight, 25, 20, AlignLeft, AlignTop);
    for (int i = p * kPerPage; i < std::min(n, (p + 1) * kPerPage); ++i) {
      // Fills row by row: record 26 has place 8 on its page, so column 2 and row 1, which puts it
      // at x 242 and y 153.
      const int c = (i % kPerPage) % kColumns, r = (i % kPerPage) / kColumns;
      auto *item = new GalleryItem(records[static_cast<size_t>(i)]);
      FrontEndWidgets::place(item, kCellWidth, kCellHeight, c * kCellWidth + 12,
                             r * kCellHeight + 20, AlignLeft, AlignTop);
      page->addChild(item);
      items_.push_back(item);
    }
    // Always on top: in front of the other children whenever it is added.
    page->setAlwaysOnTop(true);
    addChild(page);
    pages_.push_back(page);
  }
  // Page 0 matches the starting value of current_, whose page isBusy expects to find visible when
  // no turn is running.
  for (GalleryPage *page : pages_)
    page->setVisible(false);
  if (!pages_.empty())
    pages_[0]->setVisible(true);
}

int EntityGallery::getPageCount() {
  makePages();
  return static_cast<int>(pages_.size());
}

GalleryPage *EntityGallery::getPage(int i) {
  makePages();
  // An index out of range throws; a negative one turns into a huge unsigned value and throws as
  // well.
  return pages_.at(static_cast<size_t>(i));
}

const std::vector<GalleryItem *> &EntityGallery::getItems() {
  makePages();
  return items_;
}

void EntityGallery::refresh() {
  const int pageCount = getPageCount();
  pageLabel_->setText(StringTable::getInstance()->getString(
      "gallerypagenumber", std::to_string(current_ + 1), std::to_string(pageCount)));

  loadPictures(true);
}

void EntityGallery::loadPictures(bool visiblePage) {
  ImageMaps *maps = ImageMaps::getInstance();
  // The marks are wiped first, so those set in the loop are the whole of the current page's needs
  // when the reload runs.
  maps->setAllNeeded(false);
  // With n at 0 the loop has nothing to visit, and a hidden gallery marks no picture.
  const int n = visiblePage ? static_cast<int>(items_.size()) : 0;
  for (int i = current_ * kPerPage; i < std::min(n, (current_ + 1) * kPerPage); ++i) {
    GalleryItem *item = items_[static_cast<size_t>(i)];
    if (!item->isEaten())
      continue;
    if (ElementEntity *entity = item->getEntity())
      entity->setNeededImages();
  }
  maps->reloadNeeded();
}

void EntityGallery::updateTitle() {
  // The grouped-number text takes an int; two billion things is plenty.
  const int64_t total = TotalEntitiesEaten::getInstance()->getTotal();
  const int shown = total > INT_MAX ? INT_MAX : static_cast<int>(total);
  setTitle(StringTable::getInstance()->getString("gallerytitle", HGUI::intToCommaString(shown)));
}

void EntityGallery::update() {
  makePages();
  if (Manager *manager = Manager::peekInstance())
    manager->requestDefaultClearColour();
  HGUI::FancyWindow::update();
}

void EntityGallery::draw() {
  makePages();
  HGUI::FancyWindow::draw();
  content_->setVisible(true);
}

void EntityGallery::onTransitionFinished(bool shown) {
  HGUI::FancyWindow::onTransitionFinished(shown);
  if (!shown)
    loadPictures(false);
}

void EntityGallery::onFocusGained() {
  refresh();
  updateTitle();
}

// True while a page turn is running. Clicks are dropped in that time, the back button's included.
bool EntityGallery::isBusy() {
  makePages();
  if (pages_.empty())
    return false;
  // In a turn current_ already names the incoming page, which can still be hidden while the old
  // one leaves. The loop below catches transitions still running on a page.
  if (!pages_[static_cast<size_t>(current_)]->isVisible())
    return true;
  for (GalleryPage *page : pages_)
    if (page->getTransition())
      return true;
  return false;
}

// Chains two transitions, the first on the outgoing page and the second handed to the incoming
// one. The subscripts are unchecked, so page must be valid; with a single page both ends are that
// same page.
void EntityGallery::turnTo(int page, double outAngle, double inAngle) {
  HGUI::Transition *out = FrontEndWidgets::makeTransition(7, 10, outAngle, 0.35);
  out->setNext(FrontEndWidgets::makeTransition(8, 9, inAngle, 0.35));
  out->setNextTarget(pages_[static_cast<size_t>(page)]);
  // The outgoing page is found through current_, so current_ may change only after this.
  pages_[static_cast<size_t>(current_)]->setTransition(out);
  current_ = page;
}

void EntityGallery::onButtonClicked(HGUI::Window *source) {
  if (isBusy())
    return;
  const int pageCount = getPageCount();
  if (source == back_) {
    FrontEndWidgets::returnToOptions(*this);
  } else if (source == left_ && pageCount > 0) {
    // Both arrows wrap round: with 4 pages, left from page 0 goes to 3 and right from page 3 goes
    // to 0. Their angles are swapped, so the two turns run in opposite directions.
    turnTo(current_ - 1 < 0 ? pageCount - 1 : current_ - 1, 0, 180);
  } else if (source == right_ && pageCount > 0) {
    turnTo(current_ + 1 >= pageCount ? 0 : current_ + 1, 180, 0);
  }
}
