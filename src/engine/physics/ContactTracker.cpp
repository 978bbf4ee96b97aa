/*
 * Counts the touching fixture contacts of each collider pair and turns the changes into enter and
 * exit events. Begin and End adjust the count and put the pair on the dirty list; CollectEvents
 * then compares the count with whether an Enter is still open, emits what differs and erases the
 * pairs that are over. Changes that cancel out between two collections therefore give no event for
 * a pair already reported.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/physics/Collider2D.h"

namespace engine {

// Lower id first, so both argument orders reach the same entry: ids 7 and 3 give {3, 7} with
// swapped true.
ContactTracker::Key ContactTracker::MakeKey(const Collider2D* a, const Collider2D* b, bool& swapped) {
    uint64_t ia = a->physicsId(), ib = b->physicsId();
    swapped = ib < ia;
    return swapped ? Key{ib, ia} : Key{ia, ib};
}

void ContactTracker::MarkDirty(Pairs::value_type& entry) {
    if (entry.second.dirty) return;
    entry.second.dirty = true;
    dirty_.push_back(&entry);
}

ContactTracker::EnterInfo* ContactTracker::Begin(Collider2D* first, Collider2D* second, bool trigger, bool& swapped) {
    Key k = MakeKey(first, second, swapped);
    auto [it, fresh] = pairs_.try_emplace(k);
    Pair& p = it->second;
    if (fresh) {
        p.a.Reset(swapped ? second : first);
        p.b.Reset(swapped ? first : second);
    }
    // Fixed while an Enter is open, so that its Exit goes out as the same kind.
    if (!p.reported) p.trigger = trigger;
    ++p.count;
    p.touched = true;
    MarkDirty(*it);
    // A further begin before the next collection gets null, so the info keeps the data of the
    // first one.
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
    MarkDirty(*it);
}

void ContactTracker::Forget(const Collider2D* collider) {
    uint64_t id = collider->physicsId();
    auto names = [id](const Key& k) { return k.lo == id || k.hi == id; };
    // Out of the list of changed pairs first, while their entries are there to be read.
    std::erase_if(dirty_, [&](const Pairs::value_type* e) { return names(e->first); });
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (names(it->first)) it = pairs_.erase(it);
        else ++it;
    }
}

void ContactTracker::Clear() {
    pairs_.clear();
    dirty_.clear();
}

void ContactTracker::CollectEvents(std::vector<Event>& out) {
    for (Pairs::value_type* entry : dirty_) {
        Pair& p = entry->second;
        auto emit = [&](Event::Kind kind) {
            Event e;
            e.kind = kind;
            e.trigger = p.trigger;
            e.a = p.a;
            e.b = p.b;
            if (kind == Event::Kind::Enter) e.info = std::move(p.info);
            out.push_back(std::move(e));
        };
        // A reported pair whose count went 1, 0, 1 since the last collection matches neither
        // branch and stays in contact.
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
        if (p.hasInfo) {  // else nothing was written to it since it was last emptied
            p.hasInfo = false;
            p.info = {};
        }
        if (p.count == 0 && !p.reported) {
            // The erased entry's pointer stays in the list until the clear below, but MarkDirty
            // lists a pair only once, so the loop does not meet it again.
            const Key k = entry->first;  // not a reference into the entry it erases
            pairs_.erase(k);
        }
    }
    dirty_.clear();
}

bool ContactTracker::Touching(const Collider2D* a, const Collider2D* b) const {
    bool swapped;
    auto it = pairs_.find(MakeKey(a, b, swapped));
    return it != pairs_.end() && it->second.count > 0;
}

}  // namespace engine
