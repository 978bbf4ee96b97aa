#include "publisher/PublisherConfig.h"

#include "content/ContentLibrary.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Kesh {

PublisherSettings PublisherConfig::FromContent(const std::string& contentRoot) {
    PublisherSettings s;
    for (const auto& p : s.ApplyFile(std::filesystem::path(contentRoot) / "publisher.json")) engine::Log::Warning(p);
    return s;
}

const PublisherSettings& PublisherConfig::Current() {
    if (auto* app = engine::Application::Current())
        if (auto* m = app->GetModule<PublisherConfig>()) return m->settings;
    static const PublisherSettings fallback = FromContent(content::ContentLibrary::DefaultRoot());
    return fallback;
}

}  // namespace Kesh
