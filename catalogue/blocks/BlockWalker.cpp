/*
 * Applies the readings of catalogue blocks to entity definitions and records beside each what was
 * applied. walk goes through a table in order and passes each reading to the function for its
 * form, which makes, copies or changes an entity. Calls are matched by name; an unknown one is
 * reported and the walk goes on. The builder number and the current record are plain globals, so
 * two walks must not overlap. Order within and between tables matters, since a variant or a change
 * needs its definition to exist already.
 */
#include "catalogue/blocks/BlockWalker.h"

#include "catalogue/blocks/BlockReading.h"
#include "catalogue/blocks/BuildRecord.h"
#include "catalogue/blocks/MissingNames.h"
#include "catalogue/blocks/Notation.h"
#include "engine/src/generic/KEngine.h"
#include "entities/controllers/EntityController.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/rules/SizeComparison.h"
#include "gui/data/Colour.h"

#include <boost/make_shared.hpp>

#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>

#include "entities/controllers/ControllerAttack.h"
#include "entities/controllers/ControllerAvoid.h"
#include "entities/controllers/ControllerEvade.h"
#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/visual/VisualRepAnimations.h"
#include "entities/visual/VisualRepGoo.h"
#include "entities/visual/VisualRepImages.h"
#include "gui/sprite/Sprite.h"

// Names are compared as string views: lengths first, bytes only when
// they match.
using namespace std::string_view_literals;

namespace {

// Stamped on every record that startRecord makes; it is 0 outside a walk.
int g_builder = 0;
// Where errors get their name and applied calls are noted. It points into the build record's own
// list, so it holds only as long as that entry stays in place.
BuiltDefinition *g_current = nullptr;

// Errors never stop a build: the text is logged with the current definition's name and stored
// without it, and the caller goes on with a fallback.
void readError(const std::string &what) {
  KEngine::log("Catalogue: %s (%s)", what.c_str(), g_current ? g_current->name.c_str() : "-");
  BuildRecord::instance().errors.push_back(what);
}

void unapplied(const std::string &what) { BuildRecord::instance().unapplied.insert(what); }

const NotationValue *arg(const NotationCall &call, size_t index) {
  // Reports the missing value here, once, so that callers can turn the null into their fallback
  // without a second error.
  if (index >= call.args.size()) {
    readError("call " + call.op + " lacks a value");
    return nullptr;
  }
  return &call.args[index];
}

// A missing value gives 0. A value of another kind is reported, but its number field is still what
// the caller gets.
double number(const NotationCall &call, size_t index) {
  const NotationValue *v = arg(call, index);
  if (!v)
    return 0.0;
  if (v->kind != NotationValue::Number)
    readError("call " + call.op + " wants a number");
  return v->number;
}

// Compares the text alone, not the kind, so "true" in quotes counts like the bare word. A missing
// or unknown value is reported and gives false.
bool flag(const NotationCall &call, size_t index) {
  const NotationValue *v = arg(call, index);
  if (v && v->text != "true"sv && v->text != "false"sv)
    readError("call " + call.op + " wants true or false");
  return v && v->text == "true"sv;
}

// The call's own text, no copy: it lives as long as the call.
const std::string &text(const NotationCall &call, size_t index) {
  // The function returns a reference, so a missing value needs an empty string that outlives the
  // call.
  static const std::string none;
  const NotationValue *v = arg(call, index);
  if (v && v->kind != NotationValue::Text)
    readError("call " + call.op + " wants a text");
  return v ? v->text : none;
}

// Both failures end in the default colour: arg reports a missing value, this function an
// unreadable one.
Colour colour(const NotationCall &call, size_t index) {
  const NotationValue *v = arg(call, index);
  if (!v)
    return Colour();
  Colour value;
  if (BlockReader::colourValue(*v, &value))
    return value;
  readError("call " + call.op + " wants a colour");
  return Colour();
}

// Words must match exactly, in lower case. An unknown one is reported and becomes SizeNone.
int condition(const std::string &word) {
  static const std::map<std::string, int> words = {
      {"none", SizeNone},       {"all", SizeAll},
      {"smaller", SizeSmaller}, {"smallerequal", SizeSmallerEqual},
      {"larger", SizeLarger},   {"largerequal", SizeLargerEqual}};
  auto it = words.find(word);
  if (it == words.end()) {
    readError("unknown size condition " + word);
    return SizeNone;
  }
  return it->second;
}

// A missing value is reported by arg and gives SizeNone, so callers for whom the condition is
// optional count the values first.
int condition(const NotationCall &call, size_t index) {
  const NotationValue *v = arg(call, index);
  return v ? condition(v->text) : SizeNone;
}

void applyRule(ElementEntity &entity, const NotationRule &rule) {
  // A rule for all carries no flag to the entity; rule.flag matters only for named targets.
  if (rule.all) {
    entity.addInteractionRuleAll(condition(rule.condition), rule.result);
    return;
  }
  // Makes one rule per target, all alike. In the derived future person, the rule for "raygun",
  // "writingpad" and "solarpanel" becomes three calls, each with SizeSmaller, 0 and false. No
  // targets means no rule and no error.
  for (const std::string &target : rule.targets)
    entity.addInteractionRule(target, condition(rule.condition), rule.result, rule.flag);
}

using EntityCall = std::function<void(ElementEntity &, const NotationCall &)>;

// Each entry reads its values by position and hands them to the entity. Missing values are
// reported by the readers above; surplus ones are ignored. A new setting needs an entry here, or
// applySettings reports it as unknown.
const std::unordered_map<std::string, EntityCall> &entityCalls() {
  static const std::unordered_map<std::string, EntityCall> calls = {
      {"setEatenSound", [](ElementEntity &e, const NotationCall &c) { e.setEatenSound(MissingNames::sound(text(c, 0))); }},
      {"setExplodeSound", [](ElementEntity &e, const NotationCall &c) { e.setExplodeSound(MissingNames::sound(text(c, 0))); }},
      {"setShootSound", [](ElementEntity &e, const NotationCall &c) { e.setShootSound(MissingNames::sound(text(c, 0))); }},
      {"setLoopSound", [](ElementEntity &e, const NotationCall &c) { e.setLoopSound(MissingNames::loop(text(c, 0))); }},
      {"setIsPlayer", [](ElementEntity &e, const NotationCall &c) { e.setIsPlayer(flag(c, 0)); }},
      {"setRandomCatName", [](ElementEntity &e, const NotationCall &c) { e.setRandomCatName(flag(c, 0)); }},
      {"setColour", [](ElementEntity &e, const NotationCall &c) { e.setColour(colour(c, 0)); }},
      {"setBaseColour", [](ElementEntity &e, const NotationCall &c) { e.setBaseColour(colour(c, 0)); }},
      {"setCoverageFixed", [](ElementEntity &e, const NotationCall &c) { e.setCoverageFixed(number(c, 0)); }},
      {"setSizeRatio", [](ElementEntity &e, const NotationCall &c) { e.setSizeRatio(number(c, 0)); }},
      {"setGrowsByEating", [](ElementEntity &e, const NotationCall &c) { e.setGrowsByEating(flag(c, 0)); }},
      {"setAlwaysDeadly", [](ElementEntity &e, const NotationCall &c) { e.setAlwaysDeadly(flag(c, 0)); }},
      {"setLifetime", [](ElementEntity &e, const NotationCall &c) { e.setLifetime(number(c, 0)); }},
      {"setBiteFraction", [](ElementEntity &e, const NotationCall &c) { e.setBiteFraction(number(c, 0)); }},
      {"setBiteCurvePoint1", [](ElementEntity &e, const NotationCall &c) { e.setBiteCurvePoint1(number(c, 0), number(c, 1)); }},
      {"setBiteCurvePoint2", [](ElementEntity &e, const NotationCall &c) { e.setBiteCurvePoint2(number(c, 0), number(c, 1)); }},
      {"setTransitionLevels", [](ElementEntity &e, const NotationCall &c) { e.setTransitionLevels(static_cast<int>(number(c, 0))); }},
      {"setSteerByHeading", [](ElementEntity &e, const NotationCall &c) { e.setSteerByHeading(flag(c, 0)); }},
      {"setTurnLikeVehicle", [](ElementEntity &e, const NotationCall &c) { e.setTurnLikeVehicle(flag(c, 0)); }},
      {"setMaxTurnSpeed", [](ElementEntity &e, const NotationCall &c) { e.setMaxTurnSpeed(number(c, 0)); }},
      {"setTurnAcceleration", [](ElementEntity &e, const NotationCall &c) { e.setTurnAcceleration(number(c, 0)); }},
      {"setSmoothTurning", [](ElementEntity &e, const NotationCall &c) { e.setSmoothTurning(flag(c, 0)); }},
      {"setLinearDamping", [](ElementEntity &e, const NotationCall &c) { e.setLinearDamping(number(c, 0)); }},
      {"setAngularDamping", [](ElementEntity &e, const NotationCall &c) { e.setAngularDamping(number(c, 0)); }},
      {"setStatic", [](ElementEntity &e, const NotationCall &c) { e.setStatic(flag(c, 0)); }},
      {"setInitialAngularVelocity", [](ElementEntity &e, const NotationCall &c) { e.setInitialAngularVelocity(number(c, 0)); }},
      {"setWaddle", [](ElementEntity &e, const NotationCall &c) { e.setWaddle(flag(c, 0)); }},
      {"setPassesEdgeWalls", [](ElementEntity &e, const NotationCall &c) { e.setPassesEdgeWalls(flag(c, 0)); }},
      {"addWaterForce", [](ElementEntity &e, const NotationCall &c) {
         WaterForce force;
         // The first value is the force above and the second the force below; a missing one counts
         // as 0.
         force.forceAbove = number(c, 0);
         force.forceBelow = number(c, 1);
         e.addWaterForce(force);
       }},
      {"setRollRadius", [](ElementEntity &e, const NotationCall &c) { e.setRollRadius(number(c, 0)); }},
      {"setFieryExplosion", [](ElementEntity &e, const NotationCall &c) { e.setFieryExplosion(flag(c, 0)); }},
      {"createSqueezeTracker", [](ElementEntity &e, const NotationCall &) { e.createSqueezeTracker(); }},
      {"createOnGround", [](ElementEntity &e, const NotationCall &) { e.createOnGround(); }},
      {"createImpactTracker", [](ElementEntity &e, const NotationCall &) { e.createImpactTracker(); }},
      {"createStomach", [](ElementEntity &e, const NotationCall &) { e.createStomach(); }},
      {"createSoundSet", [](ElementEntity &e, const NotationCall &) { e.createSoundSet(); }},
      {"createColourModifier", [](ElementEntity &e, const NotationCall &) { e.createColourModifier(); }},
      {"createPushBooster", [](ElementEntity &e, const NotationCall &) { e.createPushBooster(); }},
      {"addInteractionRule", [](ElementEntity &e, const NotationCall &c) {
         const NotationValue *v = arg(c, 0);
         NotationRule rule;
         // The rule comes as raw text inside a call and is parsed only now. A missing value yields
         // two errors, one from arg and this one.
         if (!v || v->kind != NotationValue::Rule || !Notation::parseRule(v->raw, rule)) {
           readError("unreadable addInteractionRule");
           return;
         }
         applyRule(e, rule);
       }},
  };
  return calls;
}

// Filing and sprite choices that settings cells may carry.
struct BlockChoices {
  // "template", "secondary" or "none". Left empty when neither the caller nor the cells choose,
  // and file then adds the entity nowhere.
  std::string filing;
  std::string filingName;
  // Only baseBlock acts on this. Props and future people get their sprite regardless, and a
  // variant's record takes the base's createsSprite.
  bool sprite = true;
};

// Takes the reading by value so that applied calls can be moved into the record. Filing and sprite
// calls only change choices, which the caller acts on afterwards, and are not recorded among the
// calls.
void applySettings(ElementEntity &entity, CellReading<NotationCall> reading,
                   BlockChoices &choices) {
  if (!reading.error.empty())
    readError(reading.error);
  for (NotationCall &call : reading.items) {
    if (call.op == "noFiling"sv) {
      choices.filing = "none";
    } else if (call.op == "addTemplate"sv || call.op == "addSecondaryTemplate"sv) {
      // A later filing call overrides an earlier one and also the default that the caller put in
      // choices.
      choices.filing = call.op == "addTemplate"sv ? "template" : "secondary";
      choices.filingName = text(call, 0);
    } else if (call.op == "noCreateSprite"sv) {
      choices.sprite = false;
    } else {
      auto it = entityCalls().find(call.op);
      if (it == entityCalls().end()) {
        readError("unknown call " + call.op);
        continue;
      }
      // The call must run before it is moved into the record, because the move leaves it without
      // its values.
      it->second(entity, call);
      if (g_current)
        g_current->calls.push_back(std::move(call));
    }
  }
}

// Rules read before an error still count: they are applied first and the error is reported after
// them. Unlike settings, they are not noted in the record.
void applyRules(ElementEntity &entity, const CellReading<NotationRule> &reading) {
  for (const NotationRule &rule : reading.items)
    applyRule(entity, rule);
  if (!reading.error.empty())
    readError(reading.error);
}

// animations and images: the representation as either kind, null when it
// is not that kind.
void applyRepCall(VisualRep &rep, VisualRepAnimations *animations, VisualRepImages *images,
                  const NotationCall &call) {
  // The first three calls suit every representation. The others need the matching pointer, so
  // `addImage` on a VisualRepAnimations finds images null and falls through to the error at the
  // end. A VisualRepGoo, with both pointers null, takes only the first three.
  if (call.op == "setSpeedMapping"sv)
    rep.setSpeedMapping(flag(call, 0), number(call, 1), number(call, 2), number(call, 3));
  else if (call.op == "setSpeedRange"sv)
    rep.setSpeedRange(number(call, 0), number(call, 1));
  else if (call.op == "setTrigger"sv)
    rep.setTrigger(static_cast<int>(number(call, 0)));
  else if (animations && call.op == "addPart"sv)
    animations->addPart(MissingNames::animation(text(call, 0)));
  else if (animations && call.op == "addColouredPart"sv)
    animations->addColouredPart(MissingNames::animation(text(call, 0)), colour(call, 1));
  else if (animations && call.op == "addFixedColourPart"sv)
    animations->addFixedColourPart(MissingNames::animation(text(call, 0)), colour(call, 1));
  else if (animations && call.op == "addStepSound"sv)
    animations->addStepSound(MissingNames::sound(text(call, 0)), number(call, 1));
  else if (images && call.op == "addImage"sv)
    images->addImage(MissingNames::cell(text(call, 0)));
  else if (images && call.op == "addFixedColourImage"sv)
    images->addFixedColourImage(MissingNames::cell(text(call, 0)), colour(call, 1));
  else if (images && call.op == "setLowDetailImage"sv)
    images->setLowDetailImage(number(call, 0), MissingNames::cell(text(call, 1)));
  else
    readError("unknown representation call " + call.op);
}

void applyLooks(ElementEntity &entity, CellReading<NotationGroup> reading, bool sprite) {
  if (!reading.error.empty())
    readError(reading.error);
  for (NotationGroup &group : reading.items) {
    // An image cell is not a representation: it sets the entity's picture, and when there are
    // several the last one wins.
    if (group.kind == "imageCell"sv) {
      std::string name = group.calls.empty() ? std::string() : text(group.calls[0], 0);
      if (g_current)
        g_current->imageCell = name;
      // Called only for its effect; the entity gets the name as written, not what this returns.
      MissingNames::cell(name);
      entity.setImageCell(name);
      continue;
    }
    // Checked before anything is made, so the last branch below can take whatever remains as a
    // VisualRepGoo. A new kind needs changes in both places.
    if (group.kind != "VisualRepAnimations"sv && group.kind != "VisualRepImages"sv &&
        group.kind != "VisualRepGoo"sv) {
      readError("unknown representation " + group.kind);
      continue;
    }
    // rep owns the object, while the two raw pointers are typed views of it. At most one is set,
    // which spares applyRepCall a cast.
    std::unique_ptr<VisualRep> rep;
    VisualRepAnimations *animations = nullptr;
    VisualRepImages *images = nullptr;
    if (group.kind == "VisualRepAnimations"sv)
      rep.reset(animations = new VisualRepAnimations());
    else if (group.kind == "VisualRepImages"sv)
      rep.reset(images = new VisualRepImages());
    else
      rep.reset(new VisualRepGoo());
    for (const NotationCall &call : group.calls)
      applyRepCall(*rep, animations, images, call);
    entity.addVisualRep(std::move(rep));
    // Moved only after all its calls were applied; groups of an unknown kind never get this far
    // and are not recorded.
    if (g_current)
      g_current->representations.push_back(std::move(group));
  }
  if (g_current)
    g_current->createsSprite = sprite;
  if (sprite) {
    // Comes last, when the image cell and all representations are already on the entity.
    entity.createSprite();
  }
}

boost::shared_ptr<EntityController> newController(const std::string &kind) {
  if (kind == "Evade"sv)
    return boost::make_shared<ControllerEvade>();
  if (kind == "Avoid"sv)
    return boost::make_shared<ControllerAvoid>();
  if (kind == "Attack"sv)
    return boost::make_shared<ControllerAttack>();
  if (kind == "GreyGoo"sv)
    return boost::make_shared<ControllerGreyGoo>();
  // applyControllers turns unknown kinds away first, so this is reached only for a kind that was
  // added to its list but not to this one.
  unapplied("controller " + kind);
  return {};
}

void applyControllerCall(EntityController &controller, const NotationCall &call) {
  // Without a condition the call means all sizes. The count is checked first because condition
  // would report the absence as an error. `addAffect` "goo" larger passes SizeLarger; "goo" alone
  // would pass SizeAll.
  if (call.op == "addAffect"sv)
    controller.addAffect(text(call, 0), call.args.size() > 1 ? condition(call, 1) : SizeAll);
  else if (call.op == "addDontAffect"sv)
    controller.addDontAffect(text(call, 0), call.args.size() > 1 ? condition(call, 1) : SizeAll);
  else if (call.op == "addAffectAll"sv)
    controller.addAffectAll(condition(call, 0));
  else if (call.op == "setSpeed"sv)
    controller.setSpeed(number(call, 0));
  else if (call.op == "setAccel"sv)
    controller.setAccel(number(call, 0));
  else if (call.op == "setPriority"sv)
    controller.setPriority(number(call, 0));
  else if (call.op == "setFirstPriority"sv)
    controller.setFirstPriority(number(call, 0));
  else if (call.op == "setAffectDist"sv)
    controller.setAffectDist(number(call, 0));
  else if (call.op == "setFirstAffectDist"sv)
    controller.setFirstAffectDist(number(call, 0));
  else if (call.op == "setActiveAffectDist"sv)
    controller.setActiveAffectDist(flag(call, 0), number(call, 1));
  else if (auto *attack = dynamic_cast<ControllerAttack *>(&controller)) {
    // Reached only by an attack controller, and only with a call that none of the common names
    // above matched.
    if (call.op == "setProjectileName"sv)
      attack->setProjectileName(text(call, 0));
    else if (call.op == "setFireInterval"sv)
      attack->setFireInterval(number(call, 0));
    else if (call.op == "setFireRange"sv)
      attack->setFireRange(number(call, 0));
    else if (call.op == "setLaunchOffset"sv)
      attack->setLaunchOffset(number(call, 0), number(call, 1));
    else if (call.op == "setProjectileSpeed"sv)
      attack->setProjectileSpeed(number(call, 0));
    else if (call.op == "setProjectileScale"sv)
      attack->setProjectileScale(number(call, 0));
    else if (call.op == "setTargetBySize"sv)
      attack->setTargetBySize(flag(call, 0));
    else
      readError("unknown attack call " + call.op);
  } else
    readError("unknown controller call " + call.op);
}

void applyControllers(ElementEntity &entity, CellReading<NotationGroup> reading) {
  if (!reading.error.empty())
    readError(reading.error);
  for (NotationGroup &group : reading.items) {
    if (group.kind != "Evade"sv && group.kind != "Avoid"sv && group.kind != "Attack"sv &&
        group.kind != "GreyGoo"sv) {
      readError("unknown controller " + group.kind);
      continue;
    }
    boost::shared_ptr<EntityController> controller = newController(group.kind);
    // A kind without a controller adds nothing to the entity, yet its group is still recorded
    // below.
    if (controller) {
      for (const NotationCall &call : group.calls)
        applyControllerCall(*controller, call);
      // The controller has all its settings before the entity gets it.
      entity.addController(controller);
    }
    if (g_current)
      g_current->controllers.push_back(std::move(group));
  }
}

// Any filing other than the two tested here adds the entity nowhere, but the record still notes
// what was chosen.
void file(const std::string &filing, const std::string &name, const ElementEntityPtr &entity) {
  if (filing == "template"sv)
    EatenEntityDefs::getInstance()->addTemplate(name, entity);
  else if (filing == "secondary"sv)
    EatenEntityDefs::getInstance()->addSecondaryTemplate(name, entity);
  if (g_current) {
    g_current->filing = filing;
    // With `noFiling` the caller's default name is still in choices, so it is cleared here to keep
    // the record from showing a name that was not used.
    g_current->filingName = filing == "none"sv ? std::string() : name;
  }
}

// Must run before the cells are applied: the sizes below are read from lists that applySettings
// later takes away, and errors should carry the new name.
BuiltDefinition &startRecord(const std::string &name, BlockForm form,
                             const BlockReading &reading) {
  BuildRecord &record = BuildRecord::instance();
  record.definitions.emplace_back();
  BuiltDefinition &built = record.definitions.back();
  built.name = name;
  built.form = form;
  built.builder = g_builder;
  // Room for the calls its cells apply (a later change block may add more).
  built.calls.reserve(reading.sounds.items.size() + reading.settings.items.size() +
                      reading.lastSettings.items.size());
  // From here on, errors and applied calls belong to this definition.
  g_current = &built;
  return built;
}

void setDisplayKey(ElementEntity &entity, const std::string &key) {
  // An empty key sets neither the entity's name nor the record's key.
  if (Notation::isEmpty(key))
    return;
  entity.setDisplayName(MissingNames::text(key));
  if (g_current)
    g_current->displayKey = key;
}

// Builds a definition from nothing. Unless its settings say otherwise, it is filed as a template
// under its own name.
void baseBlock(ElementEntityDefs &store, const CatalogueBlock &block, BlockReading &reading) {
  BuiltDefinition &built = startRecord(block.name, BlockForm::Base, reading);
  ElementEntityPtr entity = boost::make_shared<ElementEntity>();
  entity->setName(block.name, true);
  built.typeName = block.name;
  setDisplayKey(*entity, block.displayKey);
  BlockChoices choices;
  choices.filing = "template";
  choices.filingName = block.name;
  applySettings(*entity, std::move(reading.sounds), choices);
  applySettings(*entity, std::move(reading.settings), choices);
  // Both settings cells come before the looks, because a `noCreateSprite` in them decides the last
  // argument.
  applyLooks(*entity, std::move(reading.looks), choices.sprite);
  applyRules(*entity, reading.rules);
  applyControllers(*entity, std::move(reading.controllers));
  // Finalised once all cells are applied and before the entity is filed and stored.
  entity->finalise();
  built.definition = entity;
  file(choices.filing, choices.filingName, entity);
  store.add(entity);
}

void variantBlock(ElementEntityDefs &store, const CatalogueBlock &block, BlockReading &reading) {
  ElementEntity *source = store.get(block.source);
  BuiltDefinition &built = startRecord(block.name, BlockForm::Variant, reading);
  built.copiedFrom = block.source;
  // The record has already been started, so the error carries the variant's name; its entry stays
  // in the list without a definition.
  if (!source) {
    readError(std::string("variant copies a missing definition ") + block.source);
    return;
  }
  // Searched for after startRecord has added the new entry, so this pointer is not held across a
  // change to the list.
  if (const BuiltDefinition *base = BuildRecord::instance().find(block.source)) {
    // A copy clones what it is drawn with and steered by.
    built.typeName = base->typeName;
    built.imageCell = base->imageCell;
    built.representations = base->representations;
    // The variant's own controllers are appended to these by applyControllers.
    built.controllers = base->controllers;
    built.createsSprite = base->createsSprite;
  }
  // Works on a copy, so nothing applied below changes the source definition.
  ElementEntityPtr entity = boost::make_shared<ElementEntity>(*source);
  entity->setName(block.name, block.newType);
  // Otherwise the variant goes on under the type name taken from its base.
  if (block.newType)
    built.typeName = block.name;
  entity->setIsLevelVariant(true);
  setDisplayKey(*entity, block.displayKey);
  BlockChoices choices;
  // By default a variant is a secondary template under the name of the definition it copies, not
  // under its own.
  choices.filing = "secondary";
  choices.filingName = block.source;
  applySettings(*entity, std::move(reading.sounds), choices);
  applySettings(*entity, std::move(reading.settings), choices);
  applyRules(*entity, reading.rules);
  applyControllers(*entity, std::move(reading.controllers));
  built.definition = entity;
  // Filing comes before finalise here, the other way round from baseBlock, so do not merge the two
  // sequences without checking what each step relies on.
  file(choices.filing, choices.filingName, entity);
  entity->finalise();
  store.add(entity);
}

void changeBlock(ElementEntityDefs &store, const CatalogueBlock &block, BlockReading &reading) {
  ElementEntityPtr entity = store.find(block.name);
  // No new record is started: the changed definition's own becomes current, so the calls are added
  // to those it already lists.
  g_current = BuildRecord::instance().find(block.name);
  if (!entity || !g_current) {
    readError(std::string("change of a missing definition ") + block.name);
    return;
  }
  // Only there because applySettings needs one; a filing or sprite choice in a change cell is not
  // acted on.
  BlockChoices choices;
  applySettings(*entity, std::move(reading.settings), choices);
}

// A reading of a prop's cells (BlockReader::readImageDef) applied: the
// eaten sound, the picture, static, the pass-through rule, the colour.
void imageDef(ElementEntityDefs &store, const std::string &name, const std::string &displayKey,
              BlockReading &reading) {
  BuiltDefinition &built = startRecord(name, BlockForm::ImageDef, reading);
  ElementEntityPtr entity = boost::make_shared<ElementEntity>();
  entity->setName(name, true);
  built.typeName = name;
  setDisplayKey(*entity, displayKey);
  // Needed for the calls below but not read afterwards: a prop is always filed as a template under
  // its own name.
  BlockChoices choices;
  applySettings(*entity, std::move(reading.sounds), choices);
  // Unlike in baseBlock, the looks come before the settings, so the sprite is created before the
  // static flag and the colour are set.
  applyLooks(*entity, std::move(reading.looks), true);
  applySettings(*entity, std::move(reading.settings), choices);
  applyRules(*entity, reading.rules);
  applySettings(*entity, std::move(reading.lastSettings), choices);
  entity->finalise();
  built.definition = entity;
  file("template", name, entity);
  store.add(entity);
}

// A reading of BlockReader::readFuturePerson applied; not filed, not
// stored.
ElementEntityPtr futurePerson(const std::string &name, BlockReading &reading) {
  BuiltDefinition &built = startRecord(name, BlockForm::FuturePerson, reading);
  ElementEntityPtr entity = boost::make_shared<ElementEntity>();
  entity->setName(name, true);
  built.typeName = name;
  // All future people share this one display key.
  setDisplayKey(*entity, "futureperson_disp");
  BlockChoices choices;
  applySettings(*entity, std::move(reading.sounds), choices);
  applySettings(*entity, std::move(reading.settings), choices);
  // The sprite is always created, and lastSettings stays in the reading for walk to apply once
  // this function has returned.
  applyLooks(*entity, std::move(reading.looks), true);
  entity->finalise();
  built.definition = entity;
  return entity;
}

// block is BlockReader::derivedFuturePersonBlock's, reading its reading.
void derivedFuturePerson(ElementEntityDefs &store, const CatalogueBlock &block,
                         BlockReading &reading) {
  variantBlock(store, block, reading);
  // variantBlock records the form as Variant, so it is corrected afterwards. The entry exists even
  // if the base was missing, because the record is started before that check.
  if (BuiltDefinition *built = BuildRecord::instance().find(block.name))
    built->form = BlockForm::DerivedFuturePerson;
}

} // namespace

namespace BlockWalker {

int currentBuilder() { return g_builder; }

void makeImageDef(ElementEntityDefs &store, const std::string &name, const std::string &displayKey,
                  const std::string &cellName, const Colour &colour, const std::string &eatenSound,
                  bool passThrough) {
  // Goes through the same reading and applying as a prop in a table, so both kinds of prop come
  // out alike.
  BlockReading reading = BlockReader::readImageDef(cellName, colour, eatenSound, passThrough);
  imageDef(store, name, displayKey, reading);
}

ElementEntityPtr makeFuturePerson(const std::string &name, const Colour &skinColour,
                                  const Colour &colour) {
  // The caller gets a finalised entity and must file and store it itself if that is wanted.
  BlockReading reading = BlockReader::readFuturePerson(skinColour, colour);
  return futurePerson(name, reading);
}

void deriveFuturePerson(ElementEntityDefs &store, const std::string &baseName,
                        const std::string &newName) {
  // Both names belong to the caller and outlive this call, so the block may point at their
  // characters while it is read and applied.
  CatalogueBlock block = BlockReader::derivedFuturePersonBlock(baseName.c_str(), newName.c_str());
  BlockReading reading = BlockReader::readBlock(block);
  derivedFuturePerson(store, block, reading);
}

void walk(ElementEntityDefs &store, const CatalogueBlock *blocks, size_t count, int builder) {
  g_builder = builder;
  // Empty when this table was not read ahead; otherwise it holds exactly one reading per block, in
  // the same order.
  std::vector<BlockReading> ahead = BlockReader::takeReadAhead(blocks, count);
  for (size_t i = 0; i < count; ++i) {
    const CatalogueBlock &block = blocks[i];
    // Moved out because the functions below use the reading up; each is applied once.
    BlockReading reading = ahead.empty() ? BlockReader::readBlock(block) : std::move(ahead[i]);
    switch (block.form) {
    case BlockForm::Base:
      baseBlock(store, block, reading);
      break;
    case BlockForm::Variant:
      variantBlock(store, block, reading);
      break;
    case BlockForm::ImageDef:
      imageDef(store, block.name, block.displayKey, reading);
      break;
    case BlockForm::FuturePerson: {
      // The skin colour was read with the looks; an unreadable one is
      // reported here, before the person's record starts.
      colour(reading.skin, 0);
      ElementEntityPtr person = futurePerson(block.name, reading);
      // Starts without a default: unless the settings contain a filing call, the person is stored
      // but filed nowhere.
      BlockChoices choices;
      applySettings(*person, std::move(reading.lastSettings), choices);
      file(choices.filing, choices.filingName, person);
      store.add(person);
      break;
    }
    case BlockForm::DerivedFuturePerson:
      // The generated block is a temporary that lives until the call returns, so nothing may keep
      // a reference to it.
      derivedFuturePerson(store, BlockReader::derivedFuturePersonBlock(block.source, block.name),
                          reading);
      break;
    case BlockForm::Change:
      changeBlock(store, block, reading);
      break;
    case BlockForm::LoadIntersections:
      // Takes effect at this place in the table: the blocks above are already built, those below
      // are not.
      store.loadIntersections();
      break;
    }
    // Keeps an error raised before the next record starts, such as an unreadable skin colour, from
    // being logged under this block's name.
    g_current = nullptr;
  }
  g_builder = 0;
}

} // namespace BlockWalker
