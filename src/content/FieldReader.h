// Content files are read with the engine's field reader, the same one that applies a
// behaviour's fields: one set of checks and one error format for every field of a file.
#pragma once

#include "engine/core/FieldReader.h"

namespace content {
using engine::FieldReader;
}
