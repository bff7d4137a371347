/*
 * Builds the catalogue against empty registries and turns what it leaves behind into plain data.
 * The missing names it reports are sorted into cells, animations and texts, while the build record
 * gives one figure per definition, with flags worked out from its interaction rules and
 * controllers. All of this goes through process-wide singletons, so the order is fixed: empty
 * content, forget, build, read, forget again. The registries are left destroyed afterwards, and a
 * caller that needs them has to create them anew.
 */
#include "tools/contentgen/CatalogueNames.h"

#include "tools/contentgen/Content.h"

#include "catalogue/Catalogue.h"
#include "catalogue/blocks/BuildRecord.h"
#include "catalogue/blocks/MissingNames.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/entity/ElementEntity.h"
#include "entities/controllers/AffectEntity.h"
#include "entities/controllers/EntityController.h"
#include "entities/rules/InteractionRules.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/types/EntityAICategories.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include <algorithm>
#include <map>
#include <memory>

namespace contentgen {

namespace {

// "kind name" as the catalogue reports it.
void sortReported(const std::string &entry, CatalogueNames &out) {
  // Each prefix ends in a space and is cut off: "animation walk" puts "walk" into animations. An
  // entry that matches no prefix is dropped.
  const struct {
    const char *prefix;
    std::set<std::string> CatalogueNames::*names;
  } kinds[] = {{"image cell ", &CatalogueNames::cells},
               {"animation ", &CatalogueNames::animations},
               {"string key ", &CatalogueNames::texts}};
  for (const auto &kind : kinds) {
    const std::string prefix = kind.prefix;
    if (entry.compare(0, prefix.size(), prefix) == 0)
      (out.*kind.names).insert(entry.substr(prefix.size()));
  }
}

// Takes the names and words of every argument, whichever call they belong to, in recorded order
// and with repeats; other kinds of value are skipped.
void collectParts(const std::vector<NotationGroup> &groups, std::vector<std::string> &out) {
  for (const NotationGroup &group : groups)
    for (const NotationCall &call : group.calls)
      for (const NotationValue &value : call.args) {
        if (value.kind == NotationValue::Names)
          out.insert(out.end(), value.names.begin(), value.names.end());
        else if (value.kind == NotationValue::Text || value.kind == NotationValue::Word)
          out.push_back(value.text);
      }
}

// The catalogue's singletons, without the debug file's notes.
void forgetCatalogue() {
  ElementEntityDefs::deleteInstance();
  EatenEntityDefs::deleteInstance();
  EntityAICategories::deleteInstance();
}

// Each name the catalogue misses is one log line; here all of them are.
void quiet(void *, int, SDL_LogPriority, const char *) {}

// Registries over an empty folder, so every name is missing whatever
// content lies beside the program.
class EmptyContent {
public:
  EmptyContent() {
    // mkdtemp overwrites the X's in place, so it needs a writable string, and pattern holds the
    // real folder name afterwards. A failure throws before any registry or the log has been
    // touched.
    std::string pattern = (std::filesystem::temp_directory_path() / "contentgen-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw ContentError("cannot make a temporary folder");
    folder_ = pattern + "/";
    ImageMaps::destroy();
    AnimationDefs::destroy();
    ImageMaps::createInstance(folder_);
    AnimationDefs::createInstance(folder_);
    StringTable::getInstance()->load(XmlDocument());
    // The old output must be fetched before it is replaced, or the destructor would have nothing
    // to put back.
    SDL_LogGetOutputFunction(&oldLog_, &oldLogData_);
    SDL_LogSetOutputFunction(&quiet, nullptr);
  }
  // Logging comes back first, and the folder goes last, once the registries over it are gone. The
  // error code keeps remove_all from throwing out of a destructor.
  ~EmptyContent() {
    SDL_LogSetOutputFunction(oldLog_, oldLogData_);
    AnimationDefs::destroy();
    ImageMaps::destroy();
    StringTable::destroy();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

private:
  std::string folder_;
  SDL_LogOutputFunction oldLog_ = nullptr;
  void *oldLogData_ = nullptr;
};

// Whether a size condition of the goo against a thing can hold while the
// goo is the larger one, as it is when it may eat the thing.
bool holdsForLargerGoo(int condition) {
  return condition == SizeAll || condition == SizeLarger || condition == SizeLargerEqual;
}

// Looks through all controllers of the definition, so a projectile named by one counts for the
// others too.
bool firesProjectiles(const BuiltDefinition &built) {
  for (const NotationGroup &group : built.controllers)
    for (const NotationCall &call : group.calls)
      if (call.op == "setProjectileName")
        return true;
  return false;
}

// The goo eats everything smaller except the types its own rules name.
void markWhatTheGooCannotEat(std::vector<CatalogueFigure> &figures) {
  // Both collections need the whole record before any figure is judged, as the goo may come after
  // things it spares. Result 2 is the one that means eating; a rule for all types spares nothing
  // by itself.
  std::set<std::string> spared;
  std::map<std::string, std::string> typeOf;
  for (const BuiltDefinition &built : BuildRecord::instance().definitions) {
    typeOf[built.name] = built.typeName;
    if (built.name == "goo" && built.definition)
      for (const InteractionRule &rule : built.definition->getInteractionRules().getRules())
        if (!rule.all && rule.result != 2)
          spared.insert(rule.typeName);
  }
  // A rule's name is tried against the figure's type and against its own name; either match keeps
  // it off the menu.
  for (CatalogueFigure &figure : figures)
    figure.gooCannotEat = spared.count(typeOf[figure.name]) != 0 || spared.count(figure.name) != 0;
}

} // namespace

CatalogueNames readCatalogueNames() {
  CatalogueNames out;
  // Declared before the store, so the empty registries and the silenced log outlast the build and
  // everything read from it.
  EmptyContent empty;
  forgetCatalogue();
  MissingNames::reset();
  {
    // The block ends the store's life before the record and the singletons are cleared below.
    // Building it fills MissingNames and BuildRecord, which the rest of the block reads.
    std::unique_ptr<ElementEntityDefs> store(new ElementEntityDefs(Catalogue::builders()));
    for (const std::string &entry : MissingNames::reported())
      sortReported(entry, out);
    // The definition the gallery shows for each of its kinds.
    std::map<std::string, int> galleryKinds;
    // Emplace keeps the first entry: if kinds 3 and 7 both show the same definition, its index is
    // 3.
    EatenEntityDefs *eaten = EatenEntityDefs::getInstance();
    for (int i = 0; i < eaten->getCount(); ++i)
      if (EatenEntityDefPtr def = eaten->getEatenDef(i))
        if (def->getEntity())
          galleryKinds.emplace(def->getEntity()->getName(), i);
    for (const BuiltDefinition &built : BuildRecord::instance().definitions) {
      CatalogueFigure figure;
      auto kind = galleryKinds.find(built.name);
      figure.galleryIndex = kind != galleryKinds.end() ? kind->second : -1;
      figure.name = built.name;
      figure.builder = built.builder;
      figure.base = built.form == BlockForm::Base;
      figure.picture = built.form == BlockForm::ImageDef;
      figure.futurePerson = built.form == BlockForm::FuturePerson;
      figure.imageCell = built.imageCell;
      for (const NotationCall &call : built.calls)
        if (call.op == "setBaseColour" && !call.args.empty())
          figure.colour = call.args[0].text;
      collectParts(built.representations, figure.animations);
      figure.filed = built.filing != "none";
      figure.typeName = built.typeName;
      // A variant without a display key of its own shows its base's.
      const BuiltDefinition *from = &built;
      // Climbs from copy to source until a key turns up. A variant without a key, copied from a
      // base with the key "cat", gets "cat"; if the chain ends or find gives null, the key stays
      // empty.
      while (from && from->displayKey.empty() && !from->copiedFrom.empty())
        from = BuildRecord::instance().find(from->copiedFrom);
      if (from)
        figure.displayKey = from->displayKey;
      for (const NotationCall &call : built.calls)
        if (call.op == "setLifetime")
          figure.shortLived = true;
      // A record entry without a definition keeps the defaults for all that follows, but is still
      // listed.
      if (const ElementEntityPtr &def = built.definition) {
        figure.isStatic = def->isStatic();
        figure.sizeRatio = def->getSizeRatio();
        figure.isPlayer = def->isPlayer();
        // Results 2 and from 4 up count whatever the size condition. Result 3 counts only if it
        // can hold while the goo is larger: with SizeSmaller it does not set the flag, with
        // SizeLarger it does.
        for (const InteractionRule &rule : def->getInteractionRules().getRules())
          if ((rule.all || rule.typeName == "goo") &&
              (rule.result == 2 || rule.result >= 4 || (rule.result == 3 && holdsForLargerGoo(rule.condition))))
            figure.hurtsGoo = true;
        // Has to be filled before the controllers are read, because foodSight looks up their
        // targets in this list. The goo is left out, having flags of its own.
        for (const InteractionRule &rule : def->getInteractionRules().getRules())
          if (!rule.all && rule.result == 2 && rule.typeName != "goo")
            figure.eats.push_back(rule.typeName);
        // The first rule that speaks of a smaller goo decides.
        for (const InteractionRule &rule : def->getInteractionRules().getRules())
          if ((rule.all || rule.typeName == "goo") && rule.condition != SizeNone && rule.condition != SizeLarger &&
              rule.condition != SizeLargerEqual) {
            // Because the search stops here, rule order matters: a matching rule with result 1
            // ahead of one with result 2 leaves both flags false.
            figure.eatsSmallerGoo = rule.result == 2;
            figure.eatsSmallerGooDeadly = rule.result == 2 || (rule.result == 3 && rule.deadlyEat);
            break;
          }
        // Chasing the goo, or shooting at anything, may cost the goo its
        // life; running from it makes a poor rung to count on.
        for (int i = 0; i < def->getControllerCount(); ++i) {
          const EntityControllerPtr controller = def->getController(i);
          if (!controller)
            continue;
          bool mindsGoo = false;
          for (const AffectEntityPtr &rule : controller->getRules())
            if (rule && rule->affect && (rule->allTypes || rule->typeName == "goo"))
              mindsGoo = true;
          if (controller->getKind() == EntityController::Attack && (mindsGoo || firesProjectiles(built)))
            figure.hurtsGoo = true;
          // The test above takes either sign, this one needs both. A definition that fires
          // projectiles but attacks only other types gets hurtsGoo without shoots.
          if (controller->getKind() == EntityController::Attack && mindsGoo && firesProjectiles(built))
            figure.shoots = true;
          // Hunters go for a goo only while it is the smaller.
          for (const AffectEntityPtr &rule : controller->getRules())
            if (controller->getKind() == EntityController::Attack && rule && rule->affect &&
                (rule->allTypes || rule->typeName == "goo") &&
                (rule->condition == SizeSmaller || rule->condition == SizeSmallerEqual))
              figure.huntsSmallerGoo = true;
          if (controller->getKind() == EntityController::Evade && mindsGoo)
            figure.flees = true;
          // A rival only clears the meals it goes for, and only those it sees.
          for (const AffectEntityPtr &rule : controller->getRules())
            if (controller->getKind() == EntityController::Attack && rule && rule->affect && !rule->allTypes &&
                std::find(figure.eats.begin(), figure.eats.end(), rule->typeName) != figure.eats.end())
              figure.foodSight = std::max(figure.foodSight, controller->getAffectDist(nullptr));
        }
      }
      out.figures.push_back(figure);
    }
    // Reads the build record again, so it must come before the record is cleared.
    markWhatTheGooCannotEat(out.figures);
  }
  BuildRecord::instance().clear();
  forgetCatalogue();
  MissingNames::reset();
  return out;
}

} // namespace contentgen
