// Rays answer as Box2D's own tree does, whatever happened to the world since the last ray: a fan
// of rays on several masks, each compared with b2World::RayCast over the same world.
#include <algorithm>
#include <iterator>
#include <limits>
#include <random>

#include "PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Scenery {
    GameObject* ground = nullptr;
    GameObject* rock = nullptr;     // a static box of its own (no body)
    Rigidbody2D* slab = nullptr;    // a static Rigidbody2D
    Rigidbody2D* crate = nullptr;   // a dynamic box on the default layer
    GameObject* coin = nullptr;     // a trigger on the ground layer
    CarParts car;
};

struct Change {
    const char* name;
    void (*apply)(Scenery& s, Scene& scene);
    bool stepAfter;  // a physics step between the change and the rays
};

// Collider fields are read when it starts: set them, then rebuild the shape.
void Box(GameObject& o, Vec2 size) {
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = size;
    box.Refresh();
}

class RayWorld : public PhysicsFixture {
protected:
    Scenery Build() {
        Scenery s;
        s.ground = Ground(-20, 20, 0.73f);
        s.rock = scene->CreateObject("Rock");
        s.rock->layer = layer::Ground;
        s.rock->transform.SetPosition({-6.1f, 1.3f, 0});
        s.rock->transform.SetLocalRotation(20);
        Box(*s.rock, {2, 1});
        GameObject* slab = scene->CreateObject("Slab");
        slab->layer = layer::Ground;
        slab->transform.SetPosition({8.3f, 2.2f, 0});
        s.slab = &slab->AddComponent<Rigidbody2D>();
        s.slab->SetBodyType(RigidbodyType2D::Static);
        Box(*slab, {3, 0.4f});
        GameObject* crate = scene->CreateObject("Crate");
        crate->transform.SetPosition({3.4f, 0.6f, 0});
        s.crate = &crate->AddComponent<Rigidbody2D>();
        Box(*crate, {1, 1});
        s.coin = scene->CreateObject("Coin");
        s.coin->layer = layer::Ground;
        s.coin->transform.SetPosition({-2.2f, 1.5f, 0});
        auto& coin = s.coin->AddComponent<CircleCollider2D>();
        coin.radius = 0.5f;
        coin.isTrigger = true;
        coin.Refresh();
        s.car = PlaceCar(*scene, -11.3f);
        Frames(20);
        return s;
    }

    // Box2D's answer: the closest non-sensor fixture on the mask (a layer outside 0..31 counts
    // as the default layer).
    struct Reference : b2RayCastCallback {
        uint32_t mask;
        b2Fixture* fixture = nullptr;
        float fraction = 1;
        b2Vec2 point{0, 0}, normal{0, 0};
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
            const int layer = c ? c->gameObject().layer : 0;
            if (f->IsSensor() || !c || !(mask & Layers::Bit(layer >= 0 && layer < 32 ? layer : 0))) return -1;
            fixture = f;
            fraction = fr;
            point = p;
            normal = n;
            return fr;
        }
    };

    // Rays from a row of points above the scene, down and slanted both ways, and along the ground.
    void CompareFan(int& hits) {
        hits = 0;
        const uint32_t masks[] = {Layers::Bit(layer::Ground), Layers::Bit(layer::Car), Layers::Bit(Layers::Default),
                                  Layers::All};
        // Straight down and a little slanted (a few of the index's columns), slanted far (more
        // columns than it tests one by one), and along the ground.
        const Vec2 directions[] = {{0, -1}, {0.09f, -1}, {-0.13f, -1}, {0.4f, -1}, {-0.7f, -1}, {1, 0.05f}};
        for (uint32_t mask : masks)
            for (Vec2 dir : directions)
                for (float x = -19.3f; x < 19; x += 0.61f) {
                    const Vec2 from = dir.y < 0 ? Vec2{x, 6.1f} : Vec2{-19.9f, 0.05f + (x + 19.3f) * 0.08f};
                    const float length = dir.y < 0 ? 9.f : 45.f;
                    RaycastHit2D hit = Physics2D::Raycast(from, dir, length, mask);
                    Reference ref;
                    ref.mask = mask;
                    const Vec2 to = from + dir.Normalized() * length;
                    world->box2d().RayCast(&ref, ToB2(from), ToB2(to));
                    const std::string where = std::to_string(from.x) + "," + std::to_string(from.y) + " along " +
                                              std::to_string(dir.x) + "," + std::to_string(dir.y) + " mask " +
                                              std::to_string(mask);
                    EXPECT_EQ(Physics2D::RaycastAny(from, dir, length, mask), bool(hit)) << where;
                    // Cast together with the ray before it on the row, each answers as it does alone.
                    const Vec2 pair[2] = {from, from - Vec2{0.61f, dir.y < 0 ? 0.f : 0.61f * 0.08f}};
                    bool pairHits[2] = {!hit, true};
                    Physics2D::RaycastAny(pair, dir, length, mask, pairHits);
                    EXPECT_EQ(pairHits[0], bool(hit)) << where;
                    EXPECT_EQ(pairHits[1], Physics2D::RaycastAny(pair[1], dir, length, mask)) << where;
                    ASSERT_EQ(hit.collider, ref.fixture ? reinterpret_cast<Collider2D*>(ref.fixture->GetUserData().pointer) : nullptr)
                        << where;
                    if (!ref.fixture) continue;
                    ++hits;
                    EXPECT_EQ(hit.fraction, ref.fraction) << where;
                    EXPECT_EQ(hit.point.x, ref.point.x) << where;
                    EXPECT_EQ(hit.point.y, ref.point.y) << where;
                    EXPECT_EQ(hit.normal.x, ref.normal.x) << where;
                    EXPECT_EQ(hit.normal.y, ref.normal.y) << where;
                }
    }
    // The fan compared; it must hit something to show anything.
    void ExpectSameAnswers() {
        int hits = 0;
        CompareFan(hits);
        EXPECT_GT(hits, 100);
    }
};

class RayIndexAnswers : public RayWorld, public ::testing::WithParamInterface<Change> {};

TEST_P(RayIndexAnswers, AsBox2DsTreeDoes) {
    Scenery s = Build();
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers());
    GetParam().apply(s, *scene);
    if (GetParam().stepAfter) Frames(1);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers()) << "after the change";
    Frames(40);  // things that fall now fall further than a box's margin
    ExpectSameAnswers();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RayIndexAnswers,
    ::testing::Values(
        Change{"Nothing", [](Scenery&, Scene&) {}, true},
        Change{"StaticColliderMoved", [](Scenery& s, Scene&) { s.rock->transform.SetPosition({1.7f, 0.9f, 0}); }, true},
        Change{"StaticBodyTeleported", [](Scenery& s, Scene&) { s.slab->SetPosition({-3.9f, 1.1f}); }, false},
        Change{"StaticBodyTurned", [](Scenery& s, Scene&) { s.slab->SetRotation(35); }, false},
        Change{"StaticBodyBecomesDynamic", [](Scenery& s, Scene&) { s.slab->SetBodyType(RigidbodyType2D::Dynamic); }, false},
        Change{"DynamicBodyBecomesStatic", [](Scenery& s, Scene&) { s.crate->SetBodyType(RigidbodyType2D::Static); }, false},
        Change{"BodyNoLongerSimulated", [](Scenery& s, Scene&) { s.slab->SetSimulated(false); }, false},
        Change{"MovingBodyNoLongerSimulated", [](Scenery& s, Scene&) { s.crate->SetSimulated(false); }, false},
        Change{"MovingBodyDestroyed", [](Scenery& s, Scene&) { engine::Destroy(&s.crate->gameObject()); }, true},
        Change{"MovingBodyGetsAShape",
               [](Scenery& s, Scene& scene) {
                   GameObject* lid = scene.CreateObject("Lid");
                   lid->layer = layer::Ground;
                   lid->SetParent(&s.crate->gameObject());
                   lid->transform.SetLocalPosition({0.3f, 0.7f, 0});
                   Box(*lid, {1.4f, 0.3f});
               },
               false},
        Change{"ColliderDisabled", [](Scenery& s, Scene&) { s.rock->GetComponent<BoxCollider2D>()->SetEnabled(false); }, false},
        Change{"GroundDestroyed", [](Scenery& s, Scene&) { engine::Destroy(s.ground); }, true},
        Change{"TriggerBecomesSolid",
               [](Scenery& s, Scene&) {
                   auto* c = s.coin->GetComponent<CircleCollider2D>();
                   c->isTrigger = false;
                   c->Refresh();
               },
               false},
        Change{"LayerChanged", [](Scenery& s, Scene&) { s.rock->layer = layer::Car; }, false},
        // Rays on the ground layer skip the moving shapes while none of them is on it.
        Change{"MovingBodyLayerChanged", [](Scenery& s, Scene&) { s.crate->gameObject().layer = layer::Ground; }, false},
        Change{"LayersOutsideTheRange",
               [](Scenery& s, Scene&) {
                   s.crate->gameObject().layer = 40;
                   s.rock->layer = -3;
               },
               false},
        Change{"ColliderAdded",
               [](Scenery&, Scene& scene) {
                   GameObject* post = scene.CreateObject("Post");
                   post->layer = layer::Ground;
                   post->transform.SetPosition({12.2f, 1, 0});
                   Box(*post, {0.5f, 2});
               },
               false},
        // Shapes wide enough to fill many columns each: the columns are made wider.
        Change{"WideShapesAdded",
               [](Scenery&, Scene& scene) {
                   for (int i = 0; i < 12; ++i) {
                       GameObject* shelf = scene.CreateObject("Shelf");
                       shelf->layer = i % 3 ? layer::Ground : Layers::Default;
                       shelf->transform.SetPosition({-14.3f + 0.71f * float(i), 2.9f + 0.23f * float(i), 0});
                       Box(*shelf, {24.f + 0.37f * float(i), 0.1f});
                   }
               },
               false},
        // More moving shapes than the index tests one by one: Box2D's tree answers.
        Change{"ManyMovingBodies",
               [](Scenery&, Scene& scene) {
                   for (int i = 0; i < 70; ++i) {
                       GameObject* ball = scene.CreateObject("Ball");
                       ball->layer = i % 2 ? layer::Ground : Layers::Default;
                       ball->transform.SetPosition({-15.f + 0.43f * float(i), 3.f + float(i % 3), 0});
                       ball->AddComponent<Rigidbody2D>();
                       auto& c = ball->AddComponent<CircleCollider2D>();
                       c.radius = 0.2f;
                       c.Refresh();
                   }
               },
               false}),
    [](const auto& info) { return std::string(info.param.name); });

// The index tests a chain's edges itself and asks Box2D only near an edge's line or end, where
// rounding decides. Rays through the vertices and rays that end on the edges, far from the
// origin and on a turned body, must still answer as Box2D does.
TEST_F(RayWorld, RaysThatGrazeAnEdgeAnswerAsBox2DsTreeDoes) {
    struct Place {
        Vec2 at;
        float degrees;
        bool body;  // on a static body of its own (placed, turned), else framed into the world
    };
    const Place places[] = {{{-3000.3f, 5.1f}, 0, false}, {{1500.3f, 40.7f}, 7, true}, {{0.2f, 0.1f}, -4, true}};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<GameObject*> grounds;
    for (const Place& place : places) {
        auto g = std::make_unique<GameObject>("Hills");
        g->layer = layer::Ground;
        g->transform.SetPosition({place.at.x, place.at.y, 0});
        g->transform.SetLocalRotation(place.degrees);
        if (place.body) g->AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Static);
        auto& chain = g->AddComponent<ChainCollider2D>();
        // Edges from 6 cm to 2.6 m, flat, sloped and steep.
        const float steps[] = {0.06f, 0.3f, 1.2f, 2.6f};
        Vec2 p{0, 0};
        for (int i = 0; i < 40; ++i) {
            chain.points.push_back(p);
            p.x += steps[i % 4];
            p.y += (unit(random) - 0.5f) * (i % 7 == 3 ? 6.f : 1.2f);
        }
        grounds.push_back(scene->Add(std::move(g)));
    }
    Frames(1);
    const uint32_t mask = Layers::Bit(layer::Ground);
    int compared = 0, hits = 0;
    auto compare = [&](Vec2 from, Vec2 to) {
        const Vec2 dir = to - from;
        const float length = dir.Length();
        Reference ref;
        ref.mask = mask;
        const Vec2 end = from + dir.Normalized() * length;  // as the cast finds its end
        world->box2d().RayCast(&ref, ToB2(from), ToB2(end));
        const std::string where = std::to_string(from.x) + "," + std::to_string(from.y) + " to " +
                                  std::to_string(end.x) + "," + std::to_string(end.y);
        ++compared;
        hits += ref.fixture != nullptr;
        ASSERT_EQ(Physics2D::RaycastAny(from, dir, length, mask), ref.fixture != nullptr) << where;
        const Vec2 twice[2] = {from, from};
        bool together[2] = {ref.fixture == nullptr, ref.fixture == nullptr};
        Physics2D::RaycastAny(twice, dir, length, mask, together);
        ASSERT_EQ(together[0], ref.fixture != nullptr) << where;
        ASSERT_EQ(together[1], ref.fixture != nullptr) << where;
        RaycastHit2D hit = Physics2D::Raycast(from, dir, length, mask);
        ASSERT_EQ(bool(hit), ref.fixture != nullptr) << where;
        if (!hit) return;
        EXPECT_EQ(hit.fraction, ref.fraction) << where;
        if (hit.normal.x == ref.normal.x && hit.normal.y == ref.normal.y) return;
        // Of two edges hit at exactly the same fraction (through their vertex) either may be
        // reported: the normal must be that of another edge Box2D hits there.
        const b2Fixture* f = hit.collider->fixtures()[0];
        const b2RayCastInput input{ToB2(from), ToB2(end), 1};
        bool found = false;
        for (int child = 0; child < f->GetShape()->GetChildCount() && !found; ++child) {
            b2RayCastOutput out;
            found = f->RayCast(&out, input, child) && out.fraction == hit.fraction && out.normal.x == hit.normal.x &&
                    out.normal.y == hit.normal.y;
        }
        EXPECT_TRUE(found) << where;
    };
    // Offsets from a vertex or from an edge's line, from none to well clear of rounding.
    const float offsets[] = {0, 1e-6f, -1e-6f, 1e-5f, -1e-5f, 1e-4f, -1e-4f, 1e-3f, -1e-3f, 1e-2f, -1e-2f};
    const Vec2 slants[] = {{0, -1}, {0.3f, -1}, {-0.8f, -1}, {1, -0.2f}};
    for (GameObject* g : grounds) {
        const b2Fixture* f = g->GetComponent<ChainCollider2D>()->fixtures()[0];
        const auto* chain = static_cast<const b2ChainShape*>(f->GetShape());
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int i = 0; i + 1 < chain->m_count; ++i) {
            const Vec2 v = FromB2(b2Mul(xf, chain->m_vertices[i]));
            const Vec2 w = FromB2(b2Mul(xf, chain->m_vertices[i + 1]));
            const Vec2 mid = (v + w) * 0.5f;
            for (Vec2 slant : slants) {
                const Vec2 s = slant.Normalized();
                for (float o : offsets) {
                    // Through the vertex, passing by it a little to either side.
                    const Vec2 across{-s.y * o, s.x * o};
                    ASSERT_NO_FATAL_FAILURE(compare(v + across - s * 1.7f, v + across + s * 0.9f));
                    // Ending just short of, on, or just past the edge's middle.
                    ASSERT_NO_FATAL_FAILURE(compare(mid - s * 1.9f, mid + s * o));
                }
            }
        }
    }
    EXPECT_GT(hits, compared / 3);
    EXPECT_LT(hits, compared);
}

// Rays cast together: more of them than are cast at once, and bad ones among them, which
// answer no hit (and are warned about) as they do alone.
TEST_F(RayWorld, RaysCastTogetherAnswerEachAsAlone) {
    Build();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec2 origins[] = {{-7.2f, 4}, {-6.1f, 4}, {nan, 4}, {3.4f, 4}, {8.3f, 4}, {30, 4}, {0.5f, 4},
                            {1.5f, Physics2D::kInfinity}, {-11.3f, 4}};
    const uint32_t masks[] = {Layers::Bit(layer::Ground), Layers::Bit(Layers::Default), Layers::All};
    const Vec2 directions[] = {{0, -1}, {0.2f, -1}, {0, 0}, {nan, -1}};
    const float lengths[] = {5, 0.5f, 0, -1, nan, Physics2D::kInfinity};
    int hits = 0, misses = 0;
    for (uint32_t mask : masks)
        for (Vec2 dir : directions)
            for (float length : lengths) {
                bool together[std::size(origins)];
                std::fill(std::begin(together), std::end(together), true);
                Physics2D::RaycastAny(origins, dir, length, mask, together);
                for (size_t i = 0; i < std::size(origins); ++i) {
                    const bool alone = Physics2D::RaycastAny(origins[i], dir, length, mask);
                    EXPECT_EQ(together[i], alone) << i << " mask " << mask << " along " << dir.x << "," << dir.y
                                                  << " for " << length;
                    (alone ? hits : misses) += 1;
                }
            }
    EXPECT_GT(hits, 20);
    EXPECT_GT(misses, 20);
}

TEST_F(RayWorld, SettledGroundIsIndexedOnceAndMovingShapesAreListed) {
    Scenery s = Build();
    Physics2D::Raycast({0, 5}, {0, -1}, 10, Layers::Bit(layer::Ground));
    const RayIndex& index = world->rayIndex();
    // The ground's edges, the rock and the slab; the car's three shapes and the crate move.
    const auto* chain = s.ground->GetComponent<ChainCollider2D>();
    ASSERT_EQ(chain->shapeCount(), 1);
    EXPECT_EQ(index.treeShapes(), size_t(chain->fixtures()[0]->GetShape()->GetChildCount()) + 2u);
    EXPECT_EQ(index.listShapes(), 4u);
    const long builds = index.builds();
    Frames(30);  // steps and coins do not rebuild it
    for (int i = 0; i < 10; ++i) Physics2D::Raycast({float(i), 5}, {0, -1}, 10, Layers::Bit(layer::Ground));
    EXPECT_EQ(index.builds(), builds);

    // A moving body going, or getting a shape, renews the list only.
    engine::Destroy(&s.crate->gameObject());
    Frames(1);
    Physics2D::Raycast({0, 5}, {0, -1}, 10, Layers::Bit(layer::Ground));
    EXPECT_EQ(index.listShapes(), 3u);
    GameObject* ball = scene->CreateObject("Ball");
    ball->transform.SetPosition({1, 3, 0});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>().Refresh();
    Physics2D::Raycast({0, 5}, {0, -1}, 10, Layers::Bit(layer::Ground));
    EXPECT_EQ(index.listShapes(), 4u);
    EXPECT_EQ(index.builds(), builds);
}

}  // namespace
