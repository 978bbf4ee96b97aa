// The promotion feed part of the publisher controller: the enciphered request, the picture
// downloads and the per-frame rotation of the two lists.
#include <algorithm>

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/render/PictureHeader.h"
#include "publisher/Encryption.h"
#include "publisher/FeedDecoder.h"
#include "publisher/Kesh_Controller.h"
#include "state/GameEvents.h"

namespace Kesh {

namespace {

constexpr float kRetrySeconds = 30;
// Pictures from the feed: the bytes and the declared size are checked before decoding.
constexpr std::size_t kMaxPictureBytes = 2 << 20;
// The limit holds for each side separately, and 2048 itself is still accepted.
constexpr int kMaxPictureSide = 2048;

// Drops the transfer when the routine ends before it does (its controller went away).
struct TransferGuard {
    std::shared_ptr<engine::HttpTransfer> transfer;
    // Runs when the coroutine frame is destroyed, also while it is suspended in a wait. A finished
    // transfer is left alone, so the normal path cancels nothing.
    ~TransferGuard() {
        if (transfer && !transfer->done())
            if (auto* http = engine::HttpClient::Current()) http->Cancel(transfer);
    }
};

void FeedFailed(const std::string& reason) {
    engine::Log::Debug("promotion feed: ", reason);
    engine::EventLog::Emit(events::Feed, {{"state", "failed"}, {"reason", reason}});
}

// Links and sprites get the same length, so one index serves both. The sprites start as empty
// textures and are filled one by one as downloads finish.
std::shared_ptr<ObjectsWWW> BuildList(const FeedList& list) {
    auto out = std::make_shared<ObjectsWWW>();
    out->delay = list.delay;
    out->links.reserve(list.entries.size());
    for (const auto& e : list.entries) out->links.push_back(e.link);
    out->sprites.resize(list.entries.size());
    return out;
}

}  // namespace

// Only a failed transfer is retried, by starting a fresh routine that enciphers the request anew.
// A reply that arrives but cannot be decoded ends the routine without another attempt.
engine::Routine Kesh_Controller::GetAdsMobile() {
    auto* http = engine::HttpClient::Current();
    if (!http) {
        FeedFailed("no HTTP client");
        co_return;
    }
    auto request = Encryption::encrypt(FeedRequestText(GameID));
    auto form = engine::HttpRequest::PostForm(callUrlPhp, {{"t", "2"}, {"p", request.p}, {"tim", request.tim}});
    // The reply may take up 262,144 bytes and the whole exchange 20 seconds; beyond either limit
    // the request counts as failed.
    form.limits.maxResponseBytes = 256 << 10;
    form.limits.totalTimeoutMs = 20000;
    engine::EventLog::Emit(events::Feed, {{"state", "requested"}});
    TransferGuard guard{http->Send(form)};
    // The lambda copies this shared pointer, so the transfer stays alive for as long as the wait
    // polls it.
    auto transfer = guard.transfer;
    // A named awaiter: GCC 12 frees a temporary one with a lambda inside twice.
    engine::WaitUntil arrived{[transfer] { return transfer->done(); }};
    co_await arrived;

    const auto& response = transfer->response();
    if (!response.ok) {
        FeedFailed(response.error);
        co_await engine::WaitSeconds{kRetrySeconds};
        StartRoutine(GetAdsMobile());
        co_return;
    }
    FeedResult result = DecodeFeed(response.body, Encryption::key);
    if (!result.feed) {
        FeedFailed(result.error);
        co_return;
    }
    const Feed& feed = *result.feed;
    nlohmann::json received = {{"state", "received"}};
    // Each list is optional in the reply; one that is missing leaves the current list of that kind
    // as it is.
    if (feed.small) {
        // The list has to be in place before its downloads start, because each of them stores its
        // picture by index into this static list.
        adsImageSmallMobile = BuildList(*feed.small);
        received["small"] = feed.small->entries.size();
        for (std::size_t k = 0; k < feed.small->entries.size(); ++k)
            StartRoutine(LoadAsyncAdsWWW(int(k), 0, feed.small->entries[k].url, 3));
    }
    if (feed.big) {
        adsImageBigMobile = BuildList(*feed.big);
        received["big"] = feed.big->entries.size();
        for (std::size_t k = 0; k < feed.big->entries.size(); ++k)
            StartRoutine(LoadAsyncAdsWWW(int(k), 0, feed.big->entries[k].url, 2));
    }
    engine::EventLog::Emit(events::Feed, received);
}

// The link is taken by value because the coroutine outlives its caller's feed data; a reference
// would dangle after the first wait. A failure at any step leaves that sprite empty, and the
// rotation passes over it.
engine::Routine Kesh_Controller::LoadAsyncAdsWWW(int i, int /*j*/, std::string link, int type) {
    auto* http = engine::HttpClient::Current();
    if (!http) co_return;
    auto get = engine::HttpRequest::Get(link);
    get.limits.maxResponseBytes = kMaxPictureBytes;
    TransferGuard guard{http->Send(get)};
    auto transfer = guard.transfer;
    engine::WaitUntil arrived{[transfer] { return transfer->done(); }};
    co_await arrived;

    const auto& response = transfer->response();
    if (!response.ok) {
        engine::Log::Debug("promotion picture ", i, ": ", response.error);
        co_return;
    }
    auto size = engine::ReadPictureSize(response.body);
    if (!size) {
        engine::Log::Debug("promotion picture ", i, ": not a PNG or JPEG picture");
        co_return;
    }
    // Both sides have to exceed 8: 9 x 9 goes on, 100 x 8 is dropped.
    if (size->width <= 8 || size->height <= 8) co_return;  // too small to be a promotion
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide) {
        engine::Log::Debug("promotion picture ", i, ": ", size->width, " x ", size->height, " is too large");
        co_return;
    }
    engine::Texture picture = engine::Texture::FromEncoded(response.body);
    if (picture.empty()) co_return;

    auto& list = type == 2 ? adsImageBigMobile : adsImageSmallMobile;
    // The list is looked up only after the wait, since Awake may have reset it meanwhile. A
    // picture without a matching slot is discarded.
    if (!list || i < 0 || std::size_t(i) >= list->sprites.size()) co_return;
    // The event below fires for whichever picture arrives, not just the one on show; listeners
    // read current themselves.
    list->sprites[std::size_t(i)] = picture;
    (type == 2 ? OnAdsBigMobileChange : OnAdsSmallMobileChange).Invoke();
}

void Kesh_Controller::RotationStep() {
    // With noAds set the lists stand still, and a controller that is not the live one must not
    // advance them a second time.
    if (instance.get() != this || googleAds.noAds) return;
    double now = engine::Time::time();
    auto step = [now](ObjectsWWW* list, engine::UIEvent<>& changed) {
        // An empty list would make the modulo below divide by zero, and unequal lengths would let
        // current point past the links.
        if (!list || list->sprites.empty() || list->links.size() != list->sprites.size()) return;
        if (now <= list->time) return;
        // With 3 sprites, current 2 and a delay of 10 at second 40.5, current wraps to 0 and the
        // next switch is due after 50.5. If sprite 0 is still missing, time stays unchanged, so
        // the next frame tries sprite 1.
        list->current = (list->current + 1) % int(list->sprites.size());
        if (list->sprites[std::size_t(list->current)].empty()) return;  // passed over next frame
        list->time = now + list->delay;
        changed.Invoke();
    };
    // Only the big list can switch its rotation off through its delay.
    if (adsImageBigMobile && adsImageBigMobile->delay > 0) step(adsImageBigMobile.get(), OnAdsBigMobileChange);
    step(adsImageSmallMobile.get(), OnAdsSmallMobileChange);
}

}  // namespace Kesh
