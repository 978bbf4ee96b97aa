/*
 * Converts an Int32Grid to a stream with a single rectangular array as its root, and back.
 * Encoding wraps the values in a one-object graph for NrbfWriter; decoding checks the root's shape
 * and type before it copies anything out.
 */
#include "engine/storage/NrbfInt32Grid.h"

#include "engine/core/Log.h"
#include "engine/storage/NrbfReader.h"
#include "engine/storage/NrbfWriter.h"

namespace engine {

std::vector<std::uint8_t> EncodeInt32Grid(const Int32Grid& grid) {
    // The signs are tested first, since a negative dimension cast to unsigned would turn into a
    // huge number. The product is taken in 64 bits: 9 x 4 must equal 36 stored values, and large
    // dimensions cannot overflow an int.
    if (grid.rows < 0 || grid.cols < 0 ||
        std::uint64_t(grid.rows) * std::uint64_t(grid.cols) != grid.values.size()) {
        Log::Warning("Int32 grid of ", grid.rows, " x ", grid.cols, " with ", grid.values.size(),
                     " values cannot be encoded");
        return {};
    }
    NrbfArray arr;
    arr.record = NrbfArrayRecord::BinaryArray;
    arr.kind = NrbfArrayKind::Rectangular;
    arr.lengths = {grid.rows, grid.cols};
    arr.elementType = NrbfType::Primitive(NrbfPrimitiveType::Int32);
    arr.elements.reserve(grid.values.size());
    for (const auto v : grid.values) arr.elements.push_back(NrbfValue::Int32(v));
    NrbfGraph graph;
    graph.root = graph.Add(std::move(arr));
    NrbfWriteResult written = NrbfWriter().Write(graph);
    if (!written) {
        Log::Warning("Int32 grid cannot be encoded: ", written.error);
        return {};
    }
    return std::move(written.bytes);
}

std::optional<Int32Grid> DecodeInt32Grid(std::span<const std::uint8_t> bytes) {
    NrbfReadResult read = NrbfReader().Read(bytes);
    if (!read) {
        Log::Debug("Int32 grid not decoded: ", read.error);
        return std::nullopt;
    }
    const NrbfArray* arr = read.graph->ArrayOf(read.graph->root);
    // The rank must be known to be 2 before lengths[0] and lengths[1] are read below.
    if (!arr || arr->record != NrbfArrayRecord::BinaryArray || arr->kind != NrbfArrayKind::Rectangular ||
        arr->lengths.size() != 2 || arr->elementType != NrbfType::Primitive(NrbfPrimitiveType::Int32)) {
        Log::Debug("Int32 grid not decoded: the stream holds another kind of object");
        return std::nullopt;
    }
    Int32Grid grid;
    grid.rows = arr->lengths[0];
    grid.cols = arr->lengths[1];
    if (arr->elements.size() != arr->Length()) return std::nullopt;
    grid.values.reserve(arr->elements.size());
    for (const auto& e : arr->elements) {
        const auto v = e.AsInt32();
        if (!v) return std::nullopt;  // the reader keeps elements of the declared type; be sure
        grid.values.push_back(*v);
    }
    return grid;
}

}  // namespace engine
