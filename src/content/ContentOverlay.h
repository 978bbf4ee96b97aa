// A content file read over a file of defaults (content/cars/defaults.json under each car file):
// the file's values win, field by field, and every value of the result remembers the file and
// path it was written at, so that a fault is reported where it can be fixed.
//
// Objects merge key by key. A list whose entries all are objects with a "type" (behaviours,
// components) or all with a "name" (children) merges entry by entry: an entry of the file with
// the key of a default entry merges into it (the n-th of a key into the n-th), one with a new
// key is added after the defaults. Any other value, lists of points or shapes included, replaces
// the default whole.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/FieldReader.h"

namespace content {

class ContentOverlay {
public:
    static nlohmann::json Merge(const nlohmann::json& defaults, const std::string& defaultsFile,
                                const nlohmann::json& file, const std::string& fileName,
                                engine::FieldOrigins& origins);
};

}  // namespace content
