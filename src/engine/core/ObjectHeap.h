// Where scene objects and components live: their memory comes from blocks that hold nothing but
// objects of one size class, so that the objects a frame walks (behaviours, bodies, colliders,
// transforms' owners) sit densely together instead of between the strings, lists and physics
// records the heap hands out around them. Freed memory goes back to its class's list and is
// handed out again first (last freed, first reused); blocks are kept for the process's life.
//
// Any thread may allocate and free (a lock guards the lists). Sizes above kLargest, and every
// size in builds with the address sanitizer (so that it still sees each object's bounds and
// use after free), go to the ordinary heap.
#pragma once

#include <cstddef>

namespace engine {

class ObjectHeap {
public:
    static constexpr size_t kLargest = 2048;
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif
#else
    static constexpr bool kPooled = true;
#endif

    static void* Allocate(size_t size);
    static void Free(void* p, size_t size);
};

}  // namespace engine
