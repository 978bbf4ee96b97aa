// One stored ghost: the run's best value (its time in seconds, or its score) and its samples,
// with the object graph it is kept as in a ghost cache file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
    // The growable list's capacity and modification counter as a file gave them; a ghost read
    // from a file writes them back unchanged. A recording has neither.
    std::optional<std::int32_t> storedCapacity;
    std::optional<std::int32_t> storedVersion;

    size_t count() const { return list ? list->size() : 0; }
    // The item array's length: the stored capacity, else what the list grew to while the
    // samples were added one by one (0, 4, 8, 16, ...).
    std::int32_t Capacity() const;

    // The graph of a "Kesh.GhostMovementList" with its generic sample list, laid out the way
    // the platform's serialiser writes it.
    engine::NrbfGraph ToNrbf() const;
    // The ghost in a graph, or null when the graph holds anything else or is malformed; the
    // reason then goes to *why when given.
    static std::shared_ptr<GhostMovementList> FromNrbf(const engine::NrbfGraph& graph, std::string* why = nullptr);
    // The stream of the ghost: ToNrbf's graph as the general writer writes it; empty when it
    // cannot be written.
    std::vector<std::uint8_t> ToStream() const;
    // The ghost a stream holds, read from its bytes as FromNrbf reads it from the stream's graph;
    // null when there is none, with the reason in *why when given ("not a readable stream: ..."
    // or "not a ghost: ...").
    static std::shared_ptr<GhostMovementList> FromStream(std::span<const std::uint8_t> bytes, std::string* why = nullptr);
};
