#include "engine/core/ObjectHeap.h"

#include <mutex>
#include <new>

namespace engine {

namespace {

constexpr size_t kGrain = 16;  // the ordinary heap's alignment too
constexpr size_t kClasses = ObjectHeap::kLargest / kGrain;
constexpr size_t kBlock = 16 * 1024;

struct FreeCell {
    FreeCell* next;
};

struct SizeClass {
    FreeCell* free = nullptr;
    char* next = nullptr;  // never handed out yet, up to end
    char* end = nullptr;
};

// Never freed: objects held by statics may be destroyed after everything else at exit.
struct Heap {
    std::mutex lock;
    SizeClass classes[kClasses];
};

Heap& TheHeap() {
    static Heap* heap = new Heap();
    return *heap;
}

size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* ObjectHeap::Allocate(size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    const size_t k = ClassOf(size), cell = (k + 1) * kGrain;
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> hold(h.lock);
    SizeClass& c = h.classes[k];
    if (FreeCell* f = c.free) {
        c.free = f->next;
        return f;
    }
    if (size_t(c.end - c.next) < cell) {
        // At least eight objects a block, so that large classes do not take a block each.
        const size_t bytes = cell * 8 > kBlock ? cell * 8 : kBlock / cell * cell;
        c.next = static_cast<char*>(::operator new(bytes));
        c.end = c.next + bytes;
    }
    void* p = c.next;
    c.next += cell;
    return p;
}

void ObjectHeap::Free(void* p, size_t size) {
    if (!p) return;
    if (!kPooled || size == 0 || size > kLargest) return ::operator delete(p);
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> hold(h.lock);
    SizeClass& c = h.classes[ClassOf(size)];
    c.free = new (p) FreeCell{c.free};
}

}  // namespace engine
