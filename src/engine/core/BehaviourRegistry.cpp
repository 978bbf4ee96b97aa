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
    // Nothing moves the list during the pass: behaviours that start wait in pending_ and those
    // that stop leave a hole. Each behaviour listed has code for the phase as of the merge (its
    // empty callback marks it idle only when it runs, so it is not met again in this pass).
    Behaviour* const* list = phases_[phase].data();
    const size_t n = phases_[phase].size();
    switch (phase) {
        case kFixedUpdate:
            for (size_t i = 0; i < n; ++i)
                if (Behaviour* b = list[i]; b && !b->Dying()) b->FixedUpdate();
            break;
        case kUpdate:
            for (size_t i = 0; i < n; ++i)
                if (Behaviour* b = list[i]; b && !b->Dying()) b->Update();
            break;
        case kLateUpdate:
            for (size_t i = 0; i < n; ++i)
                if (Behaviour* b = list[i]; b && !b->Dying()) b->LateUpdate();
            break;
        default: break;
    }
    --iterating_;
    if (MergeDue()) Merge();
}

void BehaviourRegistry::RebuildPhases() {
    static constexpr uint8_t kIdleBit[kPhases] = {Behaviour::kIdleFixedUpdate, Behaviour::kIdleUpdate,
                                                 Behaviour::kIdleLateUpdate};
    for (int p = 0; p < kPhases; ++p) {
        phases_[p].clear();
        for (Behaviour* b : list_)
            if (!(b->idle_ & kIdleBit[p])) phases_[p].push_back(b);
    }
    phasesDirty_ = false;
    idleMarksSeen_ = Behaviour::idleMarks_;
}

void BehaviourRegistry::RunStarts() {
    // Start may start further behaviours; they start in the same pass. Bounded so that a
    // behaviour creating copies of itself cannot loop for ever.
    if (!mayStart_ && pending_.empty()) return;  // every behaviour listed has started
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
