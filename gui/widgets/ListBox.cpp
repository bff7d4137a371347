/*
 * Shows rows of text in columns, scrolls them in whole rows and keeps one selected index. Mouse
 * clicks and the up and down keys both go through setSelectedIndex, which selects the row, scrolls
 * it into view and tells the listener if the index changed. update gives the Scrollable base the
 * content size and then repeats a pending reveal. draw works from the scroll position and paints
 * only whole rows.
 */
#include "gui/widgets/ListBox.h"

#include <algorithm>

#include "gui/text/Font.h"
#include "gui/window/GuiEvent.h"
#include "gui/shapes/Shapes.h"

namespace HGUI {

namespace {
constexpr int kKeyUp = 1, kKeyDown = 2;
}

ListBox::ListBox() {
  keyScrolling_ = false;
  arrowStep_ = fontLineHeight();
}

ListBox::~ListBox() = default;

void ListBox::addColumn(int leftX, int rightX, int alignment) { columns_.push_back({leftX, rightX, alignment}); }

// The row gets a single cell, shown in the first column; with no column added, drawRow shows
// nothing of it.
void ListBox::addRow(const std::string &text) { rows_.push_back({text}); }

void ListBox::clearRows() {
  rows_.clear();
  // The rows are already gone when the listener is called, so it sees an empty list.
  const int before = selected_;
  if (!keepSelection_)
    selected_ = -1;
  if (listener_ && selected_ != before)
    listener_->onSelectionChanged(this, selected_);
}

void ListBox::setSelectedIndex(int index) {
  const int before = selected_;
  if (index >= 0 && index < getRowCount()) {
    selectAndReveal(index);
    // contentHeight_ is renewed only in update, so after adding rows this first scroll may rest on
    // an old height; the next update repeats it.
    revealPending_ = true;
  } else if (!keepSelection_) {
    selected_ = -1;
  }
  if (listener_ && selected_ != before)
    listener_->onSelectionChanged(this, selected_);
}

void ListBox::selectAndReveal(int index) {
  if (index < 0 || index >= getRowCount())
    return;
  selected_ = index;
  const int rowHeight = getRowHeight();
  // Worked out in 64 bits, as row height times index can exceed an int in a long list.
  const long long top = static_cast<long long>(rowHeight) * index;
  const long long t = top - scrollY_;
  if (t < 0)
    setScrollY(static_cast<int>(top));
  else if (t + rowHeight >= viewHeight_)
    setScrollY(static_cast<int>((index - viewHeight_ / rowHeight + 1) * static_cast<long long>(rowHeight)));
}

void ListBox::setScrollX(int x) { Scrollable::setScrollX(x); }

void ListBox::setScrollY(int y) { setScrollYInSteps(y, getRowHeight()); }

void ListBox::update() {
  contentWidth_ = 0;
  // Capped at 1 << 30 so that the product fits an int. It is set before the base update, which
  // then works with the current row count.
  contentHeight_ = static_cast<int>(std::min<long long>(1 << 30, static_cast<long long>(getRowCount()) * getRowHeight()));
  Scrollable::update();
  if (revealPending_) {
    revealPending_ = false;
    selectAndReveal(selected_);
  }
}

void ListBox::mouseDown(int x, int y, int button) {
  const int lx = parentToLocalX(x), ly = parentToLocalY(y);
  // With rows of 20 and a scroll of 60, a click at local y 45 picks row 105 / 20 = 5. A click
  // below the last row gives an index out of range, which clears the selection unless
  // keepSelection_ is set.
  if (lx >= 0 && lx < viewWidth_ && ly >= 0 && ly < viewHeight_)
    setSelectedIndex((ly + scrollY_) / getRowHeight());
  Scrollable::mouseDown(x, y, button);
}

void ListBox::handleEvent(GuiEvent *event) {
  Scrollable::handleEvent(event);
  if (!keyboardNavigation_ || event->kind != GuiEvent::KeyDown)
    return;
  if (event->key == kKeyUp && selected_ > 0)
    setSelectedIndex(selected_ - 1);
  else if (event->key == kKeyDown && selected_ < getRowCount() - 1)
    setSelectedIndex(selected_ + 1);
}

void ListBox::draw() {
  Scrollable::draw();
  const int L = getScreenLeft(), T = getScreenTop();
  const double alpha = getEffectiveAlpha();
  const int rowHeight = getRowHeight();
  Font *font = getFont();
  // Only rows wholly inside the view.
  for (int i = (scrollY_ + rowHeight - 1) / rowHeight; i < getRowCount(); ++i) {
    const int t = i * rowHeight - scrollY_;
    if (t + rowHeight > viewHeight_)
      break;
    if (i == selected_) {
      Shapes::getInstance()->fillRect(nullptr, L - scrollX_, T + t, L + viewWidth_, T + t + rowHeight, 0.2, 0.2, 1.0,
                                      alpha);
      if (font)
        font->setColour(1, 1, 1, alpha);
    } else if (font) {
      font->setColour(0, 0, 0, alpha);
    }
    // drawRow sets no colour itself and relies on the one set just above.
    drawRow(rows_[i], L - scrollX_, T + t);
  }
}

void ListBox::drawRow(const std::vector<std::string> &row, int x, int y) {
  Font *font = getFont();
  if (!font)
    return;
  // Stops at the shorter of the two lists, so surplus cells are not drawn and missing ones stay
  // blank.
  for (size_t j = 0; j < columns_.size() && j < row.size(); ++j) {
    const Column &column = columns_[j];
    // A column reaching past the view is cut back to it: a right edge of 300 in a view of 250
    // aligns the text at 250.
    const int right = x + std::min(column.rightX, viewWidth_);
    switch (column.alignment) {
    case ColumnLeft:
      font->drawLeft(row[j], x + column.leftX, y);
      break;
    case ColumnRight:
      font->drawRight(row[j], right, y);
      break;
    case ColumnCentred:
      font->drawCentered(row[j], x + column.leftX, right, y);
      break;
    default:
      break;
    }
  }
}

} // namespace HGUI
