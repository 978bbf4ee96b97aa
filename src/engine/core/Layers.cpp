/*
 * Holds the process-wide layer names and collision masks and answers lookups against them. A new
 * table is checked whole before the lock is taken and before anything is written, so a refused one
 * leaves the previous table as it was. The engine's own names sit in a constant array that lookups
 * try first, without the lock. Results are handed out as copies, so no caller keeps a pointer into
 * the guarded table.
 */
#include "engine/core/Layers.h"

#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::array<std::pair<int, std::string_view>, 5> kEngineNames{{
    {Layers::Default, "Default"},
    {1, "TransparentFX"},
    {Layers::IgnoreRaycast, "Ignore Raycast"},
    {4, "Water"},
    {Layers::UI, "UI"},
}};

// The registered table as lookups. Simulations make worlds on several threads: every read and
// the registration hold the lock.
struct Registry {
    std::mutex mutex;
    std::array<std::string, Layers::Count> names;  // the game's names; empty where it gave none
    std::array<uint32_t, Layers::Count> collides;

    Registry() { collides.fill(Layers::All); }
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

bool InRange(int layer) { return layer >= 0 && layer < Layers::Count; }

std::string_view EngineName(int layer) {
    for (auto& [i, n] : kEngineNames)
        if (i == layer) return n;
    // An empty view means the engine leaves the layer unnamed; Fault and LayerToName both test for
    // it.
    return {};
}

// Why the table cannot be registered, or empty.
std::string Fault(const LayerTable& t) {
    for (size_t i = 0; i < t.names.size(); ++i) {
        const auto& [layer, name] = t.names[i];
        std::string which = "layer " + std::to_string(layer) + " \"" + name + "\"";
        if (!InRange(layer)) return which + " is outside 0.." + std::to_string(Layers::Count - 1);
        if (name.empty()) return "layer " + std::to_string(layer) + " has an empty name";
        if (!EngineName(layer).empty()) return which + ": the engine names that layer \"" + std::string(EngineName(layer)) + "\"";
        for (auto& [el, en] : kEngineNames)
            if (en == name) return which + ": the engine's layer " + std::to_string(el) + " has that name";
        // Comparing with earlier entries alone covers each pair once and blames the later one: {7,
        // "A"}, {7, "B"} is refused at "B".
        for (size_t j = 0; j < i; ++j) {
            if (t.names[j].layer == layer) return which + ": the layer is named twice";
            if (t.names[j].name == name) return which + ": the name is given to layer " + std::to_string(t.names[j].layer) + " too";
        }
    }
    // Register indexes the masks with these numbers unchecked, so the range must be settled here.
    // Unnamed layers and the engine's own may be paired.
    for (auto [a, b] : t.ignoredPairs)
        if (!InRange(a) || !InRange(b))
            return "the ignored pair " + std::to_string(a) + ", " + std::to_string(b) + " has a layer outside 0.." +
                   std::to_string(Layers::Count - 1);
    return {};
}

}  // namespace

bool Layers::Register(const LayerTable& table) {
    if (std::string fault = Fault(table); !fault.empty()) {
        Log::Error("layers: table refused, ", fault);
        return false;
    }
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Without this, names the new table leaves out would survive from the old one.
    for (auto& n : r.names) n.clear();
    for (auto& [layer, name] : table.names) r.names[size_t(layer)] = name;
    r.collides.fill(All);
    for (auto [a, b] : table.ignoredPairs) {
        // Both directions are cleared to keep the matrix symmetric: the pair 8, 9 takes bit 9 from
        // mask 8 and bit 8 from mask 9. The pair 8, 8 clears one bit twice, which is harmless.
        r.collides[size_t(a)] &= ~Bit(b);
        r.collides[size_t(b)] &= ~Bit(a);
    }
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match slot 0.
    if (name.empty()) return -1;
    for (auto& [i, n] : kEngineNames)
        if (n == name) return i;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (int i = 0; i < Count; ++i)
        if (r.names[size_t(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (!InRange(layer)) return {};
    if (std::string_view n = EngineName(layer); !n.empty()) return std::string(n);
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.names[size_t(layer)];
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    // An unknown name gives -1, whose Bit is 0, so it adds nothing. "Default" and "UI" give 1 | 32
    // = 33.
    for (auto n : names) m |= Bit(NameToLayer(n));
    return m;
}

std::array<uint32_t, Layers::Count> Layers::CollisionMatrix() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.collides;
}

}  // namespace engine
