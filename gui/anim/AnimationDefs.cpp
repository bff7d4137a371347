/*
 * Builds the live animation registry in two stages. A constructor first gets hold of a draft:
 * taken from a read ahead, parsed from text a read ahead handed back, or read on the spot. adopt
 * then resolves the draft's map and cell names through Lookups, replays the recorded log lines,
 * closes the gaps left by dropped frames and takes the definitions into defs_. A read ahead helps
 * only when it is started before the registry is created and under exactly the path the
 * constructor builds.
 */
#include "gui/anim/AnimationDefs.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KFutureMap.h"
#include "engine/src/generic/KLogRecording.h"
#include "gui/anim/AnimationDefsDraft.h"
#include "gui/app/AppFolders.h"
#include "gui/app/BootProgress.h"
#include "gui/data/PlainXml.h"
#include "gui/data/PlainXmlPrefetch.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"

#include <optional>

namespace {

AnimationDefs *g_instance = nullptr;

constexpr const char *kFileName = "animationdefs.xml";

using Aheads = KFutureMap<std::string, std::unique_ptr<AnimationDefsDraft>>;

Aheads &aheads() {
  static Aheads map;
  return map;
}

void logProblem(const std::string &name, const std::string &text) {
  KEngine::log("%s: animation \"%s\" %s", kFileName, name.c_str(), text.c_str());
}

// The draft's map and cell names, each looked up when a direct read would
// first look it up (the image maps are only made for a name asked for).
class Lookups {
public:
  explicit Lookups(const AnimationDefsDraft &draft)
      : draft_(draft), maps_(draft.mapNames.size()), cells_(draft.cellNameCount()) {}

  // An unknown name is logged once per definition and gives no map.
  ImageMap *findMap(const std::string &defName, uint32_t i, bool *logged) {
    Found<ImageMap> &found = maps_[i];
    // A null item is an answer too, so looked is kept apart from it; otherwise an unknown name
    // would be asked for again by every frame that uses it.
    if (!found.looked)
      found = {ImageMaps::getInstance()->getImageMap(draft_.mapNames[i]), true};
    // The caller passes one flag for a whole definition, so after its first unknown map further
    // unknown names in it stay silent.
    if (!found.item && !*logged) {
      logProblem(defName, "names the unknown image map \"" + draft_.mapNames[i] + "\"; its frames draw nothing");
      *logged = true;
    }
    return found.item;
  }
  CellRef *findCell(uint32_t i) {
    Found<CellRef> &found = cells_[i];
    if (!found.looked)
      found = {ImageMaps::getInstance()->getCell(draft_.cellName(i)), true};
    return found.item;
  }

private:
  template <typename T> struct Found {
    T *item = nullptr;
    bool looked = false;
  };
  const AnimationDefsDraft &draft_;
  std::vector<Found<ImageMap>> maps_;
  std::vector<Found<CellRef>> cells_;
};

// What reading that definition's or frame's attributes logged.
void replayLines(const AnimationDefsDraft &draft, uint32_t definition, int frame, size_t *next) {
  // Entries lie in reading order, so only the front one is compared. With entries for frames -1
  // and 3 of a definition, the calls for frames 0 to 2 leave the cursor alone and the one for
  // frame 3 moves it on. An entry left at the front would hold back every later one.
  if (*next < draft.logged.size() && draft.logged[*next].definition == definition &&
      draft.logged[*next].frame == frame)
    KLogRecording::replay(draft.logged[(*next)++].lines);
}

} // namespace

AnimationDefs *AnimationDefs::getInstance() {
  // Asked for every looked-up name; the folder is only made once.
  return g_instance ? g_instance : createInstance(AppFolders::getInstance()->getAssetsFolder());
}

AnimationDefs *AnimationDefs::peekInstance() { return g_instance; }

std::string AnimationDefs::defaultFilePath() { return AppFolders::getInstance()->getAssetsFolder() + kFileName; }

AnimationDefs *AnimationDefs::createInstance(const std::string &assetsFolder) {
  if (!g_instance)
    g_instance = new AnimationDefs(assetsFolder);
  return g_instance;
}

// AnimationDef pointers handed out earlier dangle after this. Clearing the instance lets the next
// getInstance read the file afresh.
void AnimationDefs::destroy() {
  delete g_instance;
  g_instance = nullptr;
}

void AnimationDefs::readAhead(const std::string &path) {
  // The parse is queued first, so the job below never waits for one
  // queued behind it.
  PlainXmlPrefetch::start(path);
  readAhead(path, [path] {
    auto draft = std::make_unique<AnimationDefsDraft>();
    std::unique_ptr<PlainXmlFile> file = PlainXmlPrefetch::take(path);
    if (!file)
      file = PlainXmlFile::read(path);
    // A file that could not be read at all still gives an empty draft rather than null, so the
    // constructor does not try it a second time.
    if (file->tree.isRead())
      draft->read(file->tree.getRootElement());
    else if (file->readable)
      draft->unread = std::move(file);
    return draft;
  });
}

void AnimationDefs::readAhead(const std::string &path, ReadJob job) { aheads().start(path, std::move(job)); }

void AnimationDefs::dropReadAhead() { aheads().dropAll(false); }

size_t AnimationDefs::readAheadsTaken() { return aheads().takenCount(); }

AnimationDefs::AnimationDefs(const std::string &assetsFolder) {
  const std::string path = assetsFolder + kFileName;
  // None when nothing was read ahead, null when the job failed: the file
  // is read here instead.
  std::optional<std::unique_ptr<AnimationDefsDraft>> ahead = aheads().take(path);
  std::unique_ptr<AnimationDefsDraft> draft = ahead ? std::move(*ahead) : nullptr;
  if (draft && draft->unread) {
    // The full parser logs what it finds wrong, so it runs here.
    std::unique_ptr<PlainXmlFile> file = std::move(draft->unread);
    // The file was moved out first because replacing the draft destroys what it holds. If the full
    // parser fails as well, this draft stays empty.
    draft = std::make_unique<AnimationDefsDraft>();
    XmlDocument doc;
    if (doc.loadFileText(std::move(file->text), path))
      draft->read(doc.getRootElement());
  } else if (!draft) {
    draft = std::make_unique<AnimationDefsDraft>();
    readXmlFile(path, [&draft](auto root) { draft->read(root); });
  }
  adopt(*draft);
}

AnimationDefs::AnimationDefs(const XmlDocument &doc) {
  AnimationDefsDraft draft;
  if (doc.isLoaded())
    draft.read(doc.getRootElement());
  adopt(draft);
}

AnimationDef *AnimationDefs::getAnimationDef(const std::string &name) { return getInstance()->find(name); }

AnimationDef *AnimationDefs::find(const std::string &name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : it->second.get();
}

std::string AnimationDefs::getName(const AnimationDef *definition) const {
  for (const auto &entry : defs_)
    if (entry.second.get() == definition)
      return entry.first;
  return std::string();
}

void AnimationDefs::adopt(AnimationDefsDraft &draft) {
  Lookups lookups(draft);
  size_t logged = 0;
  for (uint32_t d = 0; d < draft.definitions.size(); ++d) {
    const AnimationDefsDraft::Definition &entry = draft.definitions[d];
    // Nameless elements have no def. A definition whose name a later one took is still worked
    // through here, though only its log lines outlast the draft.
    if (entry.def) {
      const std::string &name = *entry.name;
      AnimationDef &def = *entry.def;
      bool mapLogged = false;
      ImageMap *defaultMap = nullptr;
      if (entry.mapName != AnimationDefsDraft::kNone)
        defaultMap = lookups.findMap(name, entry.mapName, &mapLogged);
      replayLines(draft, d, -1, &logged);
      if (entry.badTotalTime)
        logProblem(name, "has a total time that is not above 0; it takes 1 s");

      int unknownCells = 0, badIndices = 0, badTimes = 0;
      bool cutOff = false;
      // Frames naming unknown cells are left out, and only the first
      // kMaxFrames kept count.
      int kept = 0;
      for (uint32_t i = 0; i < entry.frameCount; ++i) {
        // Tested before the frame is looked at, so exactly 10000 frames are not reported as cut
        // off, while an element after the 10000th kept one is, whatever cell it names.
        if (kept >= kMaxFrames) {
          cutOff = true;
          break;
        }
        replayLines(draft, d, static_cast<int>(i), &logged);
        const AnimationDefsDraft::Frame &frame = draft.frames[entry.firstFrame + i];
        AnimationFrame &values = def.frames_[i];
        if (frame.negativeTime)
          ++badTimes;
        if (frame.cellName != AnimationDefsDraft::kNone) {
          CellRef *cellRef = lookups.findCell(frame.cellName);
          if (!cellRef) {
            ++unknownCells;
            continue;
          }
          values.cellRef = cellRef;
          values.map = cellRef->getMap();
          values.cell = cellRef->getIndex();
        } else {
          ImageMap *map = defaultMap;
          if (frame.mapName != AnimationDefsDraft::kNone)
            if (ImageMap *own = lookups.findMap(name, frame.mapName, &mapLogged))
              map = own;
          // A map of 4 cells takes 0 to 3, so cell 4 counts as bad. The frame is kept all the same
          // and still counts towards the limit.
          if (map && (values.cell < 0 || values.cell >= map->getCellCount()))
            ++badIndices;
          values.map = map;
        }
        // Closes gaps in place: when frame 1 of 0, 1 and 2 was dropped, frame 2 arrives with kept
        // at 1 and moves to slot 1. As kept never exceeds i, no unread slot is overwritten.
        if (static_cast<uint32_t>(kept) != i)
          def.frames_[static_cast<size_t>(kept)] = values;
        ++kept;
      }
      // Frames past the limit were never read.
      while (logged < draft.logged.size() && draft.logged[logged].definition == d)
        ++logged;
      // The draft worked out usableTimes over all frames. Once some are gone that answer no longer
      // applies, and the times of the rest are normalised again below.
      const bool everyFrame = static_cast<uint32_t>(kept) == entry.frameCount;
      if (!everyFrame)
        def.frames_.erase(def.frames_.begin() + kept, def.frames_.end());

      if (unknownCells > 0)
        logProblem(name, "left out " + std::to_string(unknownCells) + " frame(s) naming unknown cells");
      if (badIndices > 0)
        logProblem(name, "has " + std::to_string(badIndices) +
                             " frame(s) whose cell its image map lacks; they draw nothing");
      if (badTimes > 0)
        logProblem(name, "has " + std::to_string(badTimes) + " frame(s) with a negative time; each takes 1");
      if (cutOff)
        logProblem(name, "has more than " + std::to_string(kMaxFrames) + " frames; the rest are left out");
      if (kept == 0)
        logProblem(name, "has no frames and draws nothing");
      else if (!(everyFrame ? entry.usableTimes : def.normaliseFrameTimes()))
        logProblem(name, "has frame times that add up to no usable total; every frame takes an equal share");
    }
    // Nameless and replaced definitions count too: 450 elements make 2 steps, at 200 and 400.
    if ((d + 1) % 200 == 0)
      BootProgress::step();
  }
  defs_ = std::move(draft.defs);
}
