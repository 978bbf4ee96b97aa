#include "engine/physics/ContactTracker.h"

#include "engine/physics/Collider2D.h"

namespace engine {

ContactTracker::Key ContactTracker::MakeKey(const Collider2D* a, const Collider2D* b, bool& swapped) {
    uint64_t ia = a->physicsId(), ib = b->physicsId();
    swapped = ib < ia;
    return swapped ? Key{ib, ia} : Key{ia, ib};
}

void ContactTracker::MarkDirty(const Key& k, Pair& p) {
    if (p.dirty) return;
    p.dirty = true;
    dirty_.push_back(k);
}

ContactTracker::EnterInfo* ContactTracker::Begin(Collider2D* first, Collider2D* second, bool trigger, bool& swapped) {
    Key k = MakeKey(first, second, swapped);
    auto [it, fresh] = pairs_.try_emplace(k);
    Pair& p = it->second;
    if (fresh) {
        p.a.Reset(swapped ? second : first);
        p.b.Reset(swapped ? first : second);
    }
    if (!p.reported) p.trigger = trigger;
    ++p.count;
    p.touched = true;
    MarkDirty(k, p);
    if (p.reported || p.hasInfo) return nullptr;
    p.hasInfo = true;
    return &p.info;
}

void ContactTracker::End(Collider2D* first, Collider2D* second) {
    bool swapped;
    Key k = MakeKey(first, second, swapped);
    auto it = pairs_.find(k);
    if (it == pairs_.end()) return;  // forgotten: its collider is going away quietly
    Pair& p = it->second;
    if (p.count > 0) --p.count;
    MarkDirty(k, p);
}

void ContactTracker::Forget(const Collider2D* collider) {
    uint64_t id = collider->physicsId();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.lo == id || it->first.hi == id) it = pairs_.erase(it);
        else ++it;
    }
}

void ContactTracker::Clear() {
    pairs_.clear();
    dirty_.clear();
}

void ContactTracker::CollectEvents(std::vector<Event>& out) {
    for (const Key& k : dirty_) {
        auto it = pairs_.find(k);
        if (it == pairs_.end()) continue;
        Pair& p = it->second;
        auto emit = [&](Event::Kind kind) {
            Event e;
            e.kind = kind;
            e.trigger = p.trigger;
            e.a = p.a;
            e.b = p.b;
            if (kind == Event::Kind::Enter) e.info = std::move(p.info);
            out.push_back(std::move(e));
        };
        if (!p.reported) {
            if (p.count > 0) {
                emit(Event::Kind::Enter);
                p.reported = true;
            } else if (p.touched) {  // touched and let go within one step
                emit(Event::Kind::Enter);
                emit(Event::Kind::Exit);
            }
        } else if (p.count == 0) {
            emit(Event::Kind::Exit);
            p.reported = false;
        }
        p.touched = false;
        p.dirty = false;
        p.hasInfo = false;
        p.info = {};
        if (p.count == 0 && !p.reported) pairs_.erase(it);
    }
    dirty_.clear();
}

bool ContactTracker::Touching(const Collider2D* a, const Collider2D* b) const {
    bool swapped;
    auto it = pairs_.find(MakeKey(a, b, swapped));
    return it != pairs_.end() && it->second.count > 0;
}

}  // namespace engine
