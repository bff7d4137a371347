#pragma once
// What animationdefs.xml says before its names are looked up: every
// definition built with its frames, the image-map and cell names those
// frames give, and the lines its numbers that did not read log. Making one
// touches no registry and logs nothing, so it may run on a worker thread; AnimationDefs
// then looks the names up and writes the log lines on the main thread, at
// the points a direct read would.
#include "gui/anim/AnimationDef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct PlainXmlFile;

class AnimationDefsDraft {
public:
  AnimationDefsDraft();
  ~AnimationDefsDraft();
  AnimationDefsDraft(const AnimationDefsDraft &) = delete;
  AnimationDefsDraft &operator=(const AnimationDefsDraft &) = delete;

  // Over either reader's root (XmlElement, PlainXmlElement); once.
  template <typename Element> void read(Element root);

  static constexpr uint32_t kNone = UINT32_MAX;

  struct Frame {
    uint32_t cellName = kNone; // see cellName()
    uint32_t mapName = kNone;  // the frame's own map, into mapNames
    bool negativeTime = false; // its time was below 0 (it takes 1)
  };
  // One <animationdef>; a nameless one has no definition.
  struct Definition {
    const std::string *name = nullptr;
    AnimationDef *def = nullptr; // in defs unless a later one took its name
    uint32_t mapName = kNone;
    bool badTotalTime = false;
    // normaliseFrameTimes' answer over all of its frames.
    bool usableTimes = true;
    // Its frame elements in order: def holds their values, frames their names.
    uint32_t firstFrame = 0, frameCount = 0;
  };
  // What reading a frame's attributes logged, written before the frame's
  // lookups (frame -1: the definition's own, after its map's lookup).
  struct Lines {
    uint32_t definition;
    int frame;
    std::vector<std::string> lines;
  };

  std::string_view cellName(uint32_t i) const;
  uint32_t cellNameCount() const {
    return cellStarts_.empty() ? 0 : static_cast<uint32_t>(cellStarts_.size() - 1);
  }

  std::vector<Definition> definitions;
  std::vector<Frame> frames;
  // Only where something was logged, in reading order.
  std::vector<Lines> logged;
  std::vector<std::string> mapNames;
  // Each distinct name's last definition (the earlier ones live as long as
  // the draft, for what they log).
  std::unordered_map<std::string, std::unique_ptr<AnimationDef>> defs;
  // Set instead of the rest when a read ahead found a file the quick reader
  // left to the full parser, which runs on the main thread.
  std::unique_ptr<PlainXmlFile> unread;

private:
  template <typename Element> void readDefinition(Element &element);
  // Keeps what was recorded since for that definition and frame.
  void keepLines(uint32_t definition, int frame);
  uint32_t internCell(std::string_view name);
  uint32_t internMap(std::string_view name);
  // Moves the last definition of each name into defs.
  void keepLast();

  // Distinct cell names, one after another, and where each starts (one
  // more start for the end).
  std::string cellText_;
  std::vector<uint32_t> cellStarts_;
  // While reading: names (viewing the element tree) to their index.
  std::unordered_map<std::string_view, uint32_t> cellIndex_, mapIndex_;
  // What the read logs, until kept by keepLines.
  std::vector<std::string> recorded_;
  // Every named definition in order; the replaced ones stay here.
  std::vector<std::pair<std::string, std::unique_ptr<AnimationDef>>> named_;
};
