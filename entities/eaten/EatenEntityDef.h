#pragma once
// One kind of eatable thing as the player sees it: a display copy of a
// definition and the kind's gallery name.
#include "entities/entity/ElementEntity.h"

#include <boost/shared_ptr.hpp>

#include <string>

class EatenEntityDef {
public:
  EatenEntityDef(const ElementEntityPtr &displayCopy, const std::string &galleryName)
      : entity(displayCopy), name(galleryName) {}
  virtual ~EatenEntityDef() = default;

  virtual ElementEntityPtr getEntity() const { return entity; }
  virtual std::string getName() const { return name; }

private:
  ElementEntityPtr entity;
  std::string name;
};

using EatenEntityDefPtr = boost::shared_ptr<EatenEntityDef>;
