/*
 * Keeps a level file's table of cell names and does the bounded arithmetic its records share. A
 * read takes the count, cuts it to what the bytes left can hold, then looks each name up in the
 * image maps. An entry's position is its cell index, so a write puts out the names in table order
 * and leaves the pointers behind.
 */
#include "world/records/LevelRecordContext.h"

#include "gui/data/BinaryFile.h"
#include "gui/image/ImageMaps.h"
#include "engine/src/generic/KEngine.h"

#include <cstdint>
#include <limits>

int32_t RecordRunningValues::clampedSum(int64_t a, int64_t b) {
  // The 64-bit sum is not checked itself; advance passes two 32-bit values, which cannot overflow
  // it.
  int64_t sum = a + b;
  if (sum > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

int32_t RecordRunningValues::advance(int32_t &running, int32_t delta) {
  running = clampedSum(running, delta);
  return running;
}

void LevelCellTable::add(const std::string &name, CellRef *cell) {
  entries_.emplace_back(name, cell);
}

void LevelCellTable::addByName(const std::string &name) {
  add(name, ImageMaps::getInstance()->getCell(name));
}

CellRef *LevelCellTable::get(int index) const {
  if (index < 0 || index >= size())
    return nullptr;
  return entries_[static_cast<size_t>(index)].second;
}

std::string LevelCellTable::nameAt(int index) const {
  if (index < 0 || index >= size())
    return std::string();
  return entries_[static_cast<size_t>(index)].first;
}

int LevelCellTable::indexOf(const std::string &name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == name)
      return static_cast<int>(i);
  }
  return -1;
}

void LevelCellTable::readBinary(BinaryFile &file) {
  // A name takes at least its 4-byte length.
  int count = capRecordCount(file, file.readInt(), 4, "cell names");
  for (int i = 0; i < count; ++i) {
    std::string name = file.readString();
    if (file.failed())
      break;
    // Appends even when no cell is found, since skipping a name would shift every later index.
    addByName(name);
  }
}

void LevelCellTable::writeBinary(BinaryFile &file) const {
  file.writeInt(size());
  for (const auto &entry : entries_)
    file.writeString(entry.first);
}

int capRecordCount(const BinaryFile &file, int count, size_t smallestRecord, const char *what) {
  if (count <= 0 || file.failed())
    return 0;
  if (smallestRecord == 0)
    smallestRecord = 1;
  // Division drops a partial record: 10 bytes left at 4 each give 2, so a count of 5 becomes 2.
  size_t most = file.bytesLeft() / smallestRecord;
  if (static_cast<size_t>(count) > most) {
    KEngine::log("Level file holds %d %s but has room for %zu at most", count, what, most);
    return static_cast<int>(most);
  }
  return count;
}
