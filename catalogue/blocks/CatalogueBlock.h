#pragma once
// One row of a builder's table: a definition block written in the
// catalogue's own compact notation, which BlockWalker reads and applies.
//
// Text fields hold the notation of the catalogue tables as they are:
//   calls      `op` value, value; `op` value   (semicolon between calls)
//   values     "text", 1.5, true/false, words (all, smaller, white...),
//              (r, g, b, a), `prefix_` + {end1, end2} (one call per name),
//              a colour as six hex digits in quotes ("bd9338")
//   rules      ("goo", smaller, 3, false); ("a", "b"; all, 0, false);
//              (all, smaller, 2)
//   looks      `VisualRepAnimations`: calls · `VisualRepImages`: calls ·
//              `VisualRepGoo` · `imageCell` "cell"
//   controllers Evade: calls · Avoid: calls · Attack: calls · GreyGoo: calls
// Special settings: no gallery filing / no filing, no `createSprite`,
// `addTemplate` "kind", `addSecondaryTemplate` "kind".
// "-" (or an empty text) means the column makes no call.

enum class BlockForm {
  Base,                // a fresh definition with a new type id
  Variant,             // a copy of `source`
  ImageDef,            // makeImageDef
  FuturePerson,        // makeFuturePerson, then filed and added
  DerivedFuturePerson, // deriveFuturePerson (source -> name)
  Change,              // find(name), then the calls of `settings`
  LoadIntersections,   // the store applies the intersections file
};

struct CatalogueBlock {
  BlockForm form;
  const char *name;
  const char *source;      // Variant: copied from; DerivedFuturePerson: base
  const char *displayKey;  // plain key or "-"
  const char *sounds;      // sound setters
  const char *settings;    // settings, filing, special phrases
  const char *looks;       // representations or the image cell
  const char *rules;       // interaction rules
  const char *controllers; // controllers in order
  bool newType;            // Variant: takes its own type id
};

namespace CatalogueRows {
// Base table row: name, display key, sounds, settings, looks, rules.
constexpr CatalogueBlock base(const char *name, const char *displayKey, const char *sounds,
                              const char *settings, const char *looks, const char *rules,
                              const char *controllers = "-") {
  return {BlockForm::Base, name, "", displayKey, sounds, settings, looks, rules, controllers, true};
}
// Variant table row: name, copied from, display key, settings, rules,
// controllers. Sounds are written among the settings.
constexpr CatalogueBlock variant(const char *name, const char *copiedFrom, const char *displayKey,
                                 const char *settings, const char *rules, const char *controllers,
                                 bool newType = false) {
  return {BlockForm::Variant, name, copiedFrom, displayKey,  "-",
          settings,           "-",  rules,      controllers, newType};
}
// makeImageDef: cell goes in looks, the hex colour in settings, the pass-
// through flag in rules ("true"/"false"); an empty sound is none.
constexpr CatalogueBlock prop(const char *name, const char *displayKey, const char *cell,
                              const char *colourHex, const char *eatenSound, bool passThrough) {
  return {BlockForm::ImageDef,
          name,
          "",
          displayKey,
          eatenSound,
          colourHex,
          cell,
          passThrough ? "true" : "false",
          "-",
          true};
}
// makeFuturePerson: the skin colour as (r, g, b, a) goes in looks, the six
// hex digits of its colour in source, its gallery filing in settings.
constexpr CatalogueBlock futurePerson(const char *name, const char *skinColour,
                                      const char *colourHex, const char *filing) {
  return {BlockForm::FuturePerson, name, colourHex, "-", "-", filing, skinColour, "-", "-", true};
}
constexpr CatalogueBlock derivedFuturePerson(const char *baseName, const char *newName) {
  return {BlockForm::DerivedFuturePerson, newName, baseName, "-", "-", "-", "-", "-", "-", false};
}
// Later calls on a stored definition, fetched again with find.
constexpr CatalogueBlock change(const char *name, const char *calls) {
  return {BlockForm::Change, name, "", "-", "-", calls, "-", "-", "-", false};
}
constexpr CatalogueBlock loadIntersections() {
  return {BlockForm::LoadIntersections, "", "", "-", "-", "-", "-", "-", "-", false};
}
} // namespace CatalogueRows
