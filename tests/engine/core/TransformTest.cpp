// World poses through parent chains match the plain formulas (Vec2::Rotated at every level) to
// the bit, however the chain's rotations, scales and parents change between reads: the turns a
// transform keeps from its last read must never outlive the rotation they belong to.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// The pose formulas with no cache: each level turns by its rotation, computed afresh, and the
// chain is the objects' own (not the parent the transform keeps).
const Transform* RefParent(const Transform& t) {
    const GameObject* p = t.gameObject().parent();
    return p ? &p->transform : nullptr;
}
Vec2 RefPoint(const Transform& t, Vec2 l) {
    Vec2 v = Vec2{l.x * t.localScale().x, l.y * t.localScale().y}.Rotated(t.localRotation()) + t.localPosition().xy();
    return RefParent(t) ? RefPoint(*RefParent(t), v) : v;
}
Vec2 RefInverse(const Transform& t, Vec2 w) {
    Vec2 in = RefParent(t) ? RefInverse(*RefParent(t), w) : w;
    Vec2 v = (in - t.localPosition().xy()).Rotated(-t.localRotation());
    Vec2 s = t.localScale();
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0};
}
Vec3 RefPosition(const Transform& t) {
    if (!RefParent(t)) return t.localPosition();
    Vec2 w = RefPoint(*RefParent(t), t.localPosition().xy());
    return {w.x, w.y, RefPosition(*RefParent(t)).z + t.localPosition().z};
}
float RefRotation(const Transform& t) {
    float r = t.localRotation();
    for (const Transform* p = RefParent(t); p; p = RefParent(*p)) r += p->localRotation();
    return Repeat360(r);
}

void ExpectBits(Vec2 got, Vec2 want, const char* what) {
    EXPECT_EQ(std::bit_cast<uint32_t>(got.x), std::bit_cast<uint32_t>(want.x)) << what;
    EXPECT_EQ(std::bit_cast<uint32_t>(got.y), std::bit_cast<uint32_t>(want.y)) << what;
}

void ExpectLikeFormulas(const Transform& t, const std::string& step) {
    SCOPED_TRACE(step);
    const Vec3 p = t.position(), rp = RefPosition(t);
    ExpectBits(p.xy(), rp.xy(), "position");
    EXPECT_EQ(std::bit_cast<uint32_t>(p.z), std::bit_cast<uint32_t>(rp.z)) << "position z";
    const Vec2 probe{0.37f, -1.9f};
    ExpectBits(t.TransformPoint(probe), RefPoint(t, probe), "TransformPoint");
    ExpectBits(t.InverseTransformPoint({12.5f, -3.25f}), RefInverse(t, {12.5f, -3.25f}), "InverseTransformPoint");
    EXPECT_EQ(std::bit_cast<uint32_t>(t.rotation()), std::bit_cast<uint32_t>(RefRotation(t))) << "rotation";
    ExpectBits(t.TransformDirection(probe), probe.Rotated(RefRotation(t)), "TransformDirection");
}

TEST(Transform, PosesFollowEveryChangeOfTheChainToTheBit) {
    GameObject root("root");
    GameObject* mid = root.CreateChild("mid");
    GameObject* leaf = mid->CreateChild("leaf");
    GameObject other("other");
    Transform& r = root.transform;
    Transform& m = mid->transform;
    Transform& l = leaf->transform;
    r.SetLocalPosition({3, 4, 1});
    m.SetLocalPosition({1.5f, -2, 0.25f});
    l.SetLocalPosition({0.5f, 0.75f, -0.5f});
    other.transform.SetLocalPosition({-7, 2, 3});
    other.transform.SetLocalRotation(200);

    // Each step changes one thing, and every read after it must show the change: a turn kept
    // from before the step would give the old pose.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"at rest", [] {}},
        {"leaf rotated", [&] { l.SetLocalRotation(33.3f); }},
        {"parent rotated", [&] { m.SetLocalRotation(71); }},
        {"root rotated", [&] { r.SetLocalRotation(359.9f); }},
        {"root rotated by a little", [&] { r.SetLocalRotation(359.90002f); }},
        {"parent rotated to -0", [&] { m.SetLocalRotation(-0.f); }},
        {"parent rotated to +0", [&] { m.SetLocalRotation(0.f); }},
        {"parent rotated past a turn", [&] { m.Rotate(400); }},
        {"parent scaled", [&] { m.SetLocalScale({2, -0.5f}); }},
        {"parent scaled to nothing on x", [&] { m.SetLocalScale({0, 1}); }},
        {"root moved", [&] { r.SetLocalPosition({-1, 8, 2}); }},
        {"leaf reparented, world pose kept", [&] { leaf->SetParent(&other); }},
        {"new parent rotated", [&] { other.transform.SetLocalRotation(12); }},
        {"leaf copies the old parent's local pose", [&] { l.CopyLocalFrom(m); }},
        {"leaf moved under the root, local pose kept", [&] { leaf->SetParent(&root, false); }},
        {"world rotation set", [&] { l.SetRotation(90); }},
        {"world position set", [&] { l.SetPosition({5, 5, 5}); }},
        {"parent taken out of the chain", [&] { leaf->SetParent(&other, false); }},
        {"leaf back under the parent", [&] { leaf->SetParent(mid); }},
    };
    for (const auto& [name, change] : steps) {
        change();
        ExpectLikeFormulas(l, name);
        ExpectLikeFormulas(m, name);
        ExpectLikeFormulas(r, name);
    }
}

// The transform keeps its object's parent's transform: every way an object changes parent
// must renew it.
TEST(Transform, KeepsItsObjectsParentThroughEveryMove) {
    Scene scene("s");
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b");
    GameObject* c = a->CreateChild("c");
    std::vector<GameObject*> all = {a, b, c};
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"made a child", [] {}},
        {"moved to another parent", [&] { c->SetParent(b); }},
        {"moved to the scene's roots", [&] { c->SetParent(nullptr); }},
        {"a root moved under a root", [&] { a->SetParent(c, false); }},
        {"taken out of the scene and given to a parent", [&] { b->AddChild(scene.Remove(c)); }},
        {"a new root", [&] { all.push_back(scene.Add(std::make_unique<GameObject>("d"))); }},
        {"given a child", [&] { all.push_back(all.back()->CreateChild("e")); }},
    };
    for (const auto& [name, move] : moves) {
        move();
        for (GameObject* o : all)
            EXPECT_EQ(o->transform.parent(), o->parent() ? &o->parent()->transform : nullptr) << name << ": " << o->name;
    }
}

// A listener hears of the next change of a watched transform once, before it is made (the pose
// it reads then is the old one), and only of changes that change something watched.
struct PoseReader : WatchedChangeListener {
    const Transform* read = nullptr;
    std::vector<float> seen;  // x of the read transform when told
    void BeforeWatchedChange() override { seen.push_back(read->localPosition().x); }
};

TEST(Transform, ListenerHearsOnceBeforeTheNextWatchedChange) {
    Scene scene("s");
    GameObject* watched = scene.CreateObject("watched");
    GameObject* other = scene.CreateObject("other");
    watched->transform.MarkWatched();
    PoseReader first, second;
    first.read = second.read = &watched->transform;

    Transform::BeforeNextWatchedChange(&first);
    other->transform.SetLocalPosition({5, 0, 0});    // not watched
    watched->transform.SetLocalPosition({0, 0, 0});  // watched, but the same pose
    EXPECT_TRUE(first.seen.empty());
    watched->transform.SetLocalPosition({1, 0, 0});
    watched->transform.SetLocalPosition({2, 0, 0});
    EXPECT_EQ(first.seen, std::vector<float>{0.f});  // once, with the pose before the change
    EXPECT_EQ(Transform::watchedChangeListener(), nullptr);

    // Another listener set while one waits: the waiting one hears first. Null forgets quietly.
    Transform::BeforeNextWatchedChange(&first);
    Transform::BeforeNextWatchedChange(&second);
    EXPECT_EQ(first.seen, (std::vector<float>{0.f, 2.f}));
    Transform::BeforeNextWatchedChange(nullptr);
    watched->transform.SetLocalRotation(30);
    EXPECT_TRUE(second.seen.empty());
}

}  // namespace
