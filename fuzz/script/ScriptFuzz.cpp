// A scripted-play file from any text: read as JSON and checked step by step.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    app::Script script;
    std::string error;
    app::ParseScript(json, script, error);
    return 0;
}
