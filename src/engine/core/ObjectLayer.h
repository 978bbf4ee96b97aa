// A game object's layer: an int (0..31 name a layer; others count as the default one) that
// counts its changes. Every change of any object's layer, on any thread, adds one to a single
// counter, so whoever keeps what it read from many layers (the physics world's rays keep the
// layers of the shapes they may hit) sees at once that none of them changed.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

namespace detail {
inline std::atomic<uint64_t> gLayerChanges{0};
}  // namespace detail

class ObjectLayer {
public:
    constexpr explicit ObjectLayer(int value = 0) : value_(value) {}
    ObjectLayer(const ObjectLayer&) = delete;
    ObjectLayer& operator=(const ObjectLayer& other) { return *this = other.value_; }
    ObjectLayer& operator=(int value) {
        if (value != value_) {
            value_ = value;
            detail::gLayerChanges.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }

    operator int() const { return value_; }
    // Where the value is kept: it stays there as long as the object lives.
    const int* data() const { return &value_; }

    // Changes of any object's layer so far.
    static uint64_t Changes() { return detail::gLayerChanges.load(std::memory_order_relaxed); }

private:
    int value_;
};

}  // namespace engine
