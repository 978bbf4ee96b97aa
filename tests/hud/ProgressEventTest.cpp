// The race display's progress event lists every car of the scenes, in the order of a walk
// through them (the active scene's roots in order, an object's own components before its
// children's, then the persistent scene), whatever order the cars were made in; cars of
// templates outside the scenes are not listed.
#include "HudTestSupport.h"

#include "vehicle/CarController.h"

namespace {

using namespace hudtest;

struct ProgressEvent : HudFixture {
    // An inactive object (its parts never run) carrying a controller of this slot at this x.
    CarController& Car(GameObject& o, int slot, float x) {
        o.SetActive(false);
        o.transform.SetPosition({x, 0, 0});
        auto& c = o.AddComponent<CarController>();
        c.botNr = slot;
        return c;
    }
};

TEST_F(ProgressEvent, ListsTheCarsOfTheScenesInWalkOrder) {
    auto outside = std::make_unique<GameObject>("Template");
    Car(*outside, 7, 70);
    Car(*app.scenes().persistentScene().CreateObject("Kept"), 4, 40);
    GameObject* first = app.scenes().activeScene()->CreateObject("First");
    first->transform.SetPosition({10, 0, 0});
    Car(*first->CreateChild("Nested"), 2, 20);
    Car(*app.scenes().activeScene()->CreateObject("Second"), 3, 30);
    Car(*first, 1, 10);  // made last, walked first: on the first root itself

    Go(gameModes::Race);
    StepSeconds(2.5);
    const auto events = Events("progress");
    ASSERT_FALSE(events.empty());
    std::vector<std::pair<int, double>> cars;
    for (const auto& c : events.back()["cars"]) cars.emplace_back(c["slot"].get<int>(), c["x"].get<double>());
    EXPECT_EQ(cars, (std::vector<std::pair<int, double>>{{1, 10}, {2, 20}, {3, 30}, {4, 40}}));
}

}  // namespace
