#include "engine/storage/NrbfValue.h"

namespace engine {

bool IsNrbfValuePrimitive(NrbfPrimitiveType type) {
    const auto code = static_cast<std::uint8_t>(type);
    return code >= 1 && code <= 16 && code != 4;
}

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
        case NrbfPrimitiveType::String: return Get<std::string>() != nullptr;
        case NrbfPrimitiveType::Null: return false;
    }
    return false;
}

std::optional<NrbfRef> NrbfValue::Ref() const {
    if (const auto* r = std::get_if<NrbfRef>(&value)) return *r;
    return std::nullopt;
}

namespace {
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
const std::string* NrbfValue::AsString() const {
    const NrbfPrimitive* p = Primitive();
    if (!p || p->type != NrbfPrimitiveType::String) return nullptr;
    return p->Get<std::string>();
}

const NrbfMember* NrbfClass::Member(std::string_view memberName) const {
    for (const auto& m : members)
        if (m.name == memberName) return &m;
    return nullptr;
}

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
    return const_cast<NrbfClass*>(static_cast<const NrbfGraph*>(this)->ClassOf(v));
}
NrbfArray* NrbfGraph::ArrayOf(const NrbfValue& v) {
    return const_cast<NrbfArray*>(static_cast<const NrbfGraph*>(this)->ArrayOf(v));
}

}  // namespace engine
