// Writes an NrbfGraph as an MS-NRBF stream, laid out as the platform's own serialiser does: object
// ids in the order objects are first met, one full class record per class and ClassWithId after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/NrbfValue.h"

namespace engine {

struct NrbfWriteResult {
    std::vector<std::uint8_t> bytes;  // the whole stream on success
    std::string error;                // set when the graph cannot be written
    explicit operator bool() const { return error.empty(); }
};

class NrbfWriter {
public:
    // The root must refer to an object (or be a string). Strings with equal text share one record.
    NrbfWriteResult Write(const NrbfGraph& graph) const;
};

}  // namespace engine
