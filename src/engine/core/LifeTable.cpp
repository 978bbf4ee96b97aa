#include "engine/core/LifeTable.h"

#include <limits>
#include <mutex>
#include <vector>

namespace engine {

namespace {

constexpr size_t kChunk = 1024;  // counters per chunk: 4 KB

// The free list and the rest of the chunk being handed out. Never freed: objects held by
// statics may be destroyed after everything else at exit.
struct Counters {
    std::mutex lock;
    std::vector<std::atomic<uint32_t>*> free;  // last returned, first handed out again: its line is warm
    std::atomic<uint32_t>* next = nullptr;     // never handed out yet, up to end
    std::atomic<uint32_t>* end = nullptr;
    size_t inUse = 0;
};

Counters& TheCounters() {
    static Counters* counters = new Counters();
    return *counters;
}

}  // namespace

constinit std::atomic<uint32_t> LifeTable::nullCounter_{0};

LifeTable::Life LifeTable::Acquire() {
    Counters& c = TheCounters();
    std::atomic<uint32_t>* counter;
    {
        std::lock_guard<std::mutex> hold(c.lock);
        if (!c.free.empty()) {
            counter = c.free.back();
            c.free.pop_back();
        } else {
            if (c.next == c.end) {
                c.next = new std::atomic<uint32_t>[kChunk];
                c.end = c.next + kChunk;
                for (auto* p = c.next; p != c.end; ++p) p->store(0, std::memory_order_relaxed);
            }
            counter = c.next++;
        }
        ++c.inUse;
    }
    return {counter, counter->load(std::memory_order_relaxed)};
}

void LifeTable::Release(const Life& life) {
    const uint32_t next = life.generation + 1;
    life.counter->store(next, std::memory_order_relaxed);
    Counters& c = TheCounters();
    std::lock_guard<std::mutex> hold(c.lock);
    --c.inUse;
    // A counter whose generations have run out is retired: handed out again, it could match an
    // old Ref.
    if (next != std::numeric_limits<uint32_t>::max()) c.free.push_back(life.counter);
}

size_t LifeTable::InUse() {
    Counters& c = TheCounters();
    std::lock_guard<std::mutex> hold(c.lock);
    return c.inUse;
}

}  // namespace engine
