// The shapes a ray can hit, kept apart from Box2D's broadphase. Box2D's tree holds every proxy
// (triggers and pickups beside the ground, moving bodies inflated by their motion), so a ray
// after the ground walks past all of them. Here the shapes of static bodies that stay where they
// were made sit in a tree of their own, built tight and once; the few shapes that move (those of
// dynamic and kinematic bodies, and of static bodies game code has moved) are tested one by one,
// unless none of them is on the ray's layers.
// Sensors are left out: rays never hit them.
// A short ray (the few metres a car looks down for the ground) does not walk the tree: the tree's
// shapes are also filed in columns of equal width along x, and such a ray tests only the shapes
// of the columns it crosses. The tree itself is built for the first longer ray.
//
// The answer is Box2D's: the same shape tests (b2Fixture::RayCast, clipped at the closest hit so
// far), the same point and normal. Only the order of visits differs, so of two shapes hit at
// exactly the same fraction either may be reported, as in Box2D's own tree. The edges of a
// settled chain (the ground) are first tested here, with a margin far wider than Box2D's
// rounding: an edge the ray plainly misses is not handed to Box2D, and for an any-hit ray one it
// plainly crosses is the answer. Only a ray that passes within the margin of an edge's end or
// ends near its line asks Box2D.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace engine {

class RayIndex {
public:
    struct Hit {
        b2Fixture* fixture = nullptr;  // null: nothing was hit
        b2Vec2 point{0, 0};
        b2Vec2 normal{0, 0};
        float fraction = 1;
    };
    // Where a fixture's layer (0..31; others count as 0) is kept, an ObjectLayer's value: read
    // again before the first ray after any layer changed, so a layer changed later counts. Null
    // for a fixture no ray may stop at.
    using LayerOf = const int* (*)(const b2Fixture* fixture);

    explicit RayIndex(LayerOf layerOf) : layerOf_(layerOf) {}

    // Shapes were made or removed, or a body changed type or was switched on or off: the index
    // is rebuilt before the next ray.
    void Invalidate() { dirty_ = true; }
    // As Invalidate, for shapes of a dynamic or kinematic body only: those are all in the list,
    // so only the list is gathered again and the tree of settled shapes stays.
    void InvalidateMoving() { movingDirty_ = true; }
    // A body was teleported. A static one is tested as a moving one from now on.
    void BodyMoved(const b2Body* body);

    // The closest hit along p1..p2 (p1 != p2) on a fixture whose layer is in the mask; with
    // anyHit, for a caller that asks only whether there is one, the first hit found (only its
    // fixture is set: a crossing found here is not measured). False
    // when the index cannot answer cheaply (more moving shapes than a list should hold): then
    // ask Box2D's tree.
    bool RayCast(const b2World& world, b2Vec2 p1, b2Vec2 p2, uint32_t layerMask, Hit& hit, bool anyHit = false);
    // For rays that ask only whether they hit, cast one after another with no change to the
    // world between them (a car's wheels look for the ground together): Ready brings the index
    // up to date once, before the first, and is false when it cannot answer (as RayCast); then
    // AnyHit gives each ray's answer, as RayCast with anyHit gives it, with no hit to fill in.
    bool Ready(const b2World& world);
    bool AnyHit(b2Vec2 p1, b2Vec2 p2, uint32_t layerMask);

    // For tests and benchmarks: shapes in the tree and in the list, and the builds so far.
    size_t treeShapes() const { return items_.size(); }
    size_t listShapes() const { return moving_.size(); }
    size_t columns() const { return columnStart_.empty() ? 0 : columnStart_.size() - 1; }
    long builds() const { return builds_; }

private:
    struct Item {
        b2AABB box;
        b2Fixture* fixture;
        int source;  // its layer: layerSources_[source]
        int child;
        int column;  // the first column the box reaches
        // A settled chain's edge: its ends in the world, the size of the coordinates Box2D's test
        // works with (the ends', in the world and in the body, and the body's position), which sets
        // its rounding, 1 over the edge's longer side (0 for an edge of no length), and whether
        // the body's transform does nothing. For another shape reach is negative.
        b2Vec2 a, b;
        float reach;
        float inverseShort;
        bool placed;
    };
    // A column's item with its box, so that a box the ray misses costs no look at the item.
    struct Entry {
        b2AABB box;
        int item;
        int column;  // the item's first column
    };
    // What a short ray tests of an item whose box it meets, packed apart from the item (which
    // it reads only to hand the item to Box2D): its layer, a chain edge's ends and sizes, and
    // the fixture, the answer of a ray that asks only whether it hits.
    struct Edge {
        b2Fixture* fixture;
        b2Vec2 a, b;
        float reach;
        float inverseShort;
        uint32_t bits;  // its layer's bit, as sourceBits_ last read it (stamped again by ReadLayers)
        bool placed;
    };
    struct Node {
        b2AABB box;
        int first;  // leaf: its first item; inner node: its second child (the first follows the node)
        int count;  // items of a leaf, 0 for an inner node
    };
    struct Moving {
        b2Fixture* fixture;
        int source;
        int children;
    };

    struct Query;
    // The ray's answer from the columns it crosses (a few), from everything (any other ray), and
    // from the moving shapes and the tree's apart.
    void CastColumns(Query& q, const b2AABB& bounds, int c0, int c1) const;
    // CastColumns' answer for a ray that asks only whether it hits, with no hit to fill in, and
    // CastAll's for any other such ray.
    bool AnyInColumns(b2Vec2 p1, b2Vec2 p2, const b2AABB& bounds, int c0, int c1, uint32_t layerMask) const;
    bool AnyOfAll(b2Vec2 p1, b2Vec2 p2, uint32_t layerMask);
    void CastAll(Query& q);
    void CastMoving(Query& q) const;
    void CastSettled(Query& q);
    void TestItem(Query& q, int item) const;

    // The index or the list gathered again, as Invalidate or InvalidateMoving asked.
    void Refresh(const b2World& world);
    void Rebuild(const b2World& world);
    // The list of moving shapes, from the bodies that are not settled in the tree; also how
    // Rebuild fills it.
    void GatherMoving(const b2World& world);
    // fn(fixture, layer, children) for each of the body's shapes a ray may stop at.
    template <class Fn>
    void ForEachRayShape(const b2Body* b, Fn&& fn) const;
    // Whether a body's shapes are in the tree (a static body game code has not moved).
    bool Settled(const b2Body* b) const { return b->GetType() == b2_staticBody && !moved_.count(b); }
    // The tree over the items (which it puts in its order), then the columns again; the items
    // are gathered and filed in columns first, and the tree waits for the first ray that walks it.
    void BuildTree();
    int Build(int begin, int end);
    void BuildColumns();
    int ColumnOf(float x) const;
    // The node a walk of the tree for a segment with these bounds starts from (-1: none): the
    // deepest one above every box the bounds meet. A box apart from the bounds holds only shapes
    // at least the margin away from the segment, which no ray test hits, so the walk from there
    // finds the same hit, in the same order, as the walk from the root. (A box that walk would
    // find the segment passing by also holds the boxes under it.)
    int StartNode(const b2AABB& bounds) const;
    // The index of a layer in layerSources_ from `from` on, added there if it is not yet.
    int SourceOf(const int* layer, size_t from);
    // The layers' bits again, the moving shapes' together, and the column edges' stamped again.
    void ReadLayers();
    void StampEdges();

    LayerOf layerOf_;
    std::vector<Item> items_;
    std::vector<Node> nodes_;
    std::vector<Moving> moving_;
    // Columns along x over the tree's shapes: column c holds the items (indices into items_)
    // columnEntries_[columnStart_[c] .. columnStart_[c + 1]), each item in every column its box reaches.
    float columnX0_ = 0, columnInvWidth_ = 0;
    int lastColumn_ = 0;
    std::vector<int> columnStart_;
    std::vector<Entry> columnEntries_;
    std::vector<Edge> edges_;  // by item
    // The layers of the shapes, each once: first those of the tree's shapes, then from
    // treeSources_ on those of the list's. Their bits as last read, while no layer has changed
    // since (ObjectLayer::Changes() == layersRead_), and the bits of the list's layers together:
    // a ray whose mask none of them is on (a car's look for the ground) skips the whole list.
    std::vector<const int*> layerSources_;
    size_t treeSources_ = 0;
    std::vector<uint32_t> sourceBits_;
    uint32_t movingBits_ = 0;
    uint64_t layersRead_ = 0;
    size_t movingChildren_ = 0;
    std::unordered_set<const b2Body*> moved_;  // static bodies game code has moved
    struct Visit {
        int node;
        float enter;  // where the ray enters its box
    };
    bool dirty_ = true;
    bool movingDirty_ = false;
    long builds_ = 0;
};

}  // namespace engine
