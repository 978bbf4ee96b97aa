// Defines the three uses of a component's field description (Describe, see Component.h) in
// the component's .cpp, after Describe:
//
//   template <class V>
//   void Coin::Describe(V& v) { v.Setting("pointsToAdd", pointsToAdd); }
//   ENGINE_FIELDS_OF(Coin)
#pragma once

#include "engine/core/CloneMap.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/Fields.h"

#define ENGINE_FIELDS_OF(T)                                                                     \
    void T::ListFields(::engine::Fields& f) const {                                             \
        ::engine::FieldDump dump(f);                                                            \
        const_cast<T&>(*this).Describe(dump); /* the dump only reads */                         \
    }                                                                                           \
    void T::RemapReferences(const ::engine::CloneMap& map) {                                    \
        ::engine::FieldRemap remap(map);                                                        \
        Describe(remap);                                                                        \
    }                                                                                           \
    void T::ReadFields(::engine::ComponentFields& f) { Describe(f); }
