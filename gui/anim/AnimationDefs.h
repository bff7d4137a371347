#pragma once
// The registry of every animation definition, read on first use from
// "animationdefs.xml" in the assets folder. Frames name image-map cells, so
// the image maps are read first. Definitions live until shut-down; playing
// animations only point at them.
//
// The file may be read ahead: a worker thread parses it and builds the
// definitions, and the registry then only looks up the names of maps and
// cells and writes the log lines.
#include "gui/anim/AnimationDef.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class AnimationDefsDraft;
class XmlDocument;

class AnimationDefs {
public:
  // Created on first use from the game's assets folder.
  static AnimationDefs *getInstance();
  // The registry when it has been read, without reading it.
  static AnimationDefs *peekInstance();
  // Created from the given folder unless a registry exists already (tests
  // and tools point it at their own files).
  static AnimationDefs *createInstance(const std::string &assetsFolder);
  // Deletes every definition and the registry.
  static void destroy();
  // The file getInstance reads.
  static std::string defaultFilePath();

  // Starts reading path on the worker pool for the registry read from its
  // folder later (on the caller at once without workers).
  static void readAhead(const std::string &path);
  // The same with the job given (tests hand in their own); a job that
  // throws leaves the registry to read the file itself.
  using ReadJob = std::function<std::unique_ptr<AnimationDefsDraft>()>;
  static void readAhead(const std::string &path, ReadJob job);
  // Forgets the reads ahead nobody took (a running job finishes unseen).
  static void dropReadAhead();
  // Reads ahead a registry took since the program started.
  static size_t readAheadsTaken();

  // Reads assetsFolder + "animationdefs.xml", or takes its read ahead; a
  // file that does not load leaves the registry empty.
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
  // Looks up the draft's names and logs what a direct read logs, in its
  // order; takes the draft's definitions.
  void adopt(AnimationDefsDraft &draft);

  std::unordered_map<std::string, std::unique_ptr<AnimationDef>> defs_;
};
