// The publisher brand a build belongs to; the value's name is used in store links.
#pragma once

#include <cstdint>

namespace Kesh {

enum class WebSiteEnum : std::int32_t { DunmarchGames = 0, OstrelGames = 1 };

}  // namespace Kesh
