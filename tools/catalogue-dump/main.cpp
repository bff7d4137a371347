// catalogue-dump: builds the entity catalogue over the content in the
// assets folder beside the program and prints it as JSON, one object per
// definition in build order. Names the content lacks are logged (stderr),
// as are rule targets and projectiles that name nothing in the catalogue.
#include "catalogue/Catalogue.h"
#include "catalogue/blocks/BuildRecord.h"
#include "catalogue/blocks/CatalogueJson.h"
#include "entities/controllers/EntityController.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"
#include "entities/store/EntitySingletons.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/app/AppFolders.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMaps.h"
#include "services/audio/SoundEffectSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <iostream>
#include <set>
#include <string>

namespace {

// Type names of rules and affect rules that name no type, and projectiles
// that name no definition; each once, with the first definition using it.
void reportUnresolved(const ElementEntityDefs &store) {
  std::set<std::string> reported;
  auto report = [&reported](const char *what, const std::string &name, const std::string &user) {
    if (reported.insert(std::string(what) + name).second)
      std::fprintf(stderr, "catalogue-dump: no %s \"%s\" (named by %s)\n", what, name.c_str(),
                   user.c_str());
  };
  for (const BuiltDefinition &d : BuildRecord::instance().definitions) {
    if (!d.definition)
      continue;
    for (const InteractionRule &r : d.definition->getInteractionRules().getRules())
      if (!r.all && r.typeId < 0)
        report("type", r.typeName, d.name);
    for (int c = 0; c < d.definition->getControllerCount(); ++c)
      for (const AffectEntityPtr &rule : d.definition->getController(c)->getRules())
        if (!rule->allTypes && rule->typeId < 0)
          report("type", rule->typeName, d.name);
    for (const NotationGroup &controller : d.controllers)
      for (const NotationCall &call : controller.calls)
        if (call.op == "setProjectileName" && !call.args.empty() && !store.find(call.args[0].text))
          report("projectile definition", call.args[0].text, d.name);
  }
}

} // namespace

int main(int, char **) {
  SDL_Init(SDL_INIT_AUDIO);
  // The samples load only with the mixer open, as the game window opens it;
  // a loop whose samples did not load counts as missing.
  const bool mixer = Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) == 0;
  AppFolders *folders = AppFolders::getInstance();
  ImageMaps::createInstance(folders->getGraphicsFolder());
  AnimationDefs::createInstance(folders->getAssetsFolder());
  StringTable::getInstance();
  SoundEffectSystem::getInstance();

  ElementEntityDefs::setBuilders(Catalogue::builders());
  ElementEntityDefs::getInstance();
  CatalogueJson::write(std::cout);
  for (const std::string &call : BuildRecord::instance().unapplied)
    std::fprintf(stderr, "catalogue-dump: not applied yet: %s\n", call.c_str());
  reportUnresolved(*ElementEntityDefs::getInstance());
  std::fprintf(stderr, "catalogue-dump: %zu definitions, %d type names, %d gallery kinds\n",
               ElementEntityDefs::getInstance()->getCount(),
               EntityAICategories::getInstance()->getCount(),
               EatenEntityDefs::getInstance()->getCount());

  EntitySingletons::deleteAll();
  SoundEffectSystem::destroyInstance();
  AnimationDefs::destroy();
  ImageMaps::destroy();
  if (mixer)
    Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
