#include "engine/physics/RayIndex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "engine/core/ObjectLayer.h"

namespace engine {

namespace {

constexpr int kLeafItems = 4;
// Past this many shapes tested one by one, Box2D's tree is the cheaper answer.
constexpr size_t kMaxMovingChildren = 64;
// A ray whose bounds reach at most this many columns tests their shapes instead of walking the tree.
constexpr int kShortRayColumns = 4;
// The columns hold at most this many entries a shape (a wide shape is filed in each column it
// reaches): past it the columns are made wider.
constexpr size_t kColumnEntriesPerShape = 4;

// The ray p + t·d against boxes, with 1/d taken once (0 where d is 0).
struct Ray {
    b2Vec2 p, d, inv;
    Ray(b2Vec2 from, b2Vec2 to) : p(from), d(to - from), inv(d.x != 0 ? 1 / d.x : 0, d.y != 0 ? 1 / d.y : 0) {}

    // The t at which the ray enters the box if it meets it for some t in [0, tMax], else -1.
    float Enter(const b2AABB& box, float tMax) const {
        float t0 = 0, t1 = tMax;
        if (!Slab(p.x, d.x, inv.x, box.lowerBound.x, box.upperBound.x, t0, t1)) return -1;
        if (!Slab(p.y, d.y, inv.y, box.lowerBound.y, box.upperBound.y, t0, t1)) return -1;
        return t0;
    }

private:
    static bool Slab(float p, float d, float inv, float lo, float hi, float& t0, float& t1) {
        if (d == 0) return p >= lo && p <= hi;
        float ta = (lo - p) * inv, tb = (hi - p) * inv;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    }
};

// A chain's edge, tested here before Box2D is asked. Box2D moves the ray into the body's frame and
// measures in floats. With the edge's and the ray's sizes W (metres) and the coordinates' size M:
// a subtraction of two floats is off by half a float step of its result, so its distances from
// the edge's line are off by some 4 steps of W (7 for the two it compares); its crossing point is
// rounded to a step of M; a body that is moved or turned rounds the ray into its frame (and the
// edge's ends here into the world) by some 4 steps of M, which the edge's direction levers by
// W over its length. A ray that comes within kEdgeSafety times that of an edge's line, or of the
// edge's end, is left to Box2D.
constexpr float kEdgeSafety = 8;

enum class Crossing { Miss, Hit, Unsure };

// Whether the segment p1..p1 + d crosses the edge a..b in a way no rounding in Box2D's test can
// turn round: both of the ray's ends clear of the edge's line and both of the edge's ends clear
// of the ray's line. The segments' boxes are known to meet (so no end lies farther from the
// other segment than their lengths and a box margin). dLength, like the edge's length here, is
// the sum of the sides, never less than the length; inverseShort is 1 over the edge's longer
// side (never less than 1 over its length), 0 for an edge of no length, which is left to Box2D.
// reach: the size of the coordinates (the ray's and the edge's, in the world and in the body);
// placed: whether the body's transform does nothing (then the frames' coordinates agree exactly).
Crossing CrossEdge(b2Vec2 p1, b2Vec2 d, float dLength, b2Vec2 a, b2Vec2 b, float inverseShort, float reach,
                   bool placed) {
    if (!(inverseShort > 0)) return Crossing::Unsure;
    const b2Vec2 e = b - a;
    const float eLength = std::abs(e.x) + std::abs(e.y);
    const float size = dLength + eLength + 1;
    const float frame = placed ? 0 : 4 * reach * (1 + size * inverseShort);
    // How far from a line an end must be, in metres: from the edge's line, and from the ray's.
    const float fromEdge = kEdgeSafety * FLT_EPSILON * (7 * size + 4 * frame);
    const float fromRay = kEdgeSafety * FLT_EPSILON * (7 * size + reach + 4 * frame);
    // Twice the signed triangle areas: the ray's ends against the edge's line (a distance times
    // the edge's length), the edge's ends against the ray's line (a distance times the ray's).
    const b2Vec2 ap = p1 - a;
    const float cross = b2Cross(d, e);
    const float h1 = b2Cross(e, ap), h2 = h1 - cross;
    const float g1 = -b2Cross(d, ap), g2 = g1 + cross;
    const float hm = fromEdge * eLength, gm = fromRay * dLength;
    const bool rayClear = std::abs(h1) > hm && std::abs(h2) > hm;
    const bool edgeClear = std::abs(g1) > gm && std::abs(g2) > gm;
    if (rayClear && (h1 > 0) == (h2 > 0)) return Crossing::Miss;   // the ray keeps to one side of the edge
    if (edgeClear && (g1 > 0) == (g2 > 0)) return Crossing::Miss;  // the edge keeps to one side of the ray
    return rayClear && edgeClear ? Crossing::Hit : Crossing::Unsure;
}

float Reach(b2Vec2 v) { return std::max(std::abs(v.x), std::abs(v.y)); }

uint32_t LayerBit(int layer) { return 1u << (layer >= 0 && layer < 32 ? layer : 0); }

bool HasSolidShape(const b2Body* body) {
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor()) return true;
    return false;
}

}  // namespace

void RayIndex::BodyMoved(const b2Body* body) {
    if (body->GetType() != b2_staticBody || !HasSolidShape(body)) return;
    if (moved_.insert(body).second) dirty_ = true;
}

template <class Fn>
void RayIndex::ForEachRayShape(const b2Body* b, Fn&& fn) const {
    for (const b2Fixture* cf = b->GetFixtureList(); cf; cf = cf->GetNext()) {
        if (cf->IsSensor()) continue;
        auto* f = const_cast<b2Fixture*>(cf);
        if (const int* layer = layerOf_(f)) fn(f, layer, f->GetShape()->GetChildCount());
    }
}

int RayIndex::SourceOf(const int* layer, size_t from) {
    for (size_t i = from; i < layerSources_.size(); ++i)
        if (layerSources_[i] == layer) return int(i);
    layerSources_.push_back(layer);
    return int(layerSources_.size()) - 1;
}

[[gnu::cold]] void RayIndex::ReadLayers() {
    const uint64_t changes = ObjectLayer::Changes();
    sourceBits_.resize(layerSources_.size());
    for (size_t i = 0; i < layerSources_.size(); ++i) sourceBits_[i] = LayerBit(*layerSources_[i]);
    movingBits_ = 0;
    for (size_t i = treeSources_; i < layerSources_.size(); ++i) movingBits_ |= sourceBits_[i];
    layersRead_ = changes;
    StampEdges();
}

void RayIndex::StampEdges() {
    // After a rebuild the bits may be older than the sources (read again before the first ray):
    // a source not read yet stops no ray until then.
    for (size_t i = 0; i < edges_.size(); ++i) {
        const size_t source = size_t(items_[i].source);
        edges_[i].bits = source < sourceBits_.size() ? sourceBits_[source] : 0;
    }
}

[[gnu::cold]] void RayIndex::Rebuild(const b2World& world) {
    items_.clear();
    nodes_.clear();
    layerSources_.clear();
    std::unordered_map<const int*, int> sources;
    std::unordered_set<const b2Body*> moved;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        // A body that is not simulated has no proxies in Box2D's tree: no ray hits it.
        if (!b->IsEnabled()) continue;
        if (b->GetType() == b2_staticBody && moved_.count(b)) moved.insert(b);
        if (!Settled(b)) continue;
        ForEachRayShape(b, [&](b2Fixture* f, const int* layer, int children) {
            const b2Transform& xf = b->GetTransform();
            const b2ChainShape* chain =
                f->GetType() == b2Shape::e_chain ? static_cast<const b2ChainShape*>(f->GetShape()) : nullptr;
            const auto [known, added] = sources.try_emplace(layer, int(layerSources_.size()));
            if (added) layerSources_.push_back(layer);
            for (int i = 0; i < children; ++i) {
                Item item{{}, f, known->second, i, 0, {0, 0}, {0, 0}, -1, 0, false};
                f->GetShape()->ComputeAABB(&item.box, xf, i);
                if (chain) {
                    // The edge Box2D tests for this child: from vertex i to the next (the first after the last).
                    const int next = i + 1 == chain->m_count ? 0 : i + 1;
                    item.a = b2Mul(xf, chain->m_vertices[i]);
                    item.b = b2Mul(xf, chain->m_vertices[next]);
                    item.reach = std::max({Reach(item.a), Reach(item.b), Reach(chain->m_vertices[i]),
                                           Reach(chain->m_vertices[next])}) +
                                 Reach(xf.p);
                    item.placed = xf.p.x == 0 && xf.p.y == 0 && xf.q.s == 0 && xf.q.c == 1;
                    const b2Vec2 e = item.b - item.a;
                    const float side = std::max(std::abs(e.x), std::abs(e.y));
                    item.inverseShort = side > 0 ? 1 / side : 0;
                }
                // Margin as Box2D's tree gives its proxies: a ray grazing a corner is not lost to rounding.
                const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
                item.box.lowerBound -= r;
                item.box.upperBound += r;
                items_.push_back(item);
            }
        });
    }
    moved_ = std::move(moved);  // bodies gone since are forgotten
    treeSources_ = layerSources_.size();
    BuildColumns();
    GatherMoving(world);
    dirty_ = false;
    ++builds_;
}

[[gnu::cold]] void RayIndex::BuildTree() {
    nodes_.reserve(2 * items_.size() / kLeafItems + 2);
    Build(0, int(items_.size()));
    BuildColumns();  // the build has put the items in the tree's order
}

[[gnu::cold]] void RayIndex::GatherMoving(const b2World& world) {
    moving_.clear();
    layerSources_.resize(treeSources_);
    movingChildren_ = 0;
    // Past the most the list holds Box2D's tree answers: the rest is not gathered.
    for (const b2Body* b = world.GetBodyList(); b && movingChildren_ <= kMaxMovingChildren; b = b->GetNext()) {
        if (!b->IsEnabled() || Settled(b)) continue;
        ForEachRayShape(b, [&](b2Fixture* f, const int* layer, int children) {
            moving_.push_back({f, SourceOf(layer, treeSources_), children});
            movingChildren_ += size_t(children);
        });
    }
    movingDirty_ = false;
    ReadLayers();
}

int RayIndex::Build(int begin, int end) {
    const int index = int(nodes_.size());
    nodes_.push_back({});
    b2AABB box = items_[size_t(begin)].box;
    b2AABB centres{box.GetCenter(), box.GetCenter()};
    for (int i = begin + 1; i < end; ++i) {
        const b2AABB& b = items_[size_t(i)].box;
        box.Combine(b);
        const b2Vec2 c = b.GetCenter();
        centres.lowerBound = b2Min(centres.lowerBound, c);
        centres.upperBound = b2Max(centres.upperBound, c);
    }
    if (end - begin <= kLeafItems) {
        nodes_[size_t(index)] = {box, begin, end - begin};
        return index;
    }
    // Halve along the wider spread of the centres.
    const b2Vec2 spread = centres.upperBound - centres.lowerBound;
    const bool alongX = spread.x >= spread.y;
    const int mid = begin + (end - begin) / 2;
    std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                     [alongX](const Item& a, const Item& b) {
                         const b2Vec2 ca = a.box.GetCenter(), cb = b.box.GetCenter();
                         return alongX ? ca.x < cb.x : ca.y < cb.y;
                     });
    Build(begin, mid);  // the left child follows its parent
    const int right = Build(mid, end);
    nodes_[size_t(index)] = {box, right, 0};
    return index;
}

int RayIndex::ColumnOf(float x) const {
    const float c = (x - columnX0_) * columnInvWidth_;
    return c <= 0 ? 0 : c >= float(lastColumn_) ? lastColumn_ : int(c);
}

void RayIndex::BuildColumns() {
    columnStart_.clear();
    columnEntries_.clear();
    edges_.clear();
    if (items_.empty()) return;
    float x0 = items_[0].box.lowerBound.x, x1 = items_[0].box.upperBound.x;
    for (const Item& item : items_) {
        x0 = std::min(x0, item.box.lowerBound.x);
        x1 = std::max(x1, item.box.upperBound.x);
    }
    // About one shape a column for ground laid out along x; wider while wide shapes fill too many.
    size_t columns = items_.size();
    for (;;) {
        columnX0_ = x0;
        columnInvWidth_ = columns > 1 && x1 > x0 ? float(columns) / (x1 - x0) : 0;
        lastColumn_ = columnInvWidth_ > 0 ? int(columns) - 1 : 0;
        size_t entries = 0;
        for (const Item& item : items_)
            entries += size_t(ColumnOf(item.box.upperBound.x) - ColumnOf(item.box.lowerBound.x) + 1);
        if (lastColumn_ == 0 || entries <= kColumnEntriesPerShape * items_.size()) {
            columnEntries_.resize(entries);
            break;
        }
        columns /= 2;
    }
    edges_.reserve(items_.size());
    for (const Item& item : items_)
        edges_.push_back({item.fixture, item.a, item.b, item.reach, item.inverseShort, 0, item.placed});
    StampEdges();
    // Counted, then filed in item order.
    columnStart_.assign(size_t(lastColumn_) + 2, 0);
    for (Item& item : items_) {
        item.column = ColumnOf(item.box.lowerBound.x);
        for (int c = item.column, last = ColumnOf(item.box.upperBound.x); c <= last; ++c) ++columnStart_[size_t(c) + 1];
    }
    for (size_t c = 1; c < columnStart_.size(); ++c) columnStart_[c] += columnStart_[c - 1];
    std::vector<int> fill(columnStart_.begin(), columnStart_.end() - 1);
    for (int i = 0; i < int(items_.size()); ++i) {
        const Item& item = items_[size_t(i)];
        for (int c = item.column, last = ColumnOf(item.box.upperBound.x); c <= last; ++c)
            columnEntries_[size_t(fill[size_t(c)]++)] = {item.box, i, item.column};
    }
}

int RayIndex::StartNode(const b2AABB& bounds) const {
    if (nodes_.empty()) return -1;
    // Box2D's overlap test: touching boxes meet.
    auto meets = [&bounds](const b2AABB& box) { return b2TestOverlap(box, bounds); };
    int at = 0;
    if (!meets(nodes_[0].box)) return -1;
    while (nodes_[size_t(at)].count == 0) {
        const int a = at + 1, b = nodes_[size_t(at)].first;
        const bool meetsA = meets(nodes_[size_t(a)].box), meetsB = meets(nodes_[size_t(b)].box);
        if (meetsA && meetsB) break;
        if (!meetsA && !meetsB) return -1;
        at = meetsA ? a : b;
    }
    return at;
}

// One ray's state: the closest hit so far clips the shapes tested after it, as in Box2D's tree.
struct RayIndex::Query {
    b2Vec2 p1, p2;
    uint32_t layerMask;
    bool anyHit;
    Hit& hit;
    float maxFraction = 1;
    bool done = false;

    // Box2D's test of one shape, against the ray clipped at the closest hit so far.
    [[gnu::noinline]] void Test(b2Fixture* f, int child) {
        b2RayCastOutput out;
        const b2RayCastInput input{p1, p2, maxFraction};
        if (!f->RayCast(&out, input, child)) return;
        hit.fixture = f;
        hit.fraction = out.fraction;
        hit.normal = out.normal;
        hit.point = (1.0f - out.fraction) * p1 + out.fraction * p2;
        maxFraction = out.fraction;
        done = anyHit || out.fraction == 0;  // nothing comes closer than the start
    }
};

// In the ray's own function (a car casts two a frame, between other work): the short path's code in one piece.
[[gnu::always_inline]] inline void RayIndex::CastColumns(Query& q, const b2AABB& bounds, int c0, int c1) const {
    const b2Vec2 p1 = q.p1, d = q.p2 - q.p1;
    const float dLength = std::abs(d.x) + std::abs(d.y);
    const float rayReach = std::max(Reach(p1), Reach(q.p2));
    // The shapes of the columns the ray crosses, each once: in the first of them it is filed in.
    for (int c = c0; c <= c1 && !q.done; ++c)
        for (int e = columnStart_[size_t(c)], end = columnStart_[size_t(c) + 1]; e < end && !q.done; ++e) {
            const Entry& entry = columnEntries_[size_t(e)];
            if (c > c0 && entry.column < c) continue;
            if (!b2TestOverlap(entry.box, bounds)) continue;  // then the ray misses it too
            const Edge& edge = edges_[size_t(entry.item)];
            if (!(edge.bits & q.layerMask)) continue;
            // A chain's edge, before anything is hit (after, Box2D's test is clipped shorter).
            if (edge.reach >= 0 && q.maxFraction == 1) {
                const Crossing crossing =
                    CrossEdge(p1, d, dLength, edge.a, edge.b, edge.inverseShort, rayReach + edge.reach, edge.placed);
                if (crossing == Crossing::Miss) continue;
                if (crossing == Crossing::Hit && q.anyHit) {
                    q.hit.fixture = edge.fixture;
                    q.done = true;
                    continue;
                }
                TestItem(q, entry.item);
            } else if (Ray(p1, q.p2).Enter(entry.box, q.maxFraction) >= 0) {
                TestItem(q, entry.item);
            }
        }
}

[[gnu::always_inline]] inline bool RayIndex::AnyInColumns(b2Vec2 p1, b2Vec2 p2, const b2AABB& bounds, int c0, int c1,
                                   uint32_t layerMask) const {
    // As CastColumns visits them; nothing is hit before the answer, so Box2D's test is never clipped.
    // The ray's sizes wait for the first edge its bounds meet (about every other ray meets none).
    b2Vec2 d{0, 0};
    float dLength = -1, rayReach = 0;
    const int* starts = columnStart_.data();
    const Entry* entries = columnEntries_.data();
    for (int c = c0; c <= c1; ++c)
        for (int e = starts[c], end = starts[c + 1]; e < end; ++e) {
            const Entry& entry = entries[e];
            if (c > c0 && entry.column < c) continue;
            if (!b2TestOverlap(entry.box, bounds)) continue;
            const Edge& edge = edges_[size_t(entry.item)];
            if (!(edge.bits & layerMask)) continue;
            if (edge.reach >= 0) {
                if (dLength < 0) {
                    d = p2 - p1;
                    dLength = std::abs(d.x) + std::abs(d.y);
                    rayReach = std::max(Reach(p1), Reach(p2));
                }
                const Crossing crossing =
                    CrossEdge(p1, d, dLength, edge.a, edge.b, edge.inverseShort, rayReach + edge.reach, edge.placed);
                if (crossing == Crossing::Miss) continue;
                if (crossing == Crossing::Hit) return true;
            } else if (Ray(p1, p2).Enter(entry.box, 1) < 0) {
                continue;
            }
            const Item& item = items_[size_t(entry.item)];
            b2RayCastOutput out;
            if (item.fixture->RayCast(&out, b2RayCastInput{p1, p2, 1}, item.child)) return true;
        }
    return false;
}

bool RayIndex::Ready(const b2World& world) {
    if (dirty_ || movingDirty_) Refresh(world);
    if (movingChildren_ > kMaxMovingChildren) return false;
    if (ObjectLayer::Changes() != layersRead_) ReadLayers();
    return true;
}

bool RayIndex::AnyHit(b2Vec2 p1, b2Vec2 p2, uint32_t layerMask) {
    // The short path as RayCast takes it: no moving shape on the mask, a few columns.
    if (!items_.empty() && !(movingBits_ & layerMask)) {
        const b2AABB bounds{b2Min(p1, p2), b2Max(p1, p2)};
        const int c0 = ColumnOf(bounds.lowerBound.x), c1 = ColumnOf(bounds.upperBound.x);
        if (c1 - c0 < kShortRayColumns) return AnyInColumns(p1, p2, bounds, c0, c1, layerMask);
    }
    return AnyOfAll(p1, p2, layerMask);
}

[[gnu::noinline]] bool RayIndex::AnyOfAll(b2Vec2 p1, b2Vec2 p2, uint32_t layerMask) {
    Hit hit;
    Query q{p1, p2, layerMask, true, hit};
    CastAll(q);
    return hit.fixture != nullptr;
}

bool RayIndex::RayCast(const b2World& world, b2Vec2 p1, b2Vec2 p2, uint32_t layerMask, Hit& hit, bool anyHit) {
    if (!Ready(world)) return false;
    hit = {};
    Query q{p1, p2, layerMask, anyHit, hit};
    // A short ray none of the moving shapes may stop (a car's look for the ground) tests only
    // the columns it crosses; the rest is out of this path.
    if (items_.empty() || (movingBits_ & layerMask)) {
        CastAll(q);
        return true;
    }
    const b2AABB bounds{b2Min(p1, p2), b2Max(p1, p2)};
    const int c0 = ColumnOf(bounds.lowerBound.x), c1 = ColumnOf(bounds.upperBound.x);
    if (c1 - c0 < kShortRayColumns) CastColumns(q, bounds, c0, c1);
    else CastAll(q);
    return true;
}

[[gnu::cold]] void RayIndex::Refresh(const b2World& world) {
    if (dirty_) Rebuild(world);
    else GatherMoving(world);
}

void RayIndex::TestItem(Query& q, int item) const {
    const Item& it = items_[size_t(item)];
    q.Test(it.fixture, it.child);
}

[[gnu::noinline]] void RayIndex::CastAll(Query& q) {
    // For the closest hit the moving shapes come first, and what they hit clips the tree's
    // tests; for any hit the tree does, and the moving shapes are read only if it has none.
    if (!q.anyHit) CastMoving(q);
    if (!q.done) CastSettled(q);
    if (q.anyHit && !q.done) CastMoving(q);
}

void RayIndex::CastMoving(Query& q) const {
    if (!(movingBits_ & q.layerMask)) return;  // none is on the mask (as none is under a car's ray to the ground)
    const Ray ray(q.p1, q.p2);
    for (const Moving& m : moving_) {
        if (!m.fixture->GetBody()->IsEnabled()) continue;
        if (!(sourceBits_[size_t(m.source)] & q.layerMask)) continue;
        for (int i = 0; i < m.children && !q.done; ++i)
            if (ray.Enter(m.fixture->GetAABB(i), q.maxFraction) >= 0) q.Test(m.fixture, i);
        if (q.done) return;
    }
}

void RayIndex::CastSettled(Query& q) {
    if (items_.empty()) return;
    const b2AABB bounds{b2Min(q.p1, q.p2), b2Max(q.p1, q.p2)};
    const int c0 = ColumnOf(bounds.lowerBound.x), c1 = ColumnOf(bounds.upperBound.x);
    if (c1 - c0 < kShortRayColumns) {
        CastColumns(q, bounds, c0, c1);
        return;
    }

    if (nodes_.empty()) BuildTree();
    int at = StartNode(bounds);
    if (at < 0) return;
    const Ray ray(q.p1, q.p2);
    float enter = ray.Enter(nodes_[size_t(at)].box, 1);
    if (enter < 0) return;
    // The halving build keeps the depth under log2 of the item count: this holds any tree.
    Visit later[64];
    int waiting = 0;
    while (!q.done) {
        const Node& node = nodes_[size_t(at)];
        if (enter <= q.maxFraction) {  // else a hit found since lies nearer than this box
            if (node.count == 0) {
                // Into the nearer child; the farther waits, and is clipped by what the nearer hits.
                const int a = at + 1, b = node.first;
                const float ta = ray.Enter(nodes_[size_t(a)].box, q.maxFraction);
                const float tb = ray.Enter(nodes_[size_t(b)].box, q.maxFraction);
                if (ta >= 0 && tb >= 0) {
                    const bool aFirst = ta <= tb;
                    later[waiting++] = aFirst ? Visit{b, tb} : Visit{a, ta};
                    at = aFirst ? a : b;
                    enter = aFirst ? ta : tb;
                    continue;
                }
                if (ta >= 0 || tb >= 0) {
                    at = ta >= 0 ? a : b;
                    enter = ta >= 0 ? ta : tb;
                    continue;
                }
            } else {
                for (int i = node.first; i < node.first + node.count && !q.done; ++i) {
                    const Item& item = items_[size_t(i)];
                    if ((sourceBits_[size_t(item.source)] & q.layerMask) && ray.Enter(item.box, q.maxFraction) >= 0)
                        q.Test(item.fixture, item.child);
                }
            }
        }
        if (waiting == 0) break;
        --waiting;
        at = later[waiting].node;
        enter = later[waiting].enter;
    }
}

}  // namespace engine
