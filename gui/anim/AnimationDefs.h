#pragma once
// The registry of every animation definition, read at start-up from
// "animationdefs.xml" in the assets folder. Frames name image-map cells, so
// the image maps are read first. Definitions live until shut-down; playing
// animations only point at them.
#include "gui/anim/AnimationDef.h"

#include <memory>
#include <string>
#include <unordered_map>

class XmlDocument;

class AnimationDefs {
public:
  // Created on first use from the game's assets folder.
  static AnimationDefs *getInstance();
  // Created from the given folder unless a registry exists already (tests
  // and tools point it at their own files).
  static AnimationDefs *createInstance(const std::string &assetsFolder);
  // Deletes every definition and the registry.
  static void destroy();
  // The file getInstance reads.
  static std::string defaultFilePath();

  // Reads assetsFolder + "animationdefs.xml"; a file that does not load
  // leaves the registry empty.
  explicit AnimationDefs(const std::string &assetsFolder);
  // The same from a parsed document.
  explicit AnimationDefs(const XmlDocument &doc);
  AnimationDefs(const AnimationDefs &) = delete;
  AnimationDefs &operator=(const AnimationDefs &) = delete;

  // Null for unknown names.
  static AnimationDef *getAnimationDef(const std::string &name);
  AnimationDef *find(const std::string &name) const;
  // The name under which that definition is registered, or "".
  std::string getName(const AnimationDef *definition) const;
  size_t size() const { return defs_.size(); }

  // A definition is cut off after this many frames.
  static constexpr int kMaxFrames = 10000;

private:
  // Over either reader's elements (XmlElement, PlainXmlElement).
  template <typename Element> void read(Element root);
  template <typename Element> void readDefinition(Element &element);

  std::unordered_map<std::string, std::unique_ptr<AnimationDef>> defs_;
};
