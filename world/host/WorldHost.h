#pragma once
// What the level world needs from the game above it: the view settings it
// lays cameras out with, the entity catalogue that turns the entity records
// of a level file into entities (and sizes the goo), and the per-part
// tables of the in-game screen.
//
// The game installs its implementations once at start-up (installWorldHost);
// tests install doubles. Until something is installed, or after
// resetWorldHost, every interface answers with the neutral implementation
// described at its operations.
#include <string>

#include "gui/data/Colour.h"
#include "world/element/Element.h"

class BinaryFile;
class LayerLevel;
struct LevelRecordContext;

// The sizes of the screen and of one player's view.
class ViewSettingsHost {
public:
  virtual ~ViewSettingsHost() = default;
  // One player's view in pixels (default 1024 x 768).
  virtual int viewportWidth() const { return 1024; }
  virtual int viewportHeight() const { return 768; }
  // Whether a two-view game splits the screen side by side (default yes).
  virtual bool isSplitScreenVertical() const { return true; }
  // The window's size in pixels (default 1024 x 768).
  virtual int windowWidth() const { return 1024; }
  virtual int windowHeight() const { return 768; }
  // 768 when the window is at least 1024 x 768, else 600.
  int layoutHeight() const;
};

// The entity definitions, as the level files and goo start points need them.
class EntityCatalogueHost {
public:
  virtual ~EntityCatalogueHost() = default;
  // Whether this catalogue reads entity records. The neutral one does not:
  // a level file with entity records then stops loading at the first one.
  virtual bool readsRecords() const { return false; }
  // Reads one entity record of a level binary file, the definition name
  // already read: answers a new entity copied from that definition, in the
  // given level part, or empty when no definition has that name. Either
  // way the record's bytes are consumed and the context's running values
  // advance, so the next record reads right.
  virtual ElementPtr readEntity(const std::string &definition, BinaryFile &file, int version,
                                LayerLevel *level, LevelRecordContext &context) {
    return ElementPtr();
  }
  // Whether the player's definition "goo" exists (default no); without it
  // goo starts keep width and area apart.
  virtual bool hasGooDefinition() const { return false; }
  // The goo's width for an area, and its area for a width.
  virtual double gooAreaToScale(double area) const { return 0.0; }
  virtual double gooScaleToArea(double width) const { return 0.0; }
};

// The in-game screen's tables keyed by level part name.
class PartTablesHost {
public:
  virtual ~PartTablesHost() = default;
  // The part's background colour (default grey 0.5, 0.5, 0.5, 1).
  virtual Colour levelNameToColour(const std::string &partName) const;
  // Whether the part is on the special list, and whether it is the special
  // single part (default no).
  virtual bool levelInSpecialList(const std::string &partName) const { return false; }
  virtual bool levelIsSpecialSingle(const std::string &partName) const { return false; }
};

// The screen's safe-area insets in pixels, as the Manager keeps them.
struct SafeAreaInsets {
  int left = 0;
  int bottom = 0;
  int right = 0;
  int top = 0;
};
SafeAreaInsets safeAreaInsets();

struct WorldHost {
  ViewSettingsHost *viewSettings = nullptr;
  EntityCatalogueHost *entityCatalogue = nullptr;
  PartTablesHost *partTables = nullptr;
};

// Not owned; a null entry gives that interface's neutral implementation.
void installWorldHost(const WorldHost &host);
void resetWorldHost();

ViewSettingsHost &viewSettings();
EntityCatalogueHost &entityCatalogue();
PartTablesHost &partTables();
