/*
 * Turns a parsed level into scene objects: Load reads the file, and Build runs one builder after
 * another, each adding its own objects with their colliders, tags and art. Most props take their
 * height from the level's ground line, so they follow the terrain. Ramps and bridges are placed at
 * their left foot, and their collider and art share the same local points. Behaviours are attached
 * by name through ComponentList, and their faults gather in the one report that decides whether
 * the build succeeded.
 */
#include "content/LevelLoader.h"

#include <algorithm>
#include <cmath>

#include "content/ComponentList.h"
#include "content/LevelArt.h"
#include "content/LevelParser.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ChainCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "state/GameLayers.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Shape;
using engine::ShapeRenderer;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kGroundFriction = 1.0f;

ShapeRenderer& AddArt(GameObject& o, std::vector<Shape> shapes, int order) {
    auto& r = o.AddComponent<ShapeRenderer>();
    r.shapes = std::move(shapes);
    r.sortingOrder = order;
    return r;
}

engine::BoxCollider2D& AddTrigger(GameObject& o, Vec2 size, Vec2 offset) {
    auto& box = o.AddComponent<engine::BoxCollider2D>();
    box.isTrigger = true;
    box.size = size;
    box.offset = offset;
    return box;
}

// Packs a behaviour chosen in code into the same form as an entry list, so that it goes through
// ComponentList too. The path is the place in the level file that the entry stands for.
ComponentEntry Entry(std::string type, nlohmann::json fields, std::string path) {
    ComponentEntry s;
    s.type = std::move(type);
    s.fields = std::move(fields);
    s.path = std::move(path);
    return s;
}

}  // namespace

// The collider and the renderer get the same points, so the drawn surface is the one driven on.
// The terrain must not be empty, since its first and last points are read below.
void LevelLoader::BuildGround(const LevelData& level, engine::Scene& scene) {
    GameObject* ground = scene.CreateObject("Ground");
    ground->layer = layer::Ground;
    auto& chain = ground->AddComponent<engine::ChainCollider2D>();
    chain.points = level.terrain;
    chain.friction = kGroundFriction;

    auto& art = ground->AddComponent<engine::TerrainRenderer>();
    art.points = level.terrain;
    art.bottomY = level.terrainBottom;
    art.fillTop = level.art.groundTop;
    art.fillBottom = level.art.groundBottom;
    art.surfaceColor = level.art.surface;
    art.surfaceShade = Color::Lerp(level.art.surface, Color::Black(), 0.3f);
    art.surfaceThickness = level.art.surfaceWidth;
    art.sortingOrder = kGroundOrder;

    // Below everything: a car that somehow leaves the world ends its race instead of falling on.
    GameObject* floor = scene.CreateObject("OutOfWorld");
    floor->tag = "Death";
    float x0 = level.terrain.front().x, x1 = level.terrain.back().x;
    // The box is 10 m high around this centre and reaches 100 m past each end. Terrain from 0 to
    // 300 with its bottom at -20 gives a box from -100 to 400 and from -35 to -25.
    floor->transform.SetPosition({(x0 + x1) / 2, level.terrainBottom - 10});
    AddTrigger(*floor, {x1 - x0 + 200, 10}, {0, 0});
}

void LevelLoader::BuildRamps(const LevelData& level, engine::Scene& scene) {
    for (size_t i = 0; i < level.ramps.size(); ++i) {
        const RampData& r = level.ramps[i];
        GameObject* o = scene.CreateObject("Ramp" + std::to_string(i + 1));
        o->layer = layer::Ground;
        float footY = level.GroundY(r.x);
        o->transform.SetPosition({r.x, footY});
        // All three corners are relative to the foot. With the foot at height 2 and the ground
        // under the lip at 1.5, c.y is -0.5.
        Vec2 a{0, 0}, b{r.length, r.height}, c{r.length, level.GroundY(r.x + r.length) - footY};
        // The back drops to the ground under the lip; keep it a proper triangle when the
        // ground there is higher than the lip would be.
        if (c.y > b.y - 0.05f) c.y = b.y - 0.05f;
        auto& poly = o->AddComponent<engine::PolygonCollider2D>();
        // Foot, bottom, lip runs counter-clockwise as long as c is below b, which the adjustment
        // above ensures.
        poly.points = {a, c, b};
        poly.friction = kGroundFriction;
        AddArt(*o, LevelArt::Ramp(a, b, c, level.art.ramp), kRampOrder);
    }
}

void LevelLoader::BuildBridges(const LevelData& level, engine::Scene& scene) {
    for (size_t i = 0; i < level.bridges.size(); ++i) {
        const BridgeData& b = level.bridges[i];
        GameObject* o = scene.CreateObject("Bridge" + std::to_string(i + 1));
        o->layer = layer::Ground;
        // The rise is negative when the far bank is lower than the near one; the deck then slopes
        // down to meet it.
        const float startY = level.GroundY(b.x), rise = level.GroundY(b.x + b.length) - startY;
        o->transform.SetPosition({b.x, startY});
        std::vector<Vec2> deck;
        // A 7.2 m bridge gets 15 segments of 0.48 m, and so 16 points. At least two segments are
        // made, so that even a very short deck has a point in the middle where it hangs.
        int n = std::max(2, int(std::ceil(b.length / 0.5f)));
        for (int k = 0; k <= n; ++k) {
            float u = b.length * k / n;
            deck.push_back({u, b.DeckY(u, rise)});
        }
        auto& chain = o->AddComponent<engine::ChainCollider2D>();
        chain.points = deck;
        chain.friction = kGroundFriction;
        AddArt(*o, LevelArt::Bridge(deck, level.art.ramp), kRampOrder);
        // Must follow SetPosition above, because the pit's floor is worked out from the bridge's
        // position.
        AddDryPit(level, b, deck, *o);
    }
}

// A dry pit is the ground's own notch, open to the sky behind it; under a bridge's planks that
// reads as nothing at all, so the pit below a deck is shaded in the theme's pit colour, darkest at
// its floor, from the deck down. It draws under the ground, whose walls and floor hide what lies
// outside the notch. Water and lava draw themselves.
void LevelLoader::AddDryPit(const LevelData& level, const BridgeData& b, const std::vector<Vec2>& deck,
                            GameObject& bridge) {
    // The first dry pit lying wholly between the bridge's ends is shaded and the search stops
    // there, so a bridge gets one pit at most. A zone that sticks out past either end is passed
    // over.
    for (const DeathZoneData& d : level.deathZones) {
        if (d.kind != "pit" || d.position.x < b.x || d.position.x + d.size.x > b.x + b.length) continue;
        // From level height to the bridge's own: a floor at -8 under a bridge placed at 2 becomes
        // -10.
        const float floor = d.position.y - bridge.transform.position().y;
        // The deck's points run left to right, so adding the right floor corner and then the left
        // one closes the outline without a crossing.
        std::vector<Vec2> outline = deck;
        outline.push_back({deck.back().x, floor});
        outline.push_back({deck.front().x, floor});
        const Color deep = Color::Lerp(level.art.death, Color::Black(), 0.5f);
        GameObject* pit = bridge.CreateChild("Pit");
        AddArt(*pit, {Shape::Polygon(std::move(outline), level.art.death).WithGradient(deep, level.art.death)}, kPitOrder);
        return;
    }
}

void LevelLoader::BuildStartAndFinish(const LevelData& level, engine::Scene& scene) {
    GameObject* start = scene.CreateObject("StartPosition");
    start->transform.SetPosition(Vec3{level.start});
    GameObject* post = start->CreateChild("StartPost");
    post->transform.SetLocalPosition({-3.f, level.GroundY(level.start.x - 3) - level.start.y});
    AddArt(*post, LevelArt::StartPost(), kGantryOrder);

    GameObject* finish = scene.CreateObject("FinishLine");
    finish->tag = "Finish";
    finish->transform.SetPosition({level.finishX, level.GroundY(level.finishX)});
    // Tall enough that a car flying over the line still crosses it.
    AddTrigger(*finish, {1.f, 60.f}, {0.f, 28.f});
    GameObject* gantry = finish->CreateChild("Gantry");
    AddArt(*gantry, LevelArt::FinishGantry(), kGantryOrder);
}

void LevelLoader::BuildDeathZones(const LevelData& level, engine::Scene& scene) {
    for (size_t i = 0; i < level.deathZones.size(); ++i) {
        const DeathZoneData& d = level.deathZones[i];
        GameObject* o = scene.CreateObject("DeathZone" + std::to_string(i + 1));
        o->tag = "Death";
        // The data gives the lower-left corner, while box and art are centred on the object: a
        // corner at (40, -8) with size (10, 4) puts it at (45, -6).
        o->transform.SetPosition(Vec3{d.position + d.size * 0.5f});
        AddTrigger(*o, d.size, {0, 0});
        // A pit keeps its trigger but gets no art here; one under a bridge has been shaded by
        // AddDryPit.
        if (d.kind == "pit") continue;
        // Water or lava: the trigger's box is what the player sees.
        Color top = level.art.death.WithAlpha(d.kind == "water" ? 0.8f : 0.95f);
        Color deep = Color::Lerp(level.art.death, Color::Black(), 0.5f).WithAlpha(0.95f);
        std::vector<Shape> s;
        s.push_back(Shape::Rectangle({0, 0}, d.size, top).WithGradient(deep, top));
        // A lighter line along the box's top edge marks the surface of the liquid.
        s.push_back(Shape::Polyline({{-d.size.x / 2, d.size.y / 2}, {d.size.x / 2, d.size.y / 2}}, 0.08f,
                                    Color::Lerp(level.art.death, Color::White(), 0.5f)));
        AddArt(*o, std::move(s), kLiquidOrder);
    }
}

void LevelLoader::BuildCoins(const LevelData& level, engine::Scene& scene, BuildReport& report) {
    GameObject* coins = scene.CreateObject("Coins");
    for (size_t i = 0; i < level.coins.size(); ++i) {
        const CoinData& c = level.coins[i];
        GameObject* o = coins->CreateChild("Coin" + std::to_string(i + 1));
        // Coin positions are level coordinates, hence SetPosition and not the local one, although
        // the coin is a child.
        o->transform.SetPosition(Vec3{c.position});
        auto& circle = o->AddComponent<engine::CircleCollider2D>();
        circle.isTrigger = true;
        circle.radius = kCoinRadius;
        AddArt(*o, LevelArt::Coin(kCoinRadius), kCoinOrder);
        // The path names the whole list because runs of coins are already laid out one by one, so
        // an index here need not match an entry of the file.
        ComponentList::Attach(*o, Entry("Coin", {{"pointsToAdd", c.value}}, "coins"), level.file, report);
    }
}

// Everything that must stay with the view hangs under the camera object: speed lines, sky, hills
// and the player's marker. The children are created before the behaviours that name them in their
// fields, so a renamed child needs the same change in those fields.
void LevelLoader::BuildCamera(const LevelData& level, engine::Scene& scene, BuildReport& report) {
    const auto& cs = level.camera;
    GameObject* camObj = scene.CreateObject("GameCamera");
    camObj->transform.SetPosition({level.start.x, level.start.y, cs.posZ});
    auto& cam = camObj->AddComponent<engine::Camera>();
    cam.orthographicSize = cs.size;
    cam.backgroundColor = level.background.skyBottom;

    // Speed lines, tilted by their holder with the car's climb.
    GameObject* holder = camObj->CreateChild("WindHolder");
    GameObject* windObj = holder->CreateChild("Wind");
    // To the right of the view, blowing left. At a half-height of 12 m this is 26.4 m out, while a
    // 16:9 view reaches about 21.3 m, so the lines start off screen.
    windObj->transform.SetLocalPosition({cs.size * 2.2f, 0});
    auto& wind = windObj->AddComponent<engine::ParticleSystem>();
    // Nothing is emitted on its own at the start; the camera's controller is given this emitter in
    // its "wind" field below.
    wind.playOnAwake = false;
    wind.emissionRate = 40;
    wind.maxParticles = 120;
    wind.startLifetime = {0.5f, 0.9f};
    wind.startSize = {0.04f, 0.08f};
    wind.startSpeed = 30;
    wind.shape = engine::ParticleShape::Cone;
    wind.direction = {-1, 0};
    wind.angle = 2;
    wind.radius = cs.size;
    wind.streakLength = 0.08f;
    wind.startColor = Color::White().WithAlpha(0.55f);
    wind.endColor = Color::White().WithAlpha(0);
    wind.simulationSpace = engine::SimulationSpace::Local;
    // Behind the ground: solid ground hides the speed lines that cross it.
    wind.sortingOrder = kWindOrder;

    // Sky: a gradient as tall as the widest zoom; beyond it the camera's clear colour.
    GameObject* sky = camObj->CreateChild("Sky");
    // A largest half-height of 25 gives a sky 62 m high, 6 m more than the view at the top and at
    // the bottom, and 248 m wide.
    float skyH = cs.maxSize * 2 + 12;
    AddArt(*sky, {Shape::Rectangle({0, 0}, {skyH * 4, skyH}, level.background.skyTop)
                      .WithGradient(level.background.skyBottom, level.background.skyTop)},
           kSkyOrder);

    for (size_t i = 0; i < level.background.hills.size(); ++i) {
        const HillLayerData& h = level.background.hills[i];
        GameObject* layer = camObj->CreateChild("Hills" + std::to_string(i + 1));
        // Each layer is ordered one above the layer before it, so the level file lists hills from
        // the farthest to the nearest.
        int order = kHillsOrder + int(i);
        // Both tiles are built from the same data, and this likeness is what lets the end of one
        // meet the start of the other.
        for (const char* name : {"Tile1", "Tile2"}) {
            GameObject* tile = layer->CreateChild(name);
            AddArt(*tile, {LevelArt::HillTile(h)}, order);
        }
        // Until the scroller runs, the second tile already sits where it will put it.
        layer->Find("Tile2")->transform.SetLocalPosition({h.tileWidth - 0.5f, 0});
        // The fields refer to the two tiles by the names given in the loop above, and the path
        // carries the layer's index so that a fault can be traced to its own entry.
        ComponentList::Attach(*layer,
                              Entry("BackgroundScroll", {{"tr1", "Tile1"}, {"tr2", "Tile2"}, {"speedDivider", h.speedDivider}},
                                   FieldReader::Index("background.hills", i)),
                              level.file, report);
    }

    // The arrow over the player's car; it draws itself.
    ComponentList::Attach(*camObj->CreateChild("PlayerMarker"), Entry("PlayerMarker", nlohmann::json::object(), "camera"),
                          level.file, report);

    // "WindHolder/Wind" is the path from the camera object to the emitter and must match the names
    // given to the holder and its child.
    ComponentList::Attach(*camObj,
                          Entry("CameraController",
                               {{"posZ", cs.posZ}, {"minCamOrtSize", cs.minSize}, {"maxCamOrtSize", cs.maxSize},
                                {"wind", "WindHolder/Wind"}},
                               "camera"),
                          level.file, report);
}

// The report may already hold errors from earlier work, so success means that none were added
// here, not that there are none. A failing step does not stop the later ones: one run gathers the
// faults of coins and camera alike, and the objects built so far stay in the scene.
bool LevelLoader::Build(const LevelData& level, engine::Scene& scene, BuildReport& report) {
    size_t before = report.errors.size();
    BuildGround(level, scene);
    BuildRamps(level, scene);
    BuildBridges(level, scene);
    BuildStartAndFinish(level, scene);
    BuildDeathZones(level, scene);
    BuildCoins(level, scene, report);
    BuildCamera(level, scene, report);
    return report.errors.size() == before;
}

// When the parser returns no level, this ends before anything is created, so the scene is left as
// it was. The parser writes into the same error list that Build goes on to use.
bool LevelLoader::Load(const std::string& path, int levelNumber, engine::Scene& scene, BuildReport& report) {
    auto level = LevelParser::Read(path, report.errors, levelNumber);
    if (!level) return false;
    return Build(*level, scene, report);
}

}  // namespace content
