/*
 * Implements the parts of the object model that need more than a one-line body. Typed reads go
 * from a value to its primitive and give nothing when the type does not match, with no conversion.
 * Class instances pair a shared, constant layout with their own values by position, so the two
 * lists must stay in step. Arrays may leave trailing nulls unstored, and lookups and comparisons
 * fill them in. References are indices into the graph's object table, which the graph resolves and
 * checks for range and kind.
 */
#include "engine/storage/NrbfValue.h"

#include <algorithm>

namespace engine {

// Tests the number itself, so a byte cast to the enum without matching an enumerator, such as 0 or
// 200, is refused too.
bool IsNrbfValuePrimitive(NrbfPrimitiveType type) {
    const auto code = static_cast<std::uint8_t>(type);
    return code >= 1 && code <= 16 && code != 4;
}

// The tag and the stored alternative are separate public fields and can disagree. Several tags
// share one alternative (TimeSpan is held like Int64, Char like String), so the alternative alone
// cannot identify the type.
bool NrbfPrimitive::IsConsistent() const {
    switch (type) {
        case NrbfPrimitiveType::Boolean: return Get<bool>() != nullptr;
        case NrbfPrimitiveType::Byte: return Get<std::uint8_t>() != nullptr;
        case NrbfPrimitiveType::SByte: return Get<std::int8_t>() != nullptr;
        case NrbfPrimitiveType::Int16: return Get<std::int16_t>() != nullptr;
        case NrbfPrimitiveType::UInt16: return Get<std::uint16_t>() != nullptr;
        case NrbfPrimitiveType::Int32: return Get<std::int32_t>() != nullptr;
        case NrbfPrimitiveType::UInt32: return Get<std::uint32_t>() != nullptr;
        case NrbfPrimitiveType::Int64:
        case NrbfPrimitiveType::TimeSpan: return Get<std::int64_t>() != nullptr;
        case NrbfPrimitiveType::UInt64:
        case NrbfPrimitiveType::DateTime: return Get<std::uint64_t>() != nullptr;
        case NrbfPrimitiveType::Single: return Get<float>() != nullptr;
        case NrbfPrimitiveType::Double: return Get<double>() != nullptr;
        case NrbfPrimitiveType::Char:
        case NrbfPrimitiveType::Decimal:
        case NrbfPrimitiveType::String: return Get<NrbfString>() != nullptr;
        case NrbfPrimitiveType::Null: return false;
    }
    // Reached only when the type holds a number that is not an enumerator.
    return false;
}

std::optional<NrbfRef> NrbfValue::Ref() const {
    if (const auto* r = std::get_if<NrbfRef>(&value)) return *r;
    return std::nullopt;
}

namespace {
// The tag is checked first because types can share storage; the second check covers a tag that
// disagrees with its storage. An Int16 holding 5 therefore gives nothing through AsInt32.
template <class T>
std::optional<T> PrimitiveAs(const NrbfPrimitive* p, NrbfPrimitiveType type) {
    if (!p || p->type != type) return std::nullopt;
    if (const T* v = p->Get<T>()) return *v;
    return std::nullopt;
}
}  // namespace

std::optional<std::int32_t> NrbfValue::AsInt32() const {
    return PrimitiveAs<std::int32_t>(Primitive(), NrbfPrimitiveType::Int32);
}
std::optional<float> NrbfValue::AsSingle() const {
    return PrimitiveAs<float>(Primitive(), NrbfPrimitiveType::Single);
}
std::optional<bool> NrbfValue::AsBoolean() const {
    return PrimitiveAs<bool>(Primitive(), NrbfPrimitiveType::Boolean);
}
// Char and Decimal also hold text but give null here. The pointer refers to the shared text, so it
// lasts only while some copy of that string is alive.
const std::string* NrbfValue::AsString() const {
    const NrbfPrimitive* p = Primitive();
    if (!p || p->type != NrbfPrimitiveType::String) return nullptr;
    const NrbfString* text = p->Get<NrbfString>();
    return text ? &text->str() : nullptr;
}

const std::string& NrbfString::Empty() {
    static const std::string empty;
    return empty;
}

namespace {
// Stands in for the null layout of a default-constructed class; being static, it lets accessors
// return references into it.
const NrbfClassLayout& EmptyLayout() {
    static const NrbfClassLayout empty;
    return empty;
}
}  // namespace

NrbfClass::NrbfClass(NrbfString name, NrbfString library, bool valueType, std::vector<NrbfMember> members)
    : valueType(valueType) {
    auto own = std::make_shared<NrbfClassLayout>();
    own->name = std::move(name);
    own->library = std::move(library);
    own->memberNames.reserve(members.size());
    own->memberTypes.reserve(members.size());
    values.reserve(members.size());
    for (auto& m : members) {
        own->memberNames.push_back(std::move(m.name));
        own->memberTypes.push_back(std::move(m.type));
        values.push_back(std::move(m.value));
    }
    // From here the layout is const and may be shared, so later changes must go through a copy.
    layout = std::move(own);
}

const NrbfString& NrbfClass::name() const { return (layout ? *layout : EmptyLayout()).name; }
const NrbfString& NrbfClass::library() const { return (layout ? *layout : EmptyLayout()).library; }

const NrbfString& NrbfClass::MemberName(std::size_t i) const {
    static const NrbfString none;
    return layout && i < layout->memberNames.size() ? layout->memberNames[i] : none;
}

const NrbfType& NrbfClass::MemberType(std::size_t i) const {
    static const NrbfType none;
    return layout && i < layout->memberTypes.size() ? layout->memberTypes[i] : none;
}

// A linear, case-sensitive search in which the first of any duplicate names wins. The pointer
// leads into values, so adding a member can invalidate it.
const NrbfValue* NrbfClass::Member(std::string_view memberName) const {
    if (!layout) return nullptr;
    const std::size_t n = std::min(values.size(), layout->memberNames.size());
    for (std::size_t i = 0; i < n; ++i)
        if (layout->memberNames[i].str() == memberName) return &values[i];
    return nullptr;
}

void NrbfClass::AddMember(NrbfMember member) {
    // Copies the layout before extending it, because other instances may share it: if two share
    // {a} and one adds b, the other still sees {a}.
    auto own = std::make_shared<NrbfClassLayout>(layout ? *layout : NrbfClassLayout{});
    own->memberNames.push_back(std::move(member.name));
    own->memberTypes.push_back(std::move(member.type));
    layout = std::move(own);
    values.push_back(std::move(member.value));
}

// Instances sharing a layout skip the name and type comparison. A null layout equals an empty one.
// References compare by index, not by the objects they point to.
bool NrbfClass::operator==(const NrbfClass& o) const {
    const NrbfClassLayout& a = layout ? *layout : EmptyLayout();
    const NrbfClassLayout& b = o.layout ? *o.layout : EmptyLayout();
    return valueType == o.valueType && values == o.values && (layout == o.layout || a == b);
}

std::size_t NrbfArray::Length() const {
    std::size_t n = 1;
    for (const auto l : lengths) {
        // Must come before the cast, which would turn -1 into a huge unsigned count.
        if (l < 0) return 0;
        n *= std::size_t(l);
    }
    // The product starts at 1, so {2, 3} gives 6, but no dimensions at all would give 1 without
    // this check.
    return lengths.empty() ? 0 : n;
}

const NrbfValue& NrbfArray::At(std::size_t i) const {
    static const NrbfValue null;
    return i < elements.size() ? elements[i] : null;
}

bool NrbfArray::operator==(const NrbfArray& o) const {
    if (record != o.record || kind != o.kind || lengths != o.lengths || lowerBounds != o.lowerBounds ||
        elementType != o.elementType)
        return false;
    // Runs to the longer stored list: {5} against {5, null} compares two elements, and At supplies
    // the missing null.
    const std::size_t n = std::max(elements.size(), o.elements.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!(At(i) == o.At(i))) return false;
    return true;
}

// Growing the table can move its objects, so pointers from ClassOf or ArrayOf may dangle
// afterwards; NrbfRef indices stay good.
NrbfRef NrbfGraph::Add(NrbfObject object) {
    objects.push_back(std::move(object));
    return NrbfRef{static_cast<std::uint32_t>(objects.size() - 1)};
}

const NrbfClass* NrbfGraph::ClassOf(const NrbfValue& v) const {
    const auto r = v.Ref();
    if (!r || r->index >= objects.size()) return nullptr;
    return std::get_if<NrbfClass>(&objects[r->index]);
}
const NrbfArray* NrbfGraph::ArrayOf(const NrbfValue& v) const {
    const auto r = v.Ref();
    if (!r || r->index >= objects.size()) return nullptr;
    return std::get_if<NrbfArray>(&objects[r->index]);
}
NrbfClass* NrbfGraph::ClassOf(const NrbfValue& v) {
    // The cast to const selects the other overload; without it this would call itself forever.
    // Removing const from the result is sound because this graph is not const.
    return const_cast<NrbfClass*>(static_cast<const NrbfGraph*>(this)->ClassOf(v));
}
NrbfArray* NrbfGraph::ArrayOf(const NrbfValue& v) {
    return const_cast<NrbfArray*>(static_cast<const NrbfGraph*>(this)->ArrayOf(v));
}

}  // namespace engine
