// Objects and components come from the object heap: every live one has memory of its own, large
// enough and aligned, and memory freed goes to the next object of its size class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectHeap.h"

using namespace engine;

namespace {

template <size_t N>
class Sized : public ComponentOf<Sized<N>> {
public:
    ENGINE_COMPONENT(Sized)
    unsigned char payload[N];
};

class alignas(64) Aligned : public ComponentOf<Aligned> {
public:
    ENGINE_COMPONENT(Aligned)
    int x = 0;
};

// Fills each component's payload with a mark of its own, then checks no other wrote over it.
template <size_t N>
void FillAndCheck(int count) {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Sized<N>*> parts;
    for (int i = 0; i < count; ++i) {
        objects.push_back(std::make_unique<GameObject>("O"));
        parts.push_back(&objects.back()->AddComponent<Sized<N>>());
        std::fill(std::begin(parts.back()->payload), std::end(parts.back()->payload), uint8_t(i));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(parts.back()) % alignof(std::max_align_t), 0u);
    }
    for (int i = 0; i < count; ++i)
        for (unsigned char b : parts[i]->payload) ASSERT_EQ(b, uint8_t(i)) << "object " << i << " of size " << N;
}

}  // namespace

TEST(ObjectHeap, EveryLiveObjectHasItsOwnMemory) {
    FillAndCheck<1>(300);
    FillAndCheck<100>(300);
    FillAndCheck<1000>(100);
    FillAndCheck<ObjectHeap::kLargest>(20);  // above the largest class: the ordinary heap
    auto o = std::make_unique<GameObject>("A");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&o->AddComponent<Aligned>()) % 64, 0u);
}

TEST(ObjectHeap, FreedMemoryGoesToTheNextObjectOfItsSize) {
    if (!ObjectHeap::kPooled) GTEST_SKIP() << "the address sanitizer's builds use the ordinary heap";
    auto a = std::make_unique<GameObject>("A");
    const void* where = a.get();
    a.reset();
    auto b = std::make_unique<GameObject>("B");
    EXPECT_EQ(static_cast<const void*>(b.get()), where);
}

TEST(ObjectHeap, ObjectsMadeAndFreedOnSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<std::vector<std::unique_ptr<GameObject>>> made(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < 2000; ++i) {
                made[t].push_back(std::make_unique<GameObject>("O"));
                made[t].back()->AddComponent<Sized<40>>().payload[0] = uint8_t(t);
                if (i % 3 == 0) made[t].pop_back();
            }
        });
    for (auto& th : threads) th.join();
    // Freed here, on another thread than the one that made them.
    for (int t = 0; t < 4; ++t)
        for (auto& o : made[t]) EXPECT_EQ(o->GetComponent<Sized<40>>()->payload[0], uint8_t(t));
    made.clear();
}
