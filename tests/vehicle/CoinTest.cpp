// Coins: paid by any collider of the player's car, never by bots or by other things on the
// car layer; paid whether or not the race is running.
#include "VehicleTestKit.h"

using namespace engine;
using namespace vehicle_test;

namespace {

struct CoinTest : VehicleFixture {
    // A coin trigger at c, as levels place them.
    Coin* PlaceCoin(Vec2 c, int points = 5) {
        auto o = std::make_unique<GameObject>("Coin");
        o->transform.SetPosition(Vec3{c});
        auto& circle = o->AddComponent<CircleCollider2D>();
        circle.isTrigger = true;
        circle.radius = 0.1f;
        auto& coin = o->AddComponent<Coin>();
        coin.pointsToAdd = points;
        scene->Add(std::move(o));
        return &coin;
    }
};

enum class Who { PlayerWheel, PlayerBeforeGo, Bot, CarLayerJunk, GroundLayerJunk };

struct CoinCase {
    const char* name;
    Who who;
    bool paid;
};

class Pickup : public CoinTest, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(Pickup, WhoCollects) {
    const CoinCase c = GetParam();
    Ground(-20, 20);
    gc->totalMoney = 100;
    if (c.who == Who::PlayerBeforeGo) gc->gameRunning = false;
    // Under the back wheel, lower than the body ever comes: only the wheel passes through it.
    Coin* coin = PlaceCoin({-1.35f, 0.15f}, 7);
    switch (c.who) {
        case Who::PlayerWheel:
        case Who::PlayerBeforeGo: Player({0, StandY() + 1.5f}); break;
        case Who::Bot: Bot({0, StandY() + 1.5f}); break;
        case Who::CarLayerJunk:
        case Who::GroundLayerJunk: {
            auto o = std::make_unique<GameObject>("Crate");
            o->layer = c.who == Who::CarLayerJunk ? layer::Car : layer::Ground;
            o->transform.SetPosition({-1.35f, 2});
            o->AddComponent<Rigidbody2D>();
            o->AddComponent<CircleCollider2D>().radius = 0.3f;
            scene->Add(std::move(o));
            break;
        }
    }
    Frames(60);
    EXPECT_EQ(gc->moneyGainedCoins, c.paid ? 7 : 0);
    EXPECT_EQ(gc->totalMoney, c.paid ? 107 : 100);
    EXPECT_EQ(coin->gameObject().activeSelf(), !c.paid);
    auto coins = Events("coin");
    ASSERT_EQ(coins.size(), c.paid ? 1u : 0u);
    if (c.paid) {
        EXPECT_EQ(coins[0]["points"], 7);
        EXPECT_EQ(coins[0]["totalMoney"], 107);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Pickup,
                         ::testing::Values(CoinCase{"ByThePlayersWheel", Who::PlayerWheel, true},
                                           CoinCase{"BeforeGo", Who::PlayerBeforeGo, true},
                                           CoinCase{"BotPassesThrough", Who::Bot, false},
                                           CoinCase{"CarLayerWithoutACar", Who::CarLayerJunk, false},
                                           CoinCase{"OtherLayer", Who::GroundLayerJunk, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinTest, PaysOnceWhenTheWholeCarDrivesThrough) {
    Ground(-20, 60);
    PlaceCoin({8, 0.9f});  // at axle height: both wheels and the body pass it
    Car car = Player({0, StandY()});
    car.input->SetButton(CarInput::kAccel, true);
    Frames(150);
    ASSERT_GT(car.body->position().x, 14);
    EXPECT_EQ(gc->moneyGainedCoins, 5);
    EXPECT_EQ(Events("coin").size(), 1u);
}

}  // namespace

// The coin's lookup of the car above a collider: the nearest object up the chain that holds a
// controller, as GetComponentInParent finds it.
TEST_F(CoinTest, TheCarAboveAColliderIsTheNearestController) {
    GameObject* car = scene->CreateObject("Car");
    auto& outer = car->AddComponent<CarController>();
    GameObject* body = car->CreateChild("Body");
    GameObject* trailer = body->CreateChild("Trailer");
    auto& inner = trailer->AddComponent<CarController>();
    GameObject* hitch = trailer->CreateChild("Hitch");
    GameObject* loose = scene->CreateObject("Crate");
    GameObject* pair = scene->CreateObject("Pair");
    auto& first = pair->AddComponent<CarController>();
    pair->AddComponent<CarController>();
    GameObject* seat = pair->CreateChild("Seat");
    for (GameObject* o : {car, body, trailer, hitch, loose, pair, seat})
        EXPECT_EQ(CarController::InParent(*o), o->GetComponentInParent<CarController>()) << o->name;
    EXPECT_EQ(CarController::InParent(*body), &outer);
    EXPECT_EQ(CarController::InParent(*hitch), &inner);
    EXPECT_EQ(CarController::InParent(*loose), nullptr);
    EXPECT_EQ(CarController::InParent(*seat), &first);
}
