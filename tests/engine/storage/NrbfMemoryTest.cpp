// What reading a stream costs in memory, measured by counting every allocation the reader makes:
// streams that repeat a large name, string or library, or claim huge numbers of values, must
// cost no more than a fixed multiple of their size, whether they are accepted or not.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/storage/NrbfReader.h"
#include "engine/storage/NrbfWriter.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

struct alignas(std::max_align_t) Header {
    std::size_t size;
};

void* Allocate(std::size_t n) {
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + n));
    if (!h) throw std::bad_alloc();
    h->size = n;
    const std::size_t live = liveBytes += n;
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {}
    return h + 1;
}

void Release(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    liveBytes -= h->size;
    std::free(h);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Stream {
    Bytes b;
    Stream& U8(std::uint8_t v) { b.push_back(v); return *this; }
    Stream& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    Stream& Str(const std::string& s) {
        std::uint32_t n = std::uint32_t(s.size());
        do {
            std::uint8_t c = n & 0x7F;
            n >>= 7;
            if (n) c |= 0x80;
            b.push_back(c);
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Header() { return U8(0).I32(1).I32(-1).I32(1).I32(0); }
};

// Peak bytes held while reading, above what was live before.
std::size_t PeakWhileReading(const Bytes& bytes, bool& accepted) {
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    accepted = bool(NrbfReader().Read(bytes));
    return peakBytes.load() - before;
}

const std::string kMegabyte(1 << 20, 'n');

}  // namespace

TEST(NrbfMemory, HostileStreamsCostAFixedMultipleOfTheirSize) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        // A class with a 1 MB name, then 100,000 instances of it by ClassWithId.
        Stream s;
        s.Header().U8(12).I32(2).Str("Lib").U8(5).I32(1).Str(kMegabyte).I32(0).I32(2);
        for (int i = 0; i < 100000; ++i) s.U8(1).I32(i + 10).I32(1);
        cases.push_back({"1 MB class name repeated 100,000 times", s.U8(11).b});
    }
    {
        // One 1 MB string and 1,000 references to it.
        Stream s;
        s.Header().U8(16).I32(1).I32(1001).U8(6).I32(2).Str(kMegabyte);
        for (int i = 0; i < 1000; ++i) s.U8(9).I32(2);
        cases.push_back({"1 MB string referenced 1,000 times", s.U8(11).b});
    }
    {
        // A 1 MB library name that 4,000 member types name.
        Stream s;
        s.Header().U8(12).I32(2).Str(kMegabyte).U8(5).I32(1).Str("A").I32(4000);
        for (int i = 0; i < 4000; ++i) s.Str("m" + std::to_string(i));
        for (int i = 0; i < 4000; ++i) s.U8(4);
        for (int i = 0; i < 4000; ++i) s.Str("B").I32(2);
        s.I32(2);
        for (int i = 0; i < 4000; ++i) s.U8(10);
        cases.push_back({"1 MB library name in 4,000 member types", s.U8(11).b});
    }
    {
        // Objects whose every member is a one-byte null record.
        Stream s;
        s.Header().U8(12).I32(2).Str("Lib").U8(3).I32(1).Str("A").I32(4000);
        for (int i = 0; i < 4000; ++i) s.Str("m" + std::to_string(i));
        s.I32(2);
        for (int k = 0; k < 250; ++k) {
            if (k) s.U8(1).I32(k + 10).I32(1);
            for (int i = 0; i < 4000; ++i) s.U8(10);
        }
        cases.push_back({"a megabyte of null members", s.U8(11).b});
    }
    {
        // Null runs before a last value: each 5-byte run stands for 100,000 stored nulls.
        Stream s;
        s.Header().U8(16).I32(1).I32(INT32_MAX);
        for (int i = 0; i < 20000; ++i) s.U8(14).I32(100000);
        cases.push_back({"null runs followed by a value", s.U8(8).U8(8).I32(1).U8(11).b});
    }
    const NrbfReadLimits limits;
    for (const auto& c : cases) {
        bool accepted = false;
        const std::size_t peak = PeakWhileReading(c.bytes, accepted);
        const double perByte = double(peak) / double(c.bytes.size());
        RecordProperty(c.what, std::to_string(perByte));
        EXPECT_LE(peak, limits.bytesPerInputByte * c.bytes.size() + limits.baseBytes)
            << c.what << ": " << peak << " bytes for " << c.bytes.size() << " (" << perByte << " per byte, "
            << (accepted ? "accepted" : "rejected") << ")";
        std::printf("%s: %zu bytes, peak %zu (%.1f per byte), %s\n", c.what, c.bytes.size(), peak, perByte,
                    accepted ? "accepted" : "rejected");
    }
}
