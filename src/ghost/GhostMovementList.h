// One stored ghost: the run's best value (its time in seconds, or its score) and its samples,
// with the object graph it is kept as in a ghost cache file.
#pragma once

#include <memory>

#include "engine/storage/NrbfValue.h"
#include "ghost/GhostMovementItem.h"

class GhostMovementList {
public:
    GhostMovementList() : list(std::make_shared<GhostMovementItems>()) {}
    // Keeps the given list itself, not a copy.
    GhostMovementList(float best, std::shared_ptr<GhostMovementItems> list)
        : best(best), list(list ? std::move(list) : std::make_shared<GhostMovementItems>()) {}

    float best = 0;
    std::shared_ptr<GhostMovementItems> list;

    size_t count() const { return list ? list->size() : 0; }

    // The graph of a "Kesh.GhostMovementList" with its generic sample list, laid out the way
    // the files have always been written (the list's capacity grows 0, 4, 8, 16, ...).
    engine::NrbfGraph ToNrbf() const;
    // The ghost in a graph, or null when the graph holds anything else or is malformed.
    static std::shared_ptr<GhostMovementList> FromNrbf(const engine::NrbfGraph& graph);
};
