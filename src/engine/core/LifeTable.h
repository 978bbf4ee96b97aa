// The liveness of every Object in the process, packed: one 32-bit generation per object, in
// chunks that are never moved or freed, so that telling whether a Ref's target still lives
// reads four bytes of a dense array instead of a record somewhere in the heap.
//
// An object takes a free counter and the generation it holds; destroying the object moves the
// counter on, so every Ref that remembers the old generation reads dead from then on. A counter
// is handed out again only with its new generation, and one whose generations have run out is
// never handed out again: a Ref to a destroyed object reads null forever.
//
// Taking and returning counters may happen on any thread (a lock guards the free list); reading
// one takes no lock. The table lives as long as the process.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class LifeTable {
public:
    struct Life {
        std::atomic<uint32_t>* counter = &nullCounter_;
        uint32_t generation = 1;  // the null life: the null counter stays 0
    };

    static Life Acquire();
    // The life's owner is gone: the counter moves on and may be handed out again.
    static void Release(const Life& life);

    static bool Alive(const Life& life) { return life.counter->load(std::memory_order_relaxed) == life.generation; }

    // Counters handed out and not yet returned (tests).
    static size_t InUse();

private:
    static std::atomic<uint32_t> nullCounter_;
};

}  // namespace engine
