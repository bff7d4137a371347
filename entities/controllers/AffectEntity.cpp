/*
 * Compares type ids rather than names, so resolveType must run before matches can work for a rule
 * with a type.
 */
#include "entities/controllers/AffectEntity.h"

#include "entities/entity/ElementEntity.h"

bool AffectEntity::matches(const ElementEntity &subject, const ElementEntity &other) const {
  if (!allTypes && other.getTypeId() != typeId)
    return false;
  return compareSizes(condition, subject, other);
}

void AffectEntity::resolveType(const TypeIdLookup &lookup) {
  if (!allTypes)
    typeId = lookup(typeName);
}
