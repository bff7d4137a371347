#pragma once
// One part of a level: a playing field with its own properties, its own
// element engine holding its layers, its goo start points and its named
// paths. Stored as two files in the levels folder named after the part:
// "<name>.xml" (properties, layers and goo start points) and "<name>.bin"
// (walls, paths, entities and decorations of every layer). The multi-level
// creates each part, gives it its engine and loads it; the game window then
// reads its properties while the part is played.
#include "gui/data/Colour.h"
#include "world/engine/ElementEngine.h"
#include "world/layer/LayerLevel.h"
#include "gui/util/Point.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class ElementGooStart;
class PathList;
class ViewCamera;
class ViewTransform;
class XmlElement;

class Level : public LayerLevel {
public:
  Level();
  ~Level() override;
  Level(const Level &) = delete;
  Level &operator=(const Level &) = delete;

  // The XML file, then the binary file when there is one, then every element
  // is prepared and told it joined the world. rawLoad is the multi-level's
  // raw-load flag (false in play).
  void load(const std::string &name, bool rawLoad);
  // A missing or broken file changes nothing.
  void readXml(const std::string &path);
  // The root element of a part file.
  void readXml(XmlElement &root);
  // The head and every layer's groups; stops where the file does. A file
  // holding more entities than a part may, or more entity and decoration
  // records than the record budget, is refused: one log line, and the part
  // is marked refused.
  void readBinary(BinaryFile &file);
  // Entity and decoration records the part may hold (set before load; the
  // whole level's share by default), and those its file held.
  void setRecordBudget(int records) { recordBudget = records; }
  int getRecordCount() const { return recordCount; }
  // Whether the part's files hold more than any level of ours needs; its
  // level must not be played.
  bool isRefused() const { return refused; }

  // Where load looks for the part's files; empty (the default) means the
  // game's levels folder.
  void setLevelsFolder(const std::string &folder) { levelsFolder = folder; }
  std::string getLevelsFolder() const;

  void setElementEngine(std::unique_ptr<ElementEngine> engine);
  ElementEngine *getElementEngine() const { return engine.get(); }
  PathList &getPaths() const { return *paths; }
  const std::vector<boost::shared_ptr<ElementGooStart>> &getGooStarts() const {
    return gooStarts;
  }

  // LayerLevel.
  ElementPtr newGooStart() override;
  // Only goo start points are listed.
  void addGooStart(const ElementPtr &start) override;
  void addPath(const ElementPtr &path) override;
  double getPartSize() const override;

  void setName(const std::string &text) { name = text; }
  const std::string &getName() const { return name; }
  // Kept only when above 1e-19 (and finite).
  void setMetersPerPixel(double value);
  double getMetersPerPixel() const { return metersPerPixel; }
  void setPartPosition(const Point &p);
  Point getPartPosition() const { return partPosition; }
  void setTriggerArea(double area);
  double getTriggerArea() const { return triggerArea; }
  void setTriggerSpecial(int count) { triggerSpecial = count; }
  int getTriggerSpecial() const { return triggerSpecial; }
  void setGooToStart(bool on) { gooToStart = on; }
  bool isGooToStart() const { return gooToStart; }
  void setBackgroundColour(const Colour &colour) { backgroundColour = colour; }
  const Colour &getBackgroundColour() const { return backgroundColour; }
  // Flags of the game window's part-name tables.
  void setSpecialListFlags(bool inList, bool single);
  bool isInSpecialList() const { return inSpecialList; }
  bool isSpecialSingle() const { return specialSingle; }

  double getEdgeLeft() const { return edgeLeft; }
  double getEdgeTop() const { return edgeTop; }
  double getEdgeRight() const { return edgeRight; }
  double getEdgeBottom() const { return edgeBottom; }
  double getGrowthRate() const { return growthRate; }
  double getWaterLevel() const { return waterLevel; }
  bool isSideScroll() const { return sideScroll; }
  bool isMaskDrawn() const { return maskDrawn; }
  // Whether the game window checks for nothing smaller being left; set for
  // every new part.
  bool isNothingSmallerCheck() const { return nothingSmallerCheck; }
  void setNothingSmallerCheck(bool on) { nothingSmallerCheck = on; }
  // A count of special entities the game keeps with the part; 0 when new.
  void setSpecialCount(int count) { specialCount = count; }
  int getSpecialCount() const { return specialCount; }

  // The engine operations of the same names; nothing without an engine.
  void resetEntities();
  void setNeededImages();
  void releaseNeededImages();
  void setNeededSounds();

  // Darkens the screen outside the playable rectangle on screens with
  // safe-area insets. With onlyIfDrawnBefore, draws only when the last
  // unrestricted call drew something, and leaves that record alone.
  void drawOutOfBoundsMask(const ViewCamera &camera, bool onlyIfDrawnBefore);
  // Outlines the playable rectangle.
  void drawBoundsDebug(const ViewTransform &view) const;

private:
  std::string name;
  std::string levelsFolder;
  std::unique_ptr<ElementEngine> engine;
  std::unique_ptr<PathList> paths;
  std::vector<boost::shared_ptr<ElementGooStart>> gooStarts;
  double edgeLeft = -2000.0;
  double edgeTop = -2000.0;
  double edgeRight = 2000.0;
  double edgeBottom = 2000.0;
  double growthRate = 0.1;
  double waterLevel = 0.0;
  bool sideScroll = false;
  double metersPerPixel = 1.0;
  Point partPosition;
  double triggerArea = 100000.0;
  int triggerSpecial = -1;
  bool gooToStart = false;
  Colour backgroundColour;
  bool maskDrawn = false;
  bool nothingSmallerCheck = true;
  int specialCount = 0;
  bool inSpecialList = false;
  bool specialSingle = false;
  bool refused = false;
  int recordBudget = Layer::kMaxRecordsPerLevel;
  int recordCount = 0;
};
