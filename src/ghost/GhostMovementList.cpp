#include "ghost/GhostMovementList.h"

#include <string>

namespace {

using namespace engine;

// The names the ghost files carry; they are part of the file format and stay as they are.
const std::string kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kListClassName = "Kesh.GhostMovementList";
const std::string kItemClassName = "Kesh.GhostMovementItem";
const std::string kVectorClassName = "SerializableVector3";
const std::string kGenericListName =
    "System.Collections.Generic.List`1[[Kesh.GhostMovementItem, " + kLibrary + "]]";

// The growable list's capacity after adding n samples one by one.
std::int32_t ListCapacity(size_t n) {
    if (n == 0) return 0;
    std::int32_t capacity = 4;
    while (size_t(capacity) < n) capacity *= 2;
    return capacity;
}

NrbfValue WriteVector(NrbfGraph& g, const SerializableVector3& v) {
    NrbfClass c{kVectorClassName, kLibrary, true, {}};
    const auto single = NrbfType::Primitive(NrbfPrimitiveType::Single);
    c.members.push_back({"x", single, NrbfValue::Single(v.x)});
    c.members.push_back({"y", single, NrbfValue::Single(v.y)});
    c.members.push_back({"z", single, NrbfValue::Single(v.z)});
    return g.Add(std::move(c));
}

std::optional<SerializableVector3> ReadVector(const NrbfGraph& g, const NrbfMember* member) {
    if (!member) return std::nullopt;
    const NrbfClass* c = g.ClassOf(member->value);
    if (!c || c->name != kVectorClassName) return std::nullopt;
    float out[3];
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        const NrbfMember* m = c->Member(names[i]);
        if (!m) return std::nullopt;
        auto f = m->value.AsSingle();
        if (!f) return std::nullopt;
        out[i] = *f;
    }
    return SerializableVector3(out[0], out[1], out[2]);
}

}  // namespace

engine::NrbfGraph GhostMovementList::ToNrbf() const {
    NrbfGraph g;
    const size_t n = count();
    NrbfArray items;
    items.kind = NrbfArrayKind::Single;
    items.lengths = {ListCapacity(n)};
    items.elementType = NrbfType::Class(kItemClassName, kLibrary);
    for (size_t i = 0; i < n; ++i) {
        const GhostMovementItem empty;
        const GhostMovementItem& item = (*list)[i] ? *(*list)[i] : empty;
        NrbfClass c{kItemClassName, kLibrary, false, {}};
        c.members.push_back({"position", NrbfType::Class(kVectorClassName, kLibrary), WriteVector(g, item.position)});
        c.members.push_back({"rotation", NrbfType::Class(kVectorClassName, kLibrary), WriteVector(g, item.rotation)});
        c.members.push_back({"time", NrbfType::Primitive(NrbfPrimitiveType::Single), NrbfValue::Single(item.time)});
        items.elements.push_back(g.Add(std::move(c)));
    }
    items.elements.resize(size_t(items.lengths[0]));  // unused capacity stays null
    const NrbfRef itemsRef = g.Add(std::move(items));

    const auto size = static_cast<std::int32_t>(n);
    NrbfClass generic{kGenericListName, "", false, {}};
    generic.members.push_back({"_items", NrbfType::Class(kItemClassName + "[]", kLibrary), itemsRef});
    generic.members.push_back({"_size", NrbfType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(size)});
    // The list's modification counter: one per sample added.
    generic.members.push_back({"_version", NrbfType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(size)});
    const NrbfRef listRef = g.Add(std::move(generic));

    NrbfClass root{kListClassName, kLibrary, false, {}};
    root.members.push_back({"best", NrbfType::Primitive(NrbfPrimitiveType::Single), NrbfValue::Single(best)});
    root.members.push_back({"list", NrbfType::SystemClass(kGenericListName), listRef});
    g.root = g.Add(std::move(root));
    return g;
}

std::shared_ptr<GhostMovementList> GhostMovementList::FromNrbf(const engine::NrbfGraph& g) {
    const NrbfClass* root = g.ClassOf(g.root);
    if (!root || root->name != kListClassName) return nullptr;
    const NrbfMember* best = root->Member("best");
    const NrbfMember* listMember = root->Member("list");
    if (!best || !best->value.AsSingle() || !listMember) return nullptr;
    const NrbfClass* generic = g.ClassOf(listMember->value);
    if (!generic) return nullptr;
    const NrbfMember* size = generic->Member("_size");
    const NrbfMember* itemsMember = generic->Member("_items");
    if (!size || !size->value.AsInt32() || !itemsMember) return nullptr;
    const NrbfArray* items = g.ArrayOf(itemsMember->value);
    const std::int32_t n = *size->value.AsInt32();
    if (!items || n < 0 || size_t(n) > items->elements.size()) return nullptr;

    auto samples = std::make_shared<GhostMovementItems>();
    samples->reserve(size_t(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const NrbfClass* c = g.ClassOf(items->elements[size_t(i)]);
        if (!c || c->name != kItemClassName) return nullptr;
        auto position = ReadVector(g, c->Member("position"));
        auto rotation = ReadVector(g, c->Member("rotation"));
        const NrbfMember* time = c->Member("time");
        if (!position || !rotation || !time || !time->value.AsSingle()) return nullptr;
        auto item = std::make_shared<GhostMovementItem>();
        item->position = *position;
        item->rotation = *rotation;
        item->time = *time->value.AsSingle();
        samples->push_back(std::move(item));
    }
    return std::make_shared<GhostMovementList>(*best->value.AsSingle(), std::move(samples));
}
