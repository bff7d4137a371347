// A dialog built from the widgets, its texts from the string table, drawn
// once and saved for a person to look at.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/MenuButton.h"
#include "gui/widgets/TextBox.h"
#include "tests/gui/WidgetTestSupport.h"
#include "gui/data/XmlDocument.h"

using namespace widgettest;

namespace {

class WidgetDialogTest : public WidgetTest {};

TEST_F(WidgetDialogTest, DialogScreenshot) {
  // Each row pairs a key with its text; the getString calls below ask for these keys.
  XmlDocument doc;
  doc.parse("<Workbook><Worksheet><Table>"
            "<Row><Cell><Data>dialogtitle</Data></Cell><Cell><Data>Settings</Data></Cell></Row>"
            "<Row><Cell><Data>volume</Data></Cell><Cell><Data>Volume</Data></Cell></Row>"
            "<Row><Cell><Data>help</Data></Cell><Cell><Data>Eat everything smaller than "
            "yourself and keep growing.</Data></Cell></Row>"
            "<Row><Cell><Data>ok</Data></Cell><Cell><Data>OK</Data></Cell></Row>"
            "</Table></Worksheet></Workbook>");
  StringTable *strings = StringTable::getInstance();
  strings->load(doc);

  clear(30, 30, 60);
  // Declared before its children, so it is destroyed after them; all of them live on the stack
  // until the last check.
  HGUI::FancyWindow dialog(1, false, "");
  dialog.setTitle(strings->getString("dialogtitle"));
  dialog.setMargins(10, 5);
  dialog.setSize(220, 170);
  root->addChild(&dialog);

  HGUI::Graphic icon;
  icon.setImage("cell_a");
  // Margins count from the dialog's corner at (10, 5), so the icon starts at (30, 47) and the
  // probe at (31, 48) below lies just inside it.
  icon.setMargins(20, 42);
  HGUI::Label volume;
  volume.setFontIndex(3);
  volume.setText(strings->getString("volume"));
  volume.setShadow(true, 1, 1);
  volume.setMargins(44, 38);
  HGUI::GraphicGroupBox box(0);
  box.setMargins(15, 62);
  box.setSize(190, 70);
  HGUI::TextBox help(4, 4);
  help.setFontIndex(4);
  // Alpha 0 keeps the text box from covering the group box behind it.
  help.setBackgroundColour(1, 1, 1, 0);
  help.setText(strings->getString("help"));
  help.setMargins(13, 13);
  help.setSize(162, 42);
  box.addChild(&help);
  HGUI::MenuButton ok;
  ok.setFontIndex(3);
  ok.setText(strings->getString("ok"));
  ok.setUpBackgroundColour(0.2f, 0.5f, 0.2f, 1.0f);
  ok.setUpBorderColour(0.0f, 0.0f, 0.0f, 1.0f);
  ok.setUpTextColour(1.0f, 1.0f, 1.0f, 1.0f);
  ok.setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignBottom);
  ok.setMargins(0, 12);
  // The list type is spelled out because pointers to different classes give the compiler no common
  // type to deduce. The help text is not in it, being a child of the box.
  for (HGUI::Window *w : std::initializer_list<HGUI::Window *>{&icon, &volume, &box, &ok})
    dialog.addChild(w);

  tick();
  tick();
  root->draw();
  Screen s(window->getRenderer(), W, H, "widget_dialog.png");
  // The table holds "Settings", so the title is expected back in capitals.
  EXPECT_EQ("SETTINGS", dialog.getTitle());
  EXPECT_PRED2(near, s.at(31, 48), kCellA);
  // One pixel of the text colour anywhere in the label's rectangle is enough, so the check does
  // not depend on glyph shapes.
  EXPECT_TRUE(ink(s, volume.getScreenLeft(), volume.getScreenTop(), volume.getScreenRight(),
                  volume.getScreenBottom(), Rgba{0xe3, 0xe5, 0xef, 255})
                  .any());
  EXPECT_TRUE(ink(s, help.getScreenLeft(), help.getScreenTop(), help.getScreenRight(), help.getScreenBottom(),
                  Rgba{140, 143, 186, 255})
                  .any());
  // x 10 is the dialog's left edge, and y 100 lies between its top at 5 and its bottom at 175. The
  // extra parentheses stop the macro from splitting the colour at its commas.
  EXPECT_PRED2(near, s.at(10, 100), (Rgba{0, 0, 0, 255})); // the frame's outline
}

} // namespace
