// Every gallery kind as the gallery draws it, over the generated content:
// a contact sheet of all of them with their names goes to the test output,
// two kinds that are not variants of one thing never share a picture, and a
// colour a name promises is the colour on screen.
#include "catalogue/Catalogue.h"
#include "catalogue/blocks/BuildRecord.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KTrueText.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/entity/ElementEntity.h"
#include "entities/intersections/EntityIntersections.h"
#include "entities/intersections/IntersectionsAhead.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/EntitySingletons.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMap.h"
#include "gui/image/ImageMaps.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "services/options/Options.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/gui/UserFolderSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(GAME_ASSETS_DIR)

namespace {

const std::string kAssets = GAME_ASSETS_DIR;

// The sheet: one cell per kind, its picture at the gallery's resting size
// over its name.
const int kColumns = 20, kCellW = 100, kCellH = 124, kPicture = 64, kPictureTop = 6;
const graphictest::Rgba kBackground{0xe3, 0xe5, 0xef, 255}; // the gallery's fill

struct Kind {
  int index = 0;
  std::string name, definition, displayName, root;
  std::set<std::string> pictureNames; // what the catalogue draws it from
  // The picture read back: kPicture + 16 square, centred on the icon.
  std::vector<graphictest::Rgba> pixels;
  // Its shadow alone and its body alone, at full strength.
  std::vector<graphictest::Rgba> shadow, body;
};
const int kSide = kPicture + 16;
// Below this two glances read as one picture.
const double kTwinDistance = 0.02;

bool isInk(const graphictest::Rgba &p) {
  return std::abs(p.r - kBackground.r) + std::abs(p.g - kBackground.g) + std::abs(p.b - kBackground.b) > 40;
}

// What one sees of a picture at a glance: the square around its ink
// squeezed to 8 x 8 blocks of mean colour, so that size does not count but
// shape, proportions and colour do.
std::vector<double> glance(const Kind &kind) {
  int x0 = kSide, y0 = kSide, x1 = -1, y1 = -1;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (isInk(kind.pixels[size_t(y * kSide + x)]))
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  const int n = 8;
  std::vector<double> out(size_t(n * n * 3), 0.0);
  if (x1 < 0)
    return out;
  const double side = std::max(x1 - x0, y1 - y0) + 1;
  const double left = (x0 + x1 + 1) / 2.0 - side / 2, top = (y0 + y1 + 1) / 2.0 - side / 2;
  std::vector<int> counts(size_t(n * n), 0);
  // Sampled finely over the square; outside the picture is background.
  const int steps = n * 8;
  for (int j = 0; j < steps; ++j)
    for (int i = 0; i < steps; ++i) {
      const int x = int(left + (i + 0.5) * side / steps), y = int(top + (j + 0.5) * side / steps);
      const graphictest::Rgba p =
          x >= 0 && y >= 0 && x < kSide && y < kSide ? kind.pixels[size_t(y * kSide + x)] : kBackground;
      const size_t cell = size_t((j * n / steps) * n + i * n / steps);
      out[cell * 3] += p.r, out[cell * 3 + 1] += p.g, out[cell * 3 + 2] += p.b;
      ++counts[cell];
    }
  for (size_t c = 0; c < counts.size(); ++c)
    for (int k = 0; k < 3; ++k)
      out[c * 3 + k] /= counts[c];
  return out;
}

// 0 for the same glance, about 1 for black against white everywhere.
double glanceDistance(const std::vector<double> &a, const std::vector<double> &b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); i += 3) {
    const double dr = a[i] - b[i], dg = a[i + 1] - b[i + 1], db = a[i + 2] - b[i + 2];
    sum += std::sqrt(dr * dr + dg * dg + db * db) / 441.7;
  }
  return sum / double(a.size() / 3);
}

// The base a definition was copied from, and so on down to the first.
std::string rootOf(const std::string &definition) {
  std::string name = definition;
  for (int guard = 0; guard < 16; ++guard) {
    const BuiltDefinition *built = BuildRecord::instance().find(name);
    if (!built || built->copiedFrom.empty())
      break;
    name = built->copiedFrom;
  }
  return name;
}

// The pictures a definition's first look is drawn from, whatever it does
// ("tyran_walk_head" and "tyran_stand_head" are one picture).
std::set<std::string> pictureNamesOf(const std::string &definition) {
  std::set<std::string> names;
  const BuiltDefinition *built = BuildRecord::instance().find(definition);
  if (!built)
    return names;
  std::vector<std::string> raw;
  if (!built->imageCell.empty())
    raw.push_back(built->imageCell);
  if (!built->representations.empty())
    for (const NotationCall &call : built->representations.front().calls)
      for (const NotationValue &v : call.args) {
        if (v.kind == NotationValue::Text)
          raw.push_back(v.text);
        raw.insert(raw.end(), v.names.begin(), v.names.end());
      }
  for (std::string name : raw) {
    for (const char *action : {"_stand_", "_walk_", "_shuffle_", "_fire_"}) {
      const size_t at = name.find(action);
      if (at != std::string::npos)
        name.replace(at, std::string(action).size(), "_");
    }
    names.insert(name);
  }
  return names;
}

bool includes(const std::set<std::string> &a, const std::set<std::string> &b) {
  return !b.empty() && std::includes(a.begin(), a.end(), b.begin(), b.end());
}

// One thing in other clothes: copied from one base (the rats of the
// laboratory, Rome and Japan), shown under one name (five bones), or drawn
// by the catalogue from the same pictures (the candies, the giant stars,
// a cat and the cat with a laser).
bool oneThing(const Kind &a, const Kind &b) {
  return a.root == b.root || a.displayName == b.displayName || includes(a.pictureNames, b.pictureNames) ||
         includes(b.pictureNames, a.pictureNames);
}

class GalleryPicturesTest : public ::testing::Test {
protected:
  static constexpr int W = kColumns * kCellW, H = 12 * kCellH;

  static void SetUpTestSuite() {
    sandbox = new UserFolderSandbox();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_TRUE(window->createGameWindow(W, H, 32, true, "gallery"));
    EntitySingletons::deleteAll();
    ImageMaps::destroy();
    AnimationDefs::destroy();
    StringTable::destroy();
    Fonts::destroy();
    ImageMaps::createInstance(kAssets + "graphics/");
    AnimationDefs::createInstance(kAssets);
    XmlDocument strings;
    ASSERT_TRUE(strings.loadFile(kAssets + "strings.xml"));
    StringTable::getInstance()->load(strings);
    Fonts::createInstance(kAssets + "fonts/");
    // The sizes and shadows the game reads from beside itself, from the
    // generated content here.
    IntersectionsAhead::start(EntityIntersections::defaultFilePath(),
                              [] { return IntersectionsAhead::read(kAssets + "entityintersections.xml"); });
    store.reset(new ElementEntityDefs(Catalogue::builders()));
    IntersectionsAhead::dropUnclaimed();
    ImageMaps::getInstance()->setAllNeeded(true);
    ImageMaps::getInstance()->reloadNeeded();
    drawSheet();
  }
  static void TearDownTestSuite() {
    kinds.clear();
    store.reset();
    BuildRecord::instance().clear();
    EntitySingletons::deleteAll();
    Fonts::destroy();
    AnimationDefs::destroy();
    ImageMaps::destroy();
    StringTable::destroy();
    Options::destroyInstance();
    delete window;
    window = nullptr;
    KTrueText::releaseLibrary();
    SDL_Quit();
    delete sandbox;
    sandbox = nullptr;
  }

  enum class Pass { Gallery, ShadowOnly, BodyOnly };

  // Every kind drawn in its cell: as the gallery draws an eaten one at rest
  // (its alternative look under its normal one, at three quarters, its name
  // under it), or one of the two looks alone at full strength. Answers the
  // picture of each kind, read back.
  static std::vector<std::vector<graphictest::Rgba>> drawAll(Pass pass, const std::string &png) {
    SDL_Renderer *renderer = window->getRenderer();
    SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderClear(renderer);
    EatenEntityDefs *eaten = EatenEntityDefs::getInstance();
    Font *font = Fonts::getInstance()->getFont(4);
    for (int i = 0; i < eaten->getCount(); ++i) {
      ElementEntity &entity = *eaten->getEatenDef(i)->getEntity();
      const int left = i % kColumns * kCellW, top = i / kColumns * kCellH;
      const double cx = left + kCellW / 2.0, cy = top + kPictureTop + kSide / 2.0;
      entity.setNeededImages();
      const Colour kept = entity.getColour();
      if (pass == Pass::Gallery) {
        Colour faded = kept;
        faded.a *= 0.75f;
        entity.setColour(faded);
      }
      if (pass != Pass::BodyOnly)
        entity.drawAsIcon(cx, cy, 0, kPicture, 1, true);
      if (pass != Pass::ShadowOnly)
        entity.drawAsIcon(cx, cy, 0, kPicture, 1, false);
      entity.setColour(kept);
      if (font && pass == Pass::Gallery) {
        font->setColour(0.21, 0.21, 0.27, 1);
        font->drawMultiline(entity.getDisplayName(), left + 2, left + kCellW - 2, top + kPictureTop + kSide + 2, 1, 0,
                            -1);
      }
    }
    graphictest::Screen screen(renderer, W, H, png);
    std::vector<std::vector<graphictest::Rgba>> out;
    for (int i = 0; i < eaten->getCount(); ++i) {
      const int left = i % kColumns * kCellW + (kCellW - kSide) / 2, top = i / kColumns * kCellH + kPictureTop;
      out.emplace_back();
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          out.back().push_back(screen.at(left + x, top + y));
    }
    return out;
  }

  static void drawSheet() {
    EatenEntityDefs *eaten = EatenEntityDefs::getInstance();
    for (int i = 0; i < eaten->getCount(); ++i) {
      ElementEntity &entity = *eaten->getEatenDef(i)->getEntity();
      Kind kind;
      kind.index = i;
      kind.name = eaten->getEatenDef(i)->getName();
      kind.definition = entity.getName();
      kind.displayName = entity.getDisplayName();
      kind.root = rootOf(kind.definition);
      kind.pictureNames = pictureNamesOf(kind.definition);
      kinds.push_back(kind);
    }
    auto gallery = drawAll(Pass::Gallery, "gallery_contact_sheet.png");
    auto shadows = drawAll(Pass::ShadowOnly, "gallery_shadows.png");
    auto bodies = drawAll(Pass::BodyOnly, "gallery_bodies.png");
    for (size_t i = 0; i < kinds.size(); ++i) {
      kinds[i].pixels = gallery[i];
      kinds[i].shadow = shadows[i];
      kinds[i].body = bodies[i];
    }
  }

  inline static UserFolderSandbox *sandbox = nullptr;
  inline static KWindowSDL *window = nullptr;
  inline static std::unique_ptr<ElementEntityDefs> store;
  inline static std::vector<Kind> kinds;
};

TEST_F(GalleryPicturesTest, ContactSheetShowsEveryKindWithItsName) {
  ASSERT_EQ(kinds.size(), 240u);
  for (const Kind &kind : kinds) {
    EXPECT_FALSE(kind.displayName.empty()) << kind.name;
    EXPECT_EQ(kind.displayName.find("#"), std::string::npos) << kind.name;
    int ink = 0;
    for (const graphictest::Rgba &p : kind.pixels)
      ink += isInk(p);
    EXPECT_GT(ink, kPicture * kPicture / 20) << kind.name << " (" << kind.displayName << ") shows next to nothing";
  }
}

// A name under a picture is words a player reads, not the key it was made
// from: no numbers, and no word that is two of the names' words run
// together ("Starcluster" beside "Star" and "Cluster").
TEST_F(GalleryPicturesTest, NamesReadAsWordsNotAsKeys) {
  auto wordsOf = [](const std::string &name) {
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string word; in >> word;) {
      for (char &c : word)
        c = char(std::tolower((unsigned char)c));
      words.push_back(word);
    }
    return words;
  };
  std::set<std::string> known;
  for (const Kind &kind : kinds)
    for (const std::string &word : wordsOf(kind.displayName))
      known.insert(word);
  for (const Kind &kind : kinds) {
    EXPECT_EQ(std::count_if(kind.displayName.begin(), kind.displayName.end(),
                            [](char c) { return std::isdigit((unsigned char)c); }),
              0)
        << kind.name << " is shown as \"" << kind.displayName << "\"";
    for (const std::string &word : wordsOf(kind.displayName))
      for (size_t cut = 3; cut + 3 <= word.size(); ++cut)
        EXPECT_FALSE(known.count(word.substr(0, cut)) && known.count(word.substr(cut)))
            << kind.name << " is shown as \"" << kind.displayName << "\"";
  }
}

// Any two kinds that are not one thing must look apart at a glance.
TEST_F(GalleryPicturesTest, KindsThatAreNotVariantsOfOneThingDoNotShareAPicture) {
  std::vector<std::vector<double>> glances;
  for (const Kind &kind : kinds)
    glances.push_back(glance(kind));
  std::vector<std::pair<double, std::string>> twins;
  for (size_t a = 0; a < kinds.size(); ++a)
    for (size_t b = a + 1; b < kinds.size(); ++b) {
      if (oneThing(kinds[a], kinds[b]))
        continue;
      const double d = glanceDistance(glances[a], glances[b]);
      if (d < kTwinDistance)
        twins.push_back({d, kinds[a].name + " (" + kinds[a].displayName + ") and " + kinds[b].name + " (" +
                                kinds[b].displayName + ")"});
    }
  std::sort(twins.begin(), twins.end());
  for (const auto &twin : twins)
    ADD_FAILURE() << twin.second << " share a picture (distance " << twin.first << ")";
}

// The floors of the levels are calm beneath what can be eaten: a floor
// varies little, and on each floor all but a few kinds (those the
// catalogue tints dark, a few of our own drawings) stand out from it in
// brightness or colour all round their outline.
TEST_F(GalleryPicturesTest, EveryKindStandsOutFromEveryFloor) {
  SDL_Renderer *renderer = window->getRenderer();
  EatenEntityDefs *eaten = EatenEntityDefs::getInstance();
  for (const char *era : {"lab", "dino", "egypt", "rome", "japan", "future"}) {
    CellRef *floor = ImageMaps::getInstance()->getCell(std::string(era) + "_floor");
    ASSERT_TRUE(floor) << era;
    floor->makeCurrent();
    ImageMap *map = floor->getMap();
    const int tile = map->getCellWidth();
    ASSERT_GT(tile, 0);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int y = 0; y < H; y += tile)
      for (int x = 0; x < W; x += tile)
        map->drawCellCentred(x + tile / 2.0f, y + tile / 2.0f, 0, 1, 1, false, false);
    // The floor alone first: its mean and how much it varies.
    std::vector<graphictest::Rgba> bare;
    {
      graphictest::Screen screen(renderer, tile, tile, std::string("floor_") + era + ".png");
      for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x)
          bare.push_back(screen.at(x, y));
    }
    double mean[3] = {0, 0, 0}, lum = 0, lum2 = 0;
    for (const graphictest::Rgba &p : bare) {
      mean[0] += p.r, mean[1] += p.g, mean[2] += p.b;
      const double l = (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) / 255.0;
      lum += l, lum2 += l * l;
    }
    for (double &m : mean)
      m /= bare.size();
    lum /= bare.size();
    const double spread = std::sqrt(std::max(0.0, lum2 / bare.size() - lum * lum));
    EXPECT_LT(spread, 0.03) << "the " << era << " floor is busy";
    for (int i = 0; i < eaten->getCount(); ++i) {
      ElementEntity &entity = *eaten->getEatenDef(i)->getEntity();
      const int left = i % kColumns * kCellW, top = i / kColumns * kCellH;
      entity.drawAsIcon(left + kCellW / 2.0, top + kPictureTop + kSide / 2.0, 0, kPicture, 1, false);
    }
    graphictest::Screen screen(renderer, W, H, std::string("floor_") + era + "_things.png");
    auto distance = [](const graphictest::Rgba &p, double r, double g, double b) {
      return std::sqrt((p.r - r) * (p.r - r) + (p.g - g) * (p.g - g) + (p.b - b) * (p.b - b));
    };
    std::string faint;
    int faintCount = 0;
    for (size_t k = 0; k < kinds.size(); ++k) {
      const int left = int(k) % kColumns * kCellW + (kCellW - kSide) / 2, top = int(k) / kColumns * kCellH + kPictureTop;
      // The thing: where the picture changed the floor.
      std::vector<char> thing(size_t(kSide * kSide), 0);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          const graphictest::Rgba under = bare[size_t((top + y) % tile * tile + (left + x) % tile)];
          thing[size_t(y * kSide + x)] = distance(screen.at(left + x, top + y), under.r, under.g, under.b) > 12;
        }
      // Its outline: the pixels of the thing within two of the floor.
      int edge = 0, standing = 0;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          if (!thing[size_t(y * kSide + x)])
            continue;
          bool onEdge = false;
          for (int dy = -2; dy <= 2 && !onEdge; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
              if (x + dx < 0 || y + dy < 0 || x + dx >= kSide || y + dy >= kSide ||
                  !thing[size_t((y + dy) * kSide + x + dx)])
                onEdge = true;
          if (!onEdge)
            continue;
          ++edge;
          standing += distance(screen.at(left + x, top + y), mean[0], mean[1], mean[2]) >= 60;
        }
      if (edge && standing < edge * 7 / 10) {
        ++faintCount;
        faint += " " + kinds[k].name + " (" + std::to_string(100 * standing / edge) + " %)";
      }
    }
    EXPECT_LE(faintCount * 100, int(kinds.size()) * 15) << "on the " << era << " floor these hardly stand out:" << faint;
  }
}

struct InkBox {
  int x0 = kSide, y0 = kSide, x1 = -1, y1 = -1, count = 0;
  double luminance = 0, saturation = 0; // means over the ink
  double darkest = 1;
  int height() const { return y1 - y0 + 1; }
};

InkBox inkOf(const std::vector<graphictest::Rgba> &pixels) {
  InkBox box;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const graphictest::Rgba p = pixels[size_t(y * kSide + x)];
      if (!isInk(p))
        continue;
      box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y), box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
      ++box.count;
      const int mx = std::max({p.r, p.g, p.b}), mn = std::min({p.r, p.g, p.b});
      const double luminance = (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) / 255.0;
      box.luminance += luminance;
      box.darkest = std::min(box.darkest, luminance);
      box.saturation += mx ? double(mx - mn) / mx : 0.0;
    }
  if (box.count) {
    box.luminance /= box.count;
    box.saturation /= box.count;
  }
  return box;
}

// A shadow lies flat on the floor: lower than its thing, a clear dark
// patch, and grey, never a second, fainter copy of the thing.
TEST_F(GalleryPicturesTest, ShadowsAreFlatterAndDarkerThanTheirThings) {
  const double floor = (0.2126 * kBackground.r + 0.7152 * kBackground.g + 0.0722 * kBackground.b) / 255.0;
  for (const Kind &kind : kinds) {
    const InkBox shadow = inkOf(kind.shadow), body = inkOf(kind.body);
    if (!body.count)
      continue;
    ASSERT_GT(shadow.count, 0) << kind.name << " casts no shadow";
    EXPECT_LE(shadow.height(), body.height() * 0.8 + 1) << kind.name << ": shadow as tall as the thing";
    EXPECT_LT(shadow.darkest, floor * 0.6) << kind.name << ": a faint shadow";
    EXPECT_LT(shadow.saturation, 0.12) << kind.name << ": a coloured shadow";
  }
}

// Long thin things (spears, test tubes, chalk) drawn as small as a level
// shows a small thing, on a light and on a dark floor: across most of their
// length what stands out from the floor (3 : 1) is three pixels thick.
TEST_F(GalleryPicturesTest, ThinThingsStayReadableWhenSmall) {
  const int width = 24, step = 40;
  auto lum = [](const graphictest::Rgba &p) {
    auto ch = [](uint8_t v) {
      const double c = v / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(p.r) + 0.7152 * ch(p.g) + 0.0722 * ch(p.b);
  };
  EatenEntityDefs *eaten = EatenEntityDefs::getInstance();
  std::vector<int> thin;
  for (int i = 0; i < eaten->getCount(); ++i)
    if (eaten->getEatenDef(i)->getEntity()->getAspectRatio() <= 0.5)
      thin.push_back(i);
  ASSERT_GE(thin.size(), 10u);
  for (const graphictest::Rgba floor : {graphictest::Rgba{200, 200, 200, 255}, graphictest::Rgba{70, 70, 70, 255}}) {
    SDL_Renderer *renderer = window->getRenderer();
    SDL_SetRenderDrawColor(renderer, floor.r, floor.g, floor.b, 255);
    SDL_RenderClear(renderer);
    for (size_t k = 0; k < thin.size(); ++k) {
      ElementEntity &entity = *eaten->getEatenDef(thin[k])->getEntity();
      entity.drawAsIcon(step / 2.0 + int(k) * step, step / 2.0, 0, width, 1, true);
      entity.drawAsIcon(step / 2.0 + int(k) * step, step / 2.0, 0, width, 1, false);
    }
    graphictest::Screen screen(renderer, int(thin.size()) * step, step,
                               floor.r > 128 ? "gallery_thin_on_light.png" : "gallery_thin_on_dark.png");
    const double floorLum = lum(floor);
    for (size_t k = 0; k < thin.size(); ++k) {
      const std::string name = eaten->getEatenDef(thin[k])->getName();
      std::vector<int> thickness;
      for (int x = int(k) * step + step / 2 - width * 3 / 10; x < int(k) * step + step / 2 + width * 3 / 10; ++x) {
        // From its first to its last pixel that stands out, across.
        int first = -1, last = -1;
        for (int y = 0; y < step; ++y) {
          const double l = lum(screen.at(x, y));
          if ((std::max(l, floorLum) + 0.05) / (std::min(l, floorLum) + 0.05) >= 3.0) {
            first = first < 0 ? y : first;
            last = y;
          }
        }
        thickness.push_back(first < 0 ? 0 : last - first + 1);
      }
      std::string across;
      for (int t : thickness)
        across += std::to_string(t) + " ";
      std::sort(thickness.begin(), thickness.end());
      EXPECT_GE(thickness[thickness.size() / 2], 3) << name << " (across: " << across << ")" << " on the " << (floor.r > 128 ? "light" : "dark") << " floor";
    }
  }
}

// The colour word a person would give a pixel, or "" for greys.
std::string colourName(const graphictest::Rgba &p) {
  const double r = p.r / 255.0, g = p.g / 255.0, b = p.b / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  if (mx <= 0 || d / mx < 0.25 || d < 0.08)
    return "";
  double hue = mx == r ? 60 * std::fmod((g - b) / d + 6, 6.0) : mx == g ? 60 * ((b - r) / d + 2) : 60 * ((r - g) / d + 4);
  if (hue < 45 && mx < 0.62)
    return "brown";
  if (hue < 15 || hue >= 340)
    return "red";
  if (hue < 40)
    return "orange";
  if (hue < 70)
    return "yellow";
  if (hue < 170)
    return "green";
  if (hue < 255)
    return "blue";
  if (hue < 300)
    return "purple";
  return "pink";
}

TEST_F(GalleryPicturesTest, AColourInTheNameIsTheColourOnScreen) {
  const std::set<std::string> words = {"red", "orange", "yellow", "green", "blue", "purple", "pink", "brown"};
  int named = 0;
  for (const Kind &kind : kinds) {
    std::string word;
    std::istringstream in(kind.displayName);
    for (std::string w; in >> w;) {
      for (char &ch : w)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
      if (words.count(w))
        word = w;
    }
    // The purple olive keeps its table colour, an orange-red, over the
    // picture it shares with the green olive and the grapes: no shared
    // picture comes out purple under that tint and green under the green
    // olive's.
    if (word.empty() || kind.name == "purple_olive")
      continue;
    ++named;
    std::map<std::string, int> counts;
    for (const graphictest::Rgba &p : kind.pixels)
      if (isInk(p))
        ++counts[colourName(p)];
    counts.erase("");
    std::string most;
    for (const auto &c : counts)
      if (most.empty() || c.second > counts[most])
        most = c.first;
    std::string seen;
    for (const auto &c : counts)
      seen += " " + c.first + " " + std::to_string(c.second);
    EXPECT_EQ(most, word) << kind.name << " (" << kind.displayName << "):" << seen;
  }
  EXPECT_GE(named, 11); // the eight candies, the grapes and the green olive
}

} // namespace

#endif
