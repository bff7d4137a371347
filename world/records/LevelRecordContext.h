#pragma once
// What the records of a level binary file share while one file is read or
// written: the table of image-map cells named in the file's head, and the
// running values that entity and decoration records are stored relative to.
// The running values restart before every group of records.
//
// The file is outside input: counts are capped by what the file can still
// hold, and running sums are added in 64 bits and clamped to 32.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BinaryFile;
class CellRef;

struct RecordRunningValues {
  // Entities keep whole level units, decorations hundredths.
  int32_t x = 0;
  int32_t y = 0;
  int32_t priority = 0;
  int32_t cell = -1;

  void reset() { *this = RecordRunningValues(); }
  // running + delta, added in 64 bits and clamped to the 32-bit range; the
  // running value takes the result, which is returned.
  static int32_t advance(int32_t &running, int32_t delta);
  // a + b in 64 bits clamped to the 32-bit range.
  static int32_t clampedSum(int64_t a, int64_t b);
};

// Cell index i of the file is the i-th name of its head.
class LevelCellTable {
public:
  void clear() { entries_.clear(); }
  // Appends name with the cell registered under it (null when none).
  void add(const std::string &name, CellRef *cell);
  // Appends name with whatever cell the image maps register under it.
  void addByName(const std::string &name);
  int size() const { return static_cast<int>(entries_.size()); }
  // Null for an index outside the table or an entry whose name had no cell.
  CellRef *get(int index) const;
  // "" outside the table.
  std::string nameAt(int index) const;
  // The index of the first entry of that name, or -1.
  int indexOf(const std::string &name) const;
  // Reads count names (count capped by the file) through the image maps.
  void readBinary(BinaryFile &file);
  // The count and the names.
  void writeBinary(BinaryFile &file) const;

private:
  std::vector<std::pair<std::string, CellRef *>> entries_;
};

struct LevelRecordContext {
  LevelCellTable cells;
  RecordRunningValues running;
  // When set, a writer appends the name of a cell missing from the table
  // (the writer then writes the table after gathering every record).
  bool growCellTable = true;
  // Why a file was refused: more entity records than one part may hold,
  // or more entity and decoration records than its level has left.
  enum class Refusal { None, PartEntities, LevelRecords };
  // Entity records of the file so far.
  int entityRecords = 0;
  // Entity and decoration records the file may hold: what the parts of its
  // level read before left of the level's share. The reader sets it.
  int recordBudget = 0;
  // Entity and decoration records of the file so far.
  int records = 0;
  Refusal refused = Refusal::None;
};

// A count read from the file: 0 for 0 or less; otherwise at most what the
// bytes left can hold in records of at least smallestRecord bytes (one log
// line when it had to be cut).
int capRecordCount(const BinaryFile &file, int count, size_t smallestRecord, const char *what);
