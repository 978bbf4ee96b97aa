#include "engine/core/BehaviourRegistry.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
bool Before(const Behaviour* a, const Behaviour* b, uint64_t sa, uint64_t sb) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    return oa != ob ? oa < ob : sa < sb;
}
}  // namespace

void BehaviourRegistry::Add(Behaviour* b) {
    b->sequence_ = nextSequence_++;
    b->presents_ = b->Presents();
    mayStart_ = true;
    pending_.push_back(b);
    if (!iterating_) Merge();
}

void BehaviourRegistry::Remove(Behaviour* b) {
    auto p = std::find(pending_.begin(), pending_.end(), b);
    if (p != pending_.end()) { pending_.erase(p); return; }
    auto it = std::find(list_.begin(), list_.end(), b);
    if (it == list_.end()) return;
    *it = nullptr;
    b->listed_ = false;
    // A pass under way must not reach it either.
    for (auto& list : phases_) std::replace(list.begin(), list.end(), b, static_cast<Behaviour*>(nullptr));
    holes_ = true;
    if (!iterating_) Merge();
}

size_t BehaviourRegistry::Count() const {
    return std::count_if(list_.begin(), list_.end(), [](auto* b) { return b != nullptr; }) + pending_.size();
}

void BehaviourRegistry::Merge() {
    if (iterating_) return;
    if (holes_) {
        list_.erase(std::remove(list_.begin(), list_.end(), nullptr), list_.end());
        holes_ = false;
        phasesDirty_ = true;
    }
    if (!pending_.empty()) {
        for (Behaviour* b : pending_) {
            auto pos = std::upper_bound(list_.begin(), list_.end(), b, [](const Behaviour* x, const Behaviour* y) {
                return Before(x, y, x->sequence_, y->sequence_);
            });
            list_.insert(pos, b);
            b->listed_ = true;
        }
        pending_.clear();
        phasesDirty_ = true;
    }
    if (phasesDirty_ || Behaviour::idleMarks_ != idleMarksSeen_) RebuildPhases();
}

bool BehaviourRegistry::MergeDue() const {
    return !iterating_ && (holes_ || !pending_.empty() || phasesDirty_ || Behaviour::idleMarks_ != idleMarksSeen_);
}

void BehaviourRegistry::Run(Phase phase) {
    if (MergeDue()) Merge();
    ++iterating_;
    // Nothing but a behaviour resting or waking moves the list during the pass (Rested and
    // Woken keep cursor_ on the behaviour being called): behaviours that start wait in pending_
    // and those that stop leave a hole. Each behaviour listed has code for the phase as of the
    // merge (its empty callback marks it idle only when it runs, so it is not met again in this
    // pass).
    const int outerPhase = running_;
    const ptrdiff_t outerCursor = cursor_;
    running_ = phase;
    std::vector<Behaviour*>& list = phases_[phase];
    switch (phase) {
        case kFixedUpdate:
            for (cursor_ = 0; cursor_ < ptrdiff_t(list.size()); ++cursor_)
                if (Behaviour* b = list[size_t(cursor_)]; b && !b->Dying()) b->FixedUpdate();
            break;
        case kUpdate:
            for (cursor_ = 0; cursor_ < ptrdiff_t(list.size()); ++cursor_)
                if (Behaviour* b = list[size_t(cursor_)]; b && !b->Dying()) b->Update();
            break;
        case kLateUpdate:
            for (cursor_ = 0; cursor_ < ptrdiff_t(list.size()); ++cursor_)
                if (Behaviour* b = list[size_t(cursor_)]; b && !b->Dying()) b->LateUpdate();
            break;
        default: break;
    }
    running_ = outerPhase;
    cursor_ = outerCursor;
    --iterating_;
    if (MergeDue()) Merge();
}

void BehaviourRegistry::Rested(Behaviour* b, Phase phase) {
    auto& list = phases_[phase];
    auto it = std::find(list.begin(), list.end(), b);
    if (it == list.end()) return;
    const ptrdiff_t at = it - list.begin();
    list.erase(it);
    if (running_ == phase && at <= cursor_) --cursor_;  // the one being called (or one before it) left
}

void BehaviourRegistry::Woken(Behaviour* b, Phase phase) {
    static constexpr uint8_t kIdleBit[kPhases] = {Behaviour::kIdleFixedUpdate, Behaviour::kIdleUpdate,
                                                 Behaviour::kIdleLateUpdate};
    if (b->idle_ & kIdleBit[phase]) return;  // no code for the phase: it stays out
    if (Unobserved(b)) return;               // nobody can see or hear what it does
    auto& list = phases_[phase];
    if (std::find(list.begin(), list.end(), b) != list.end()) return;  // it never left
    // The list is in execution order: the place is after every behaviour that runs before it.
    // Holes (behaviours that stopped during a pass) are passed over by a walk while there are any.
    auto before = [b](const Behaviour* x) { return !Before(b, x, b->sequence_, x->sequence_); };
    const ptrdiff_t at =
        holes_ ? std::find_if(list.begin(), list.end(), [&](const Behaviour* x) { return x && !before(x); }) -
                     list.begin()
               : std::partition_point(list.begin(), list.end(), before) - list.begin();
    list.insert(list.begin() + at, b);
    if (running_ == phase && at <= cursor_) ++cursor_;  // its turn in this pass is over
}

void BehaviourRegistry::RebuildPhases() {
    static constexpr uint8_t kIdleBit[kPhases] = {Behaviour::kIdleFixedUpdate,
                                                 Behaviour::kIdleUpdate | Behaviour::kRestUpdate,
                                                 Behaviour::kIdleLateUpdate};
    for (int p = 0; p < kPhases; ++p) {
        phases_[p].clear();
        for (Behaviour* b : list_)
            if (!(b->idle_ & kIdleBit[p]) && !Unobserved(b)) phases_[p].push_back(b);
    }
    phasesDirty_ = false;
    idleMarksSeen_ = Behaviour::idleMarks_;
}

bool BehaviourRegistry::Unobserved(const Behaviour* b) const {
    return presentation::Unobserved(b->presents_, audience_);
}

void BehaviourRegistry::SetAudience(uint8_t audience) {
    if (audience == audience_) return;
    audience_ = audience;
    phasesDirty_ = true;
    Merge();  // at once unless a pass is under way; then after it
}

void BehaviourRegistry::StartPass() {
    // Start may start further behaviours; they start in the same pass. Bounded so that a
    // behaviour creating copies of itself cannot loop for ever.
    bool waiting = false;  // one was passed over (its object is going)
    for (int round = 0; round < 16; ++round) {
        Merge();
        bool any = false;
        ++iterating_;
        for (size_t i = 0; i < list_.size(); ++i) {
            Behaviour* b = list_[i];
            if (!b || b->started_) continue;
            if (b->gameObject().destroyPending()) {
                waiting = true;
                continue;
            }
            b->started_ = true;
            any = true;
            b->Start();
        }
        --iterating_;
        if (!any && pending_.empty()) break;
    }
    const bool joined = !pending_.empty();
    Merge();
    mayStart_ = waiting || joined;
}

}  // namespace engine
