// A Ref reads its target while the target lives and null from the moment it is destroyed, for
// good: also after the target's life counter has gone to a new object, whatever thread made or
// destroyed either. A copied object has a life of its own; a moved-from Ref is null.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"

using namespace engine;

namespace {

class Probe : public ComponentOf<Probe> {
public:
    ENGINE_COMPONENT(Probe)
};

// A live object with a Probe, Refs to both, and what the Refs must read once a case has run.
struct World {
    std::unique_ptr<GameObject> object = std::make_unique<GameObject>("Target");
    Probe* probe = &object->AddComponent<Probe>();
    Ref<GameObject> toObject{object.get()};
    Ref<Probe> toProbe{probe};
    GameObject* wantObject = object.get();
    Probe* wantProbe = probe;
    std::vector<std::unique_ptr<GameObject>> keep;

    void WantNull() { wantObject = nullptr, wantProbe = nullptr; }
};

struct Case {
    std::string name;
    std::function<void(World&)> run;
};

}  // namespace

TEST(Ref, ReadsItsTargetWhileItLivesAndNullForeverAfter) {
    const std::vector<Case> cases = {
        {"live", [](World&) {}},
        {"destroyed",
         [](World& w) {
             w.object.reset();
             w.WantNull();
         }},
        {"destroyed, then its counters go to new objects",
         [](World& w) {
             const auto* objectCounter = w.object->life().counter;
             const auto* probeCounter = w.probe->life().counter;
             w.object.reset();
             // The counters returned last are the first handed out again.
             w.keep.push_back(std::make_unique<GameObject>("Next"));
             Probe& next = w.keep.back()->AddComponent<Probe>();
             EXPECT_EQ(w.keep.back()->life().counter, objectCounter);
             EXPECT_EQ(next.life().counter, probeCounter);
             w.WantNull();
         }},
        {"copied object, original destroyed",
         [](World& w) {
             w.keep.push_back(w.object->Clone());
             w.object.reset();
             // Refs to the copy read the copy; those to the original read null.
             GameObject* copy = w.keep.back().get();
             EXPECT_FALSE(w.toObject);
             EXPECT_FALSE(w.toProbe);
             w.toObject = copy;
             w.toProbe = copy->GetComponent<Probe>();
             w.wantObject = copy;
             w.wantProbe = copy->GetComponent<Probe>();
             EXPECT_NE(w.wantProbe, nullptr);
         }},
        {"copies destroyed, original lives",
         [](World& w) {
             std::unique_ptr<GameObject> copy = w.object->Clone();
             { Probe alone = *w.probe; }  // a copy of the component by itself
             copy.reset();
         }},
        {"moved-from Ref",
         [](World& w) {
             Ref<GameObject> took(std::move(w.toObject));
             Ref<Probe> assigned;
             assigned = std::move(w.toProbe);
             EXPECT_EQ(took.get(), w.object.get());
             EXPECT_EQ(assigned.get(), w.probe);
             w.WantNull();
         }},
        {"reset to null, then to the target again",
         [](World& w) {
             w.toObject.Reset();
             w.toProbe = nullptr;
             EXPECT_FALSE(w.toObject);
             EXPECT_FALSE(w.toProbe);
             w.toObject = w.object.get();
             w.toProbe.Reset(w.probe);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        c.run(w);
        EXPECT_EQ(w.toObject.get(), w.wantObject);
        EXPECT_EQ(w.toProbe.get(), w.wantProbe);
        EXPECT_EQ(bool(w.toObject), w.wantObject != nullptr);
        EXPECT_EQ(bool(w.toProbe), w.wantProbe != nullptr);
        // A Ref to a base reads the same, and so do copies of a Ref.
        Ref<Component> asComponent(w.toProbe);
        EXPECT_EQ(asComponent.get(), static_cast<Component*>(w.wantProbe));
        Ref<GameObject> copied = w.toObject;
        EXPECT_EQ(copied.get(), w.wantObject);
        EXPECT_TRUE(copied == w.toObject);
    }
    EXPECT_EQ(Ref<GameObject>().get(), nullptr);
    EXPECT_EQ(Ref<GameObject>(nullptr).get(), nullptr);
}

// Many objects at once (their counters spill over several chunks of the table), made and
// destroyed on several threads at the same time; every counter taken is given back.
TEST(Ref, ManyObjectsOnSeveralThreads) {
    const size_t inUse = LifeTable::InUse();
    constexpr int kThreads = 4, kObjects = 3000, kRounds = 3;
    std::vector<std::vector<std::unique_ptr<GameObject>>> made(kThreads);
    std::vector<std::vector<Ref<GameObject>>> refs(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<std::unique_ptr<GameObject>> objects;
                std::vector<Ref<GameObject>> toThem;
                for (int i = 0; i < kObjects; ++i) {
                    objects.push_back(std::make_unique<GameObject>("O"));
                    toThem.emplace_back(objects.back().get());
                }
                for (int i = 0; i < kObjects; ++i) EXPECT_EQ(toThem[i].get(), objects[i].get());
                for (int i = 0; i < kObjects; i += 2) objects[i].reset();
                for (int i = 0; i < kObjects; ++i) EXPECT_EQ(toThem[i].get(), objects[i].get());
                if (round == kRounds - 1) {
                    made[t] = std::move(objects);
                    refs[t] = std::move(toThem);
                }
            }
        });
    for (auto& th : threads) th.join();
    // Destroyed on another thread than the one that made them.
    std::thread other([&] { made[0].clear(); });
    other.join();
    for (const Ref<GameObject>& r : refs[0]) EXPECT_FALSE(r);
    for (int t = 1; t < kThreads; ++t)
        for (int i = 0; i < kObjects; ++i) EXPECT_EQ(refs[t][i].get(), made[t][i].get());
    made.clear();
    EXPECT_EQ(LifeTable::InUse(), inUse);
}
