// One description of a component's fields and its three uses: content files set the settings
// (every fault reported with file and field path), dumps list settings, state and computed
// values, and template copies remap every reference among them, hidden ones included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentFields.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"

using namespace engine;
using nlohmann::json;

namespace {

struct Tune {
    std::string name() const { return "tune"; }
};

// The static gives one shared object for every successful lookup, so a test can compare pointers
// to see that the right one was found. Any other name gives null, which the fault test sees
// reported as "unknown tune 'hum'".
std::shared_ptr<Tune> FindTune(std::string_view name) {
    static auto tune = std::make_shared<Tune>();
    return name == "tune" ? tune : nullptr;
}

// Mixes plain values, references, a list of references and an object found by name, so one class
// can go through content, dump and copy. The defaults matter: the dump test relies on "on" being
// false and hits being 0.
class Probe : public ComponentOf<Probe> {
public:
    ENGINE_COMPONENT(Probe)
    ENGINE_FIELDS

    int count = 1;
    float speed = 2;
    bool on = false;
    std::string label = "x";
    Color tint = Color::White();
    Vec2 offset;
    Ref<GameObject> target;
    Ref<Probe> peer;
    std::vector<Ref<GameObject>> marks;
    std::shared_ptr<Tune> tune;
    int hits = 0;           // state: dumped, not settable
    Ref<GameObject> owner;  // hidden: remapped, not dumped
};

// The order of these calls shows in the fault list: values that cannot be read or found are
// reported in it, speed before on before tint. Show takes a function, so its value follows the
// fields: with count 3, "double" is listed as 6.
template <class V>
void Probe::Describe(V& v) {
    v.Setting("count", count)
     .Setting("speed", speed)
     .Setting("on", on)
     .Setting("label", label)
     .Setting("tint", tint)
     .Setting("offset", offset)
     .Setting("target", target)
     .Setting("peer", peer)
     .Setting("marks", marks)
     .Setting("tune", ByName(tune, "tune", FindTune))
     .State("hits", hits)
     .Hidden("owner", owner)
     .Show("double", [&] { return count * 2; })
     .Show("word", [&] { return on ? "on" : "off"; });
}
ENGINE_FIELDS_OF(Probe)

struct Tree {
    // Members are initialised in declaration order and arm and hand each use the one above, so the
    // three must stay in this order.
    std::unique_ptr<GameObject> root = std::make_unique<GameObject>("Root");
    GameObject* arm = root->CreateChild("Arm");
    GameObject* hand = arm->CreateChild("Hand");
    Tree() {
        // Until Attach runs, Hand alone carries a Probe: the peer path "Arm/Hand" resolves, while
        // "Arm" names a child that exists but lacks the component.
        hand->AddComponent<Probe>();
        // The check works on the value already read into the component, which is how -2, a valid
        // number, can still be refused.
        RegisterComponent<Probe>("Probe", [](ComponentFields& f, Probe& p) {
            if (p.count < 0) f.Fail("count", "must not be negative");
        });
    }
    // Returns every fault line.
    std::vector<std::string> Attach(const char* fields) {
        // The file name here and the path given to ComponentFields form the prefix of the fault
        // lines; the JSON itself comes from the argument.
        FieldReader reader("cars/Car1.json");
        const json parsed = json::parse(fields);
        ComponentFields f(reader, "behaviours[2].fields", *root, parsed);
        ComponentRegistry::Instance().Apply("Probe", *root, f);
        return reader.errors();
    }
};

}  // namespace

TEST(FieldDescription, ContentSetsTheSettingsAndResolvesChildren) {
    Tree t;
    ASSERT_EQ(t.Attach(R"({"count": 4, "speed": -1.5, "on": true, "label": "hi", "tint": "#ff000080",
                           "offset": [1, 2], "target": "Arm", "peer": "Arm/Hand", "marks": ["Arm", "Arm/Hand"],
                           "tune": "tune"})"),
              std::vector<std::string>{});
    auto* p = t.root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 4);
    EXPECT_FLOAT_EQ(p->speed, -1.5f);
    EXPECT_TRUE(p->on);
    EXPECT_EQ(p->label, "hi");
    // 0x80 is 128, so the alpha of "#ff000080" is 128 / 255, slightly more than one half.
    EXPECT_EQ(p->tint, Color(1, 0, 0, 128 / 255.f));
    EXPECT_EQ(p->offset, Vec2(1, 2));
    EXPECT_EQ(p->target.get(), t.arm);
    EXPECT_EQ(p->peer.get(), t.hand->GetComponent<Probe>());
    ASSERT_EQ(p->marks.size(), 2u);
    EXPECT_EQ(p->marks[1].get(), t.hand);
    EXPECT_EQ(p->tune, FindTune("tune"));
    // A colour may also be written as channels from 0 to 1; null clears a reference.
    Tree u;
    ASSERT_EQ(u.Attach(R"({"tint": [0, 0, 1], "target": null})"), std::vector<std::string>{});
    EXPECT_EQ(u.root->GetComponent<Probe>()->tint, Color(0, 0, 1, 1));
}

TEST(FieldDescription, EveryFaultIsReportedWithFileAndPathAndNothingIsAttached) {
    Tree t;
    const std::vector<std::string> errors =
        t.Attach(R"({"count": -2, "speed": "fast", "on": 1, "tint": "red", "target": "Leg", "peer": "Arm",
                     "marks": "Arm", "tune": "hum", "hits": 3, "colour": 1})");
    const std::string at = "cars/Car1.json: behaviours[2].fields.";
    // Values that cannot be read come first, in the order of Describe, then the check given at
    // registration, then unknown fields. Those last two are in key order because a json object
    // sorts its keys: colour comes before hits although the text has hits first. The absent label
    // and offset give no fault.
    const std::vector<std::string> expected = {
        at + "speed: not a number",
        at + "on: not true or false",
        at + "tint: not a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1)",
        at + "target: no child 'Leg'",
        at + "peer: child 'Arm' has no suitable component",
        at + "marks: not a list of child paths",
        at + "tune: unknown tune 'hum'",
        at + "count: must not be negative",
        at + "colour: unknown field",
        at + "hits: unknown field",  // state is not for content files
    };
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(t.root->GetComponent<Probe>(), nullptr);
}

TEST(FieldDescription, DumpListsSettingsStateAndComputedValuesButNotHiddenFields) {
    Tree t;
    Probe& p = *t.hand->GetComponent<Probe>();
    p.count = 3;
    p.target = t.arm;
    p.owner = t.arm;
    json j = json::object();
    Fields f(j);
    p.ListFields(f);
    EXPECT_EQ(j["count"], 3);
    EXPECT_EQ(j["double"], 6);
    EXPECT_EQ(j["word"], "off");  // a text, not its first letter's code
    EXPECT_EQ(j["target"], "Arm");
    EXPECT_EQ(j["tune"], nullptr);
    p.tune = FindTune("tune");
    // Lists into the same object again, so the entry that was null is replaced by the name.
    p.ListFields(f);
    EXPECT_EQ(j["tune"], "tune");
    EXPECT_EQ(j["hits"], 0);
    EXPECT_FALSE(j.contains("owner"));
}

TEST(FieldDescription, ATemplateCopyRemapsEveryReferenceIntoTheCopy) {
    Tree t;
    GameObject outside("Outside");
    Probe& p = *t.hand->GetComponent<Probe>();
    p.target = t.arm;
    p.peer = &p;
    // One mark lies inside the template and one outside it, so the copy has to tell them apart
    // within a single list.
    p.marks = {t.hand, &outside};
    p.owner = t.root.get();
    auto copy = t.root->Clone();
    GameObject* arm = copy->Find("Arm");
    GameObject* hand = copy->Find("Arm/Hand");
    Probe& q = *hand->GetComponent<Probe>();
    EXPECT_EQ(q.target.get(), arm);
    EXPECT_EQ(q.peer.get(), &q);
    EXPECT_EQ(q.marks[0].get(), hand);
    EXPECT_EQ(q.marks[1].get(), &outside);  // outside the template: kept
    // The template's owner is its own root, so the copy's must be the copied root: remapping
    // reaches a field that dumps leave out.
    EXPECT_EQ(q.owner.get(), copy.get());
}
