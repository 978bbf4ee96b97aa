// Turns Box2D's per-fixture contact begin/end calls (one per chain edge) into one begin and one
// end per collider pair, and hands out the enter/exit events of a physics step for dispatch.
// A pair that separates and touches again within one step (a wheel passing from one terrain
// edge to the next) stays in contact; one that touches and separates within a step gets both.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision2D.h"

namespace engine {

class ContactTracker {
public:
    struct EnterInfo {
        Vec2 relativeVelocity{};              // m/s, b's body velocity minus a's
        std::vector<ContactPoint2D> points;   // normals point from b towards a
    };
    struct Event {
        enum class Kind { Enter, Exit };
        Kind kind = Kind::Enter;
        bool trigger = false;
        Ref<Collider2D> a, b;  // a is the collider with the lower physics id
        EnterInfo info;        // filled for Enter
    };

    // Returns where to store the enter data when this begin starts a contact not yet reported
    // in this step (null otherwise). The colliders may come in any order; `swapped` tells the
    // caller that `first` became side b.
    EnterInfo* Begin(Collider2D* first, Collider2D* second, bool trigger, bool& swapped);
    void End(Collider2D* first, Collider2D* second);
    // Drops every pair of the collider without events (it is being destroyed).
    void Forget(const Collider2D* collider);
    void Clear();

    // Appends the events that the changes since the last call produced, in the order the pairs
    // first changed, and settles the pairs.
    void CollectEvents(std::vector<Event>& out);

    bool Touching(const Collider2D* a, const Collider2D* b) const;
    size_t pairCount() const { return pairs_.size(); }
    // No begin or end arrived since the last collection: it would hand out nothing.
    bool quiet() const { return dirty_.empty(); }

private:
    struct Key {
        uint64_t lo, hi;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return size_t(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi); }
    };
    struct Pair {
        Ref<Collider2D> a, b;
        int count = 0;          // touching fixture contacts (chain edges count one each)
        bool reported = false;  // an Enter went out and no Exit yet
        bool touched = false;   // a begin arrived since the last collection
        bool dirty = false;
        bool hasInfo = false;
        bool trigger = false;
        EnterInfo info;
    };
    using Pairs = std::unordered_map<Key, Pair, KeyHash>;
    static Key MakeKey(const Collider2D* a, const Collider2D* b, bool& swapped);
    void MarkDirty(Pairs::value_type& entry);

    Pairs pairs_;
    // The pairs changed since the last collection, in the order they first changed: the map's
    // own entries (which stay where they are while others come and go), so that collecting does
    // not look each one up again. One that is erased meanwhile (Forget) leaves the list with it.
    std::vector<Pairs::value_type*> dirty_;
};

}  // namespace engine
