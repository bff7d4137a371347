/*
 * Turns the notation cells of catalogue blocks into BlockReading values without touching the
 * definition store. readBlock picks the cells that a block's form uses and passes them to the
 * parsers; for props it builds the same structures directly. readAhead runs readBlock over whole
 * tables in one worker job, and takeReadAhead later moves out one table's readings at a time. The
 * job handle and the delivered map are shared statics with no lock, so those two functions must
 * not run at the same time on different threads.
 */
#include "catalogue/blocks/BlockReading.h"

#include "engine/src/generic/KWorkerPool.h"
#include "gui/data/Colour.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

using TableReadings = std::map<const CatalogueBlock *, std::vector<BlockReading>>;

// A reading ahead: a build that finds it still queued behind other jobs
// takes it back and reads in the walk rather than wait.
using ReadAhead = KWorkerPool::Job<std::shared_ptr<TableReadings>>;

// readAhead replaces this handle and takeReadAhead moves it out, so a job is settled by whichever
// table asks first.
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

// Items and error can both be filled: the walker reports the error and still applies the items it
// was given.
CellReading<NotationCall> readCalls(std::string_view cell) {
  CellReading<NotationCall> reading;
  reading.items = Notation::parseCalls(cell, reading.error);
  return reading;
}

CellReading<NotationGroup> readGroups(std::string_view cell) {
  CellReading<NotationGroup> reading;
  reading.items = Notation::parseGroups(cell, reading.error);
  return reading;
}

CellReading<NotationRule> readRules(std::string_view cell) {
  CellReading<NotationRule> reading;
  reading.items = Notation::parseRules(cell, reading.error);
  return reading;
}

namespace {

// A component as "%.9g" writes it. Colours from hex digits share a few
// hundred values, so each thread keeps what it has written.
void appendComponent(std::string &text, float value) {
  // Keyed by the bits, not the float: 0 and -0 compare equal but are written differently, and a
  // NaN would never be found again by value. Being per thread, it needs no lock when the job and
  // the build both write colours.
  thread_local std::unordered_map<uint32_t, std::string> written;
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  auto found = written.try_emplace(bits);
  if (found.second) {
    // The longest finite text, such as -1.17549435e-38, has 15 characters, so 32 leave ample room.
    // Nine significant digits bring the same float back: 0.1f is written 0.100000001.
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", value);
    found.first->second = number;
  }
  text += found.first->second;
}

} // namespace

std::string colourNotation(const Colour &c) {
  std::string text;
  text.reserve(48);
  text += '(';
  appendComponent(text, c.r);
  text += ", ";
  appendComponent(text, c.g);
  text += ", ";
  appendComponent(text, c.b);
  text += ", ";
  appendComponent(text, c.a);
  text += ')';
  return text;
}

// Leaves *colour as it was when it returns false, so the caller chooses the fallback.
bool colourValue(const NotationValue &v, Colour *colour) {
  if (v.kind == NotationValue::Tuple && v.tuple.size() == 4)
    *colour = Colour(static_cast<float>(v.tuple[0]), static_cast<float>(v.tuple[1]),
                     static_cast<float>(v.tuple[2]), static_cast<float>(v.tuple[3]));
  else if (v.kind == NotationValue::Text && v.text.size() == 6)
    *colour = Colour(v.text);
  else if (v.kind == NotationValue::Word && v.text == "white")
    *colour = Colour();
  else
    return false;
  return true;
}

// Writes the cells out as notation with the two colours spliced in, then parses them. The skin
// colour goes to the standing head and to the walking hands and head; the other fixed-colour parts
// are white. The skin and lastSettings fields stay empty here.
BlockReading readFuturePerson(const Colour &skinColour, const Colour &colour) {
  BlockReading reading;
  reading.sounds = readCalls("`setEatenSound` \"death\"");
  reading.settings =
      readCalls("`setSteerByHeading` true; `setTurnLikeVehicle` false; `setMaxTurnSpeed` 220; "
                "`setTurnAcceleration` 880; `setRollRadius` 0.25; `setBiteFraction` 0.025; "
                "`setBaseColour` " +
                colourNotation(colour) + "; `setColour` (1, 0.281, 0.281, 1)");
  const std::string skin = colourNotation(skinColour);
  reading.looks = readGroups(
      "`VisualRepAnimations`: `setSpeedMapping` false, 1, 0.01, 100; `setSpeedRange` 0, 0.03; "
      "`addFixedColourPart` `future_person_stand_` + {body, foot_upper_left, "
      "foot_upper_right}, "
      "each with white; `addPart` \"future_person_stand_hair\"; "
      "`addFixedColourPart` \"future_person_stand_head\", " +
      skin +
      " · "
      "`VisualRepAnimations`: `setSpeedMapping` true, 1.8, 0.1, 5; `setSpeedRange` 0.005, "
      "1000000; "
      "`addFixedColourPart` `future_person_walk_` + {arm_lower_left, arm_lower_left_2, "
      "arm_lower_right, arm_lower_right_2, arm_upper_left, arm_upper_right, body, "
      "foot_lower_left, foot_lower_right, foot_upper_left, foot_upper_right}, each with white; "
      "`addPart` \"future_person_walk_hair\"; "
      "`addFixedColourPart` `future_person_walk_` + {hand_left_1, hand_left_2, hand_right_1, "
      "hand_right_2, head}, each with " +
      skin +
      "; "
      "`addFixedColourPart` `future_person_walk_` + {leg_lower_left, leg_lower_left_2, "
      "leg_lower_right, leg_lower_right_2, leg_upper_left, leg_upper_right}, each with white");
  return reading;
}

// The `addSecondaryTemplate` call replaces the filing under the base's name that variantBlock
// would otherwise choose.
CatalogueBlock derivedFuturePersonBlock(const char *baseName, const char *newName) {
  return CatalogueRows::variant(
      newName, baseName, "-", "`createImpactTracker`; `addSecondaryTemplate` \"future_person\"",
      "(\"goo\", smaller, 3, false); (\"raygun\", \"writingpad\", \"solarpanel\"; smaller, 0, "
      "false); (\"laserbolt_tank1\", all, 4, false)",
      "Evade: `addAffect` \"goo\" larger; `setSpeed` 1.6; `setAccel` 6.4 · "
      "Avoid: `addAffectAll` all; `addDontAffect` \"goo\", \"hoverboard\", \"raygun\", "
      "\"writingpad\", \"solarpanel\"; `setSpeed` 1.2; `setAccel` 4.8; `setAffectDist` 0.8");
}

namespace {

// Every prop's cells have the same few forms, so they are built as reading
// them would, without the text in between; a name with a quote in it, or a
// number that would not read as one, goes through the reader.

// "`op` \"text\"".
CellReading<NotationCall> textCall(const char *op, const std::string &text) {
  if (text.find('"') != std::string::npos)
    return readCalls(std::string("`") + op + "` \"" + text + "\"");
  CellReading<NotationCall> reading;
  NotationCall &call = reading.items.emplace_back();
  call.op = op;
  NotationValue &value = call.args.emplace_back();
  value.kind = NotationValue::Text;
  value.text = text;
  return reading;
}

// One number as written, when the reader takes it as one number.
bool plainNumber(std::string_view text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // A lone "-" fails because no digit follows it, and "nan" and "inf" fail on their first letter.
  // 0.5 passes, but 9.99999975e-06 does not, because of its inner minus, and takes the slower way
  // through the reader.
  const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  if (first >= text.size() || !digit(text[first]))
    return false;
  for (size_t i = first + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (!digit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '.' && c != '_')
      return false;
  }
  return true;
}

// "`setBaseColour` (r, g, b, a)".
CellReading<NotationCall> colourCall(const Colour &colour) {
  const std::string tuple = colourNotation(colour);
  CellReading<NotationCall> reading;
  NotationCall call;
  call.op = "setBaseColour";
  NotationValue &value = call.args.emplace_back();
  value.kind = NotationValue::Tuple;
  value.tuple.reserve(4);
  value.raw.reserve(4);
  // Between the brackets, the numbers are ", " apart.
  std::string_view rest = std::string_view(tuple).substr(1, tuple.size() - 2);
  // For (1, 0.5, 0, 1) the rounds take 1, 0.5 and 0, each up to the next comma. The last round
  // finds no comma, so substr takes the remaining 1 and the loop ends.
  for (;;) {
    const size_t comma = rest.find(", ");
    const std::string_view number = rest.substr(0, comma);
    // One refused number drops everything collected so far: the reader gets the whole tuple again,
    // so the result never mixes the two ways.
    if (!plainNumber(number))
      return readCalls("`setBaseColour` " + tuple);
    value.tuple.push_back(Notation::numberOf(number));
    value.raw.emplace_back(number);
    if (comma == std::string_view::npos)
      break;
    rest.remove_prefix(comma + 2);
  }
  reading.items.push_back(std::move(call));
  return reading;
}

} // namespace

BlockReading readImageDef(const std::string &cellName, const Colour &colour,
                          const std::string &eatenSound, bool passThrough) {
  BlockReading reading;
  if (!eatenSound.empty())
    reading.sounds = textCall("setEatenSound", eatenSound);
  if (cellName.find('"') != std::string::npos) {
    reading.looks = readGroups("`imageCell` \"" + cellName + "\"");
  } else {
    NotationGroup &group = reading.looks.items.emplace_back();
    group.kind = "imageCell";
    // Only the items are needed: names with a quote took the other branch, so textCall has no
    // error to pass on here.
    group.calls = textCall("imageCell", cellName).items;
  }
  NotationCall &setStatic = reading.settings.items.emplace_back();
  setStatic.op = "setStatic";
  NotationValue &yes = setStatic.args.emplace_back();
  yes.kind = NotationValue::Word;
  yes.text = "true";
  if (passThrough) {
    // (all, all, 0)
    NotationRule &rule = reading.rules.items.emplace_back();
    // With all set the rule needs no targets; applyRule passes only its condition and result on.
    rule.all = true;
    rule.condition = "all";
    rule.result = 0;
  }
  // Kept apart from the settings because imageDef applies the colour last, after the rules.
  reading.lastSettings = colourCall(colour);
  return reading;
}

BlockReading readBlock(const CatalogueBlock &block) {
  BlockReading reading;
  switch (block.form) {
  case BlockForm::Base:
    // Only a base reads looks. A variant keeps those of the entity it copies, and the remaining
    // cells are read alike for both.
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
    // These cells are not notation: looks is the picture's name, settings the colour, sounds the
    // bare sound name, and rules the word true for a prop that lets others through.
    reading = readImageDef(block.looks, Colour(std::string(block.settings)), block.sounds,
                           std::string_view(block.rules) == "true");
    break;
  case BlockForm::FuturePerson: {
    // The walk reports a skin colour it cannot read; here it is white.
    std::string error;
    // The looks cell holds only a value, so a call name is put in front to make it parse as a
    // call.
    std::vector<NotationCall> skin = Notation::parseCalls(std::string("`skin` ") + block.looks, error);
    // When nothing was parsed the call has no values, and the walk then reports it as lacking one.
    NotationCall skinCall = skin.empty() ? NotationCall() : std::move(skin[0]);
    Colour skinColour;
    if (!skinCall.args.empty() && !colourValue(skinCall.args[0], &skinColour))
      skinColour = Colour();
    reading = readFuturePerson(skinColour, Colour(std::string(block.source)));
    // Must follow the assignment above, which replaces the whole reading and would wipe out this
    // field and lastSettings.
    reading.skin = std::move(skinCall);
    reading.lastSettings = readCalls(block.settings);
    break;
  }
  case BlockForm::DerivedFuturePerson:
    // Here source is the base's name and name the new one. The walk generates the same block again
    // to apply this reading.
    reading = readBlock(derivedFuturePersonBlock(block.source, block.name));
    break;
  default:
    // Read where they are used.
    break;
  }
  return reading;
}

void readAhead(std::vector<CatalogueTable> tables) {
  // Drops readings that an earlier job delivered but no build took, so two read-aheads never mix.
  delivered().reset();
  pending() = KWorkerPool::submitCancellable([tables = std::move(tables)] {
    auto readings = std::make_shared<TableReadings>();
    for (const CatalogueTable &table : tables) {
      // Keyed by the address of the table's first block. A table listed twice would get its
      // readings appended twice, and takeReadAhead would then turn it down because the size no
      // longer matches.
      std::vector<BlockReading> &blocks = (*readings)[table.blocks];
      blocks.reserve(table.count);
      for (size_t i = 0; i < table.count; ++i)
        blocks.push_back(readBlock(table.blocks[i]));
    }
    return readings;
  });
}

// The first call settles the job for all tables, by taking it back or waiting for it; later calls
// are served from the delivered map.
std::vector<BlockReading> takeReadAhead(const CatalogueBlock *blocks, size_t count) {
  // Still queued: the build reads for itself, and the job never starts.
  if (ReadAhead readAhead = std::move(pending()); readAhead.valid() && !readAhead.takeBack())
    delivered() = readAhead.get();
  std::vector<BlockReading> readings;
  if (!delivered())
    return readings;
  auto it = delivered()->find(blocks);
  // The walk pairs readings with blocks by index, so a list of another length is of no use to it.
  if (it == delivered()->end() || it->second.size() != count)
    return readings;
  readings = std::move(it->second);
  // The vector has been moved from, so its entry goes too; walking the same table again then reads
  // the cells afresh.
  delivered()->erase(it);
  if (delivered()->empty())
    delivered().reset();
  return readings;
}

} // namespace BlockReader
