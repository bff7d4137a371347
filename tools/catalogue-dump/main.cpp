// catalogue-dump: builds the entity catalogue over the content in the
// assets folder beside the program and prints it as JSON, one object per
// definition in build order. Names the content lacks are logged (stderr).
#include "catalogue/Catalogue.h"
#include "catalogue/blocks/BuildRecord.h"
#include "catalogue/blocks/CatalogueJson.h"
#include "entities/store/ElementEntityDefs.h"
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

  EntitySingletons::deleteAll();
  SoundEffectSystem::destroyInstance();
  AnimationDefs::destroy();
  ImageMaps::destroy();
  if (mixer)
    Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
