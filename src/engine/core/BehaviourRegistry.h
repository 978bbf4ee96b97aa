// The running behaviours in execution order. Phases iterate it; behaviours that stop during a
// pass are skipped, those that start during a pass join after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Behaviour;

class BehaviourRegistry {
public:
    void Add(Behaviour* b);
    void Remove(Behaviour* b);
    size_t Count() const;

    // Calls Start on every running behaviour that has not started, including those started by a
    // Start call of this pass.
    void RunStarts();

    template <class F>
    void ForEach(F&& fn) {
        Merge();
        ++iterating_;
        for (size_t i = 0; i < list_.size(); ++i)
            if (Behaviour* b = list_[i]) fn(*b);
        --iterating_;
        Merge();
    }

private:
    void Merge();

    std::vector<Behaviour*> list_;
    std::vector<Behaviour*> pending_;
    uint64_t nextSequence_ = 1;
    int iterating_ = 0;
    bool holes_ = false;
    bool mayStart_ = false;  // a listed behaviour may not have started yet
};

}  // namespace engine
