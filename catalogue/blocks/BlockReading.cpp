#include "catalogue/blocks/BlockReading.h"

#include "engine/src/generic/KWorkerPool.h"
#include "gui/data/Colour.h"

#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <utility>

namespace {

using TableReadings = std::map<const CatalogueBlock *, std::vector<BlockReading>>;

// A reading ahead: a build that finds it still queued behind other jobs
// takes it back and reads in the walk rather than wait.
using ReadAhead = KWorkerPool::Job<std::shared_ptr<TableReadings>>;

ReadAhead &pending() {
  static ReadAhead readAhead;
  return readAhead;
}

// What the pending reading delivered, table by table, until taken.
std::shared_ptr<TableReadings> &delivered() {
  static std::shared_ptr<TableReadings> readings;
  return readings;
}

} // namespace

namespace BlockReader {

CellReading<NotationCall> readCalls(const std::string &cell) {
  CellReading<NotationCall> reading;
  reading.items = Notation::parseCalls(cell, reading.error);
  return reading;
}

CellReading<NotationGroup> readGroups(const std::string &cell) {
  CellReading<NotationGroup> reading;
  reading.items = Notation::parseGroups(cell, reading.error);
  return reading;
}

CellReading<NotationRule> readRules(const std::string &cell) {
  CellReading<NotationRule> reading;
  reading.items = Notation::parseRules(cell, reading.error);
  return reading;
}

std::string colourNotation(const Colour &c) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g, %.9g)", c.r, c.g, c.b, c.a);
  return text;
}

BlockReading readImageDef(const std::string &cellName, const Colour &colour,
                          const std::string &eatenSound, bool passThrough) {
  BlockReading reading;
  if (!eatenSound.empty())
    reading.sounds = readCalls("`setEatenSound` \"" + eatenSound + "\"");
  reading.looks = readGroups("`imageCell` \"" + cellName + "\"");
  reading.settings = readCalls("`setStatic` true");
  if (passThrough)
    reading.rules = readRules("(all, all, 0)");
  reading.lastSettings = readCalls("`setBaseColour` " + colourNotation(colour));
  return reading;
}

BlockReading readBlock(const CatalogueBlock &block) {
  BlockReading reading;
  switch (block.form) {
  case BlockForm::Base:
    reading.looks = readGroups(block.looks);
    [[fallthrough]];
  case BlockForm::Variant:
    reading.sounds = readCalls(block.sounds);
    reading.settings = readCalls(block.settings);
    reading.rules = readRules(block.rules);
    reading.controllers = readGroups(block.controllers);
    break;
  case BlockForm::Change:
    reading.settings = readCalls(block.settings);
    break;
  case BlockForm::ImageDef:
    reading = readImageDef(block.looks, Colour(std::string(block.settings)), block.sounds,
                           std::string(block.rules) == "true");
    break;
  default:
    // Read where they are used.
    break;
  }
  return reading;
}

void readAhead(std::vector<CatalogueTable> tables) {
  delivered().reset();
  pending() = KWorkerPool::submitCancellable([tables = std::move(tables)] {
    auto readings = std::make_shared<TableReadings>();
    for (const CatalogueTable &table : tables) {
      std::vector<BlockReading> &blocks = (*readings)[table.blocks];
      blocks.reserve(table.count);
      for (size_t i = 0; i < table.count; ++i)
        blocks.push_back(readBlock(table.blocks[i]));
    }
    return readings;
  });
}

std::vector<BlockReading> takeReadAhead(const CatalogueBlock *blocks, size_t count) {
  // Still queued: the build reads for itself, and the job never starts.
  if (ReadAhead readAhead = std::move(pending()); readAhead.valid() && !readAhead.takeBack())
    delivered() = readAhead.get();
  std::vector<BlockReading> readings;
  if (!delivered())
    return readings;
  auto it = delivered()->find(blocks);
  if (it == delivered()->end() || it->second.size() != count)
    return readings;
  readings = std::move(it->second);
  delivered()->erase(it);
  if (delivered()->empty())
    delivered().reset();
  return readings;
}

} // namespace BlockReader
