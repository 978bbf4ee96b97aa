// Hands the deployment settings that the host loaded at start-up to the publisher layer.
#pragma once

#include "engine/core/EngineModule.h"
#include "publisher/PublisherSettings.h"

namespace Kesh {

class PublisherConfig : public engine::EngineModule {
public:
    explicit PublisherConfig(PublisherSettings s) : settings(std::move(s)) {}
    PublisherSettings settings;

    // The settings of the current application; without a host that loaded any, the contents
    // of content/publisher.json.
    static const PublisherSettings& Current();
    // content/publisher.json of the content folder; problems go to the log.
    static PublisherSettings FromContent(const std::string& contentRoot);
};

}  // namespace Kesh
