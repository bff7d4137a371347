#pragma once
// A table block's notation cells as read (BlockWalker applies them), and
// the reading of whole tables ahead, on a background thread, while
// start-up does other work. Reading is pure: the same cells give the same
// reading on any thread, so a build takes a table's reading from ahead
// when there is one and reads the cells itself otherwise.
#include "catalogue/blocks/CatalogueBlock.h"
#include "catalogue/blocks/Notation.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Colour;

// A cell's items and the error text of its reading (empty when none).
template <typename T> struct CellReading {
  std::vector<T> items;
  std::string error;
};

// The cells a block's form reads as notation; the others stay empty.
struct BlockReading {
  CellReading<NotationCall> sounds;
  CellReading<NotationCall> settings;
  CellReading<NotationGroup> looks;
  CellReading<NotationRule> rules;
  CellReading<NotationGroup> controllers;
  // Applied after the rules (a prop's colour, a future person's filing).
  CellReading<NotationCall> lastSettings;
  // A future person's skin colour as a call of its looks cell.
  NotationCall skin;
};

// A builder's table.
struct CatalogueTable {
  const CatalogueBlock *blocks;
  size_t count;
};

namespace BlockReader {
// The cell is read where it lies: a table's literal is not copied.
CellReading<NotationCall> readCalls(std::string_view cell);
CellReading<NotationGroup> readGroups(std::string_view cell);
CellReading<NotationRule> readRules(std::string_view cell);
BlockReading readBlock(const CatalogueBlock &block);
// A prop's cells as notation: the eaten sound (none when empty), the
// picture, static, the pass-through rule (when asked), the colour.
BlockReading readImageDef(const std::string &cellName, const Colour &colour,
                          const std::string &eatenSound, bool passThrough);
// "(r, g, b, a)" with every digit a float carries.
std::string colourNotation(const Colour &colour);
// The colour a value gives: (r, g, b, a), six hex digits in quotes, or the
// word white. False for anything else.
bool colourValue(const NotationValue &value, Colour *colour);
// A future person's sound, settings (with its colour) and looks (with its
// skin colour).
BlockReading readFuturePerson(const Colour &skinColour, const Colour &colour);
// The variant block a derived future person is read and applied as.
CatalogueBlock derivedFuturePersonBlock(const char *baseName, const char *newName);

// Starts reading the tables on a background thread; a reading started
// earlier and not taken is dropped.
void readAhead(std::vector<CatalogueTable> tables);
// The readings of the table's blocks, in order, when that table was read
// ahead and not taken yet (waits for the reading to finish); empty
// otherwise. Each table's reading is taken once.
std::vector<BlockReading> takeReadAhead(const CatalogueBlock *blocks, size_t count);
} // namespace BlockReader
