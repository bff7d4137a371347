#pragma once
// A scrolled list of text rows laid out in columns, with one selected row,
// chosen by a click or the up and down arrow keys. Rows are one font line
// high and the list scrolls by whole rows; a row only partly in view is not
// drawn. Selection changes are reported to the listener.
#include <string>
#include <vector>

#include "gui/widgets/Scrollable.h"

namespace HGUI {

class ListBox : public Scrollable {
public:
  enum ColumnAlignment { ColumnLeft = 0, ColumnRight = 1, ColumnCentred = 4 };

  ListBox();
  ~ListBox() override;

  // Content from the rows, the scrollable's update, then a pending reveal
  // with the fresh view size.
  void update() override;
  void draw() override;
  void mouseDown(int x, int y, int button) override;
  void handleEvent(GuiEvent *event) override;
  void setScrollX(int x) override;
  // To the nearest row boundary.
  void setScrollY(int y) override;

  // Cells of a row between leftX and rightX (window pixels, rightX cut at
  // the view's width), aligned left, right or centred.
  void addColumn(int leftX, int rightX, int alignment);
  // A row whose only cell is the text.
  void addRow(const std::string &text);
  void clearRows();
  // A valid index selects and scrolls that row into view; an invalid one
  // deselects unless keep selection is set.
  void setSelectedIndex(int index);
  int getSelectedIndex() const { return selected_; }
  void setListener(Listener *listener) { listener_ = listener; }
  void setKeepSelection(bool keep) { keepSelection_ = keep; }
  void setKeyboardNavigation(bool on) { keyboardNavigation_ = on; }
  int getRowCount() const { return static_cast<int>(rows_.size()); }
  // The font's line height, at least 1.
  int getRowHeight() { return fontLineHeight(); }

protected:
  // Draws the cells of one row with its top-left corner at (x, y).
  virtual void drawRow(const std::vector<std::string> &row, int x, int y);

private:
  struct Column {
    int leftX, rightX, alignment;
  };
  // For a valid index: selects it quietly and scrolls it fully into view.
  void selectAndReveal(int index);

  std::vector<std::vector<std::string>> rows_;
  std::vector<Column> columns_;
  int selected_ = -1;
  bool keepSelection_ = false;
  Listener *listener_ = nullptr;
  bool keyboardNavigation_ = true;
  bool revealPending_ = false;
};

} // namespace HGUI
