// Helpers of the storage tests: a temporary folder per test, fixture files, captured log lines.
#pragma once

#include "support/TempDir.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace storage_test {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "tests" / "fixtures" / "nrbf" / name;
}

// Collects log lines while alive and keeps them off stderr.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetStderr(false);
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            lines.emplace_back(level, std::string(line));
        });
    }
    ~LogCapture() {
        engine::Log::SetSink({});
        engine::Log::SetStderr(true);
    }
    bool Has(engine::LogLevel level, const std::string& part) const {
        for (const auto& [l, text] : lines)
            if (l == level && text.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};

}  // namespace storage_test
