#pragma once
// Walks a builder's table of blocks and applies each block to the store:
// the shared code behind every catalogue builder.
#include "catalogue/blocks/CatalogueBlock.h"
#include "entities/store/ElementEntityDefs.h"

#include <cstddef>
#include <string>

class Colour;

namespace BlockWalker {
// Runs the blocks in order; builder is the builder's number (1 to 10).
void walk(ElementEntityDefs &store, const CatalogueBlock *blocks, size_t count, int builder);
template <size_t N>
void walk(ElementEntityDefs &store, const CatalogueBlock (&blocks)[N], int builder) {
  walk(store, blocks, N, builder);
}

// The three shared builder operations.
void makeImageDef(ElementEntityDefs &store, const std::string &name, const std::string &displayKey,
                  const std::string &cellName, const Colour &colour, const std::string &eatenSound,
                  bool passThrough);
// Not filed, not stored: the caller does both.
ElementEntityPtr makeFuturePerson(const std::string &name, const Colour &skinColour,
                                  const Colour &colour);
void deriveFuturePerson(ElementEntityDefs &store, const std::string &baseName,
                        const std::string &newName);

// The builder being walked, for the record (0 outside a walk).
int currentBuilder();
} // namespace BlockWalker
