/*
 * Finds the publisher settings for the running application, or reads them from publisher.json when
 * no host module supplies them.
 */
#include "publisher/PublisherConfig.h"

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Kesh {

PublisherSettings PublisherConfig::FromContent(const std::string& contentRoot) {
    PublisherSettings s;
    for (const auto& p : s.ApplyFile(std::filesystem::path(contentRoot) / "publisher.json")) engine::Log::Warning(p);
    return s;
}

const PublisherSettings& PublisherConfig::Current() {
    // The module wins whenever it exists. The fallback is loaded once, on first need, and kept for
    // the rest of the process, so later changes to the variable or file go unnoticed.
    if (auto* app = engine::Application::Current())
        if (auto* m = app->GetModule<PublisherConfig>()) return m->settings;
    // The content folder as the content layer finds it: $RIDGELINE_CONTENT, ./content, the source tree's.
    static const PublisherSettings fallback = [] {
        // A variable that is set but empty counts as unset.
        if (const char* env = std::getenv("RIDGELINE_CONTENT"); env && *env) return FromContent(env);
        // With the error code, a path that cannot be examined counts as missing instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file("content/publisher.json", ec)) return FromContent("content");
        return FromContent(std::string(RIDGELINE_SOURCE_DIR) + "/content");
    }();
    return fallback;
}

}  // namespace Kesh
