// Object model of an MS-NRBF (.NET Remoting Binary Format) object graph: what NrbfReader builds
// from bytes and NrbfWriter turns back into bytes. Objects live in a table; values point at them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// Immutable text shared by every copy: a name or string read once from a stream is held once,
// however many records refer to it.
class NrbfString {
public:
    NrbfString() = default;
    NrbfString(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    NrbfString(const char* text) : NrbfString(std::string(text)) {}
    NrbfString(std::string_view text) : NrbfString(std::string(text)) {}

    const std::string& str() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }

    friend bool operator==(const NrbfString& a, const NrbfString& b) {
        return a.text_ == b.text_ || a.str() == b.str();
    }
    friend bool operator==(const NrbfString& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const NrbfString& a, const char* b) { return a.str() == b; }

private:
    static const std::string& Empty();
    std::shared_ptr<const std::string> text_;
};

// Primitive type codes as they appear in the stream.
enum class NrbfPrimitiveType : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
    Null = 17, String = 18,
};

// How a member or an array element is declared in the stream.
enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4,
    ObjectArray = 5, StringArray = 6, PrimitiveArray = 7,
};

// True for the codes a raw primitive value may have (not Null, String or the unused 4).
bool IsNrbfValuePrimitive(NrbfPrimitiveType type);

// Declared type of a class member or of the elements of an array.
struct NrbfType {
    NrbfBinaryType kind = NrbfBinaryType::Object;
    NrbfPrimitiveType primitive = NrbfPrimitiveType::Null;  // Primitive and PrimitiveArray only
    NrbfString className;                                   // SystemClass and Class only
    NrbfString library;                                     // Class only: the library's name

    static NrbfType Primitive(NrbfPrimitiveType p) { return {NrbfBinaryType::Primitive, p, {}, {}}; }
    static NrbfType String() { return {NrbfBinaryType::String, NrbfPrimitiveType::Null, {}, {}}; }
    static NrbfType Object() { return {NrbfBinaryType::Object, NrbfPrimitiveType::Null, {}, {}}; }
    static NrbfType SystemClass(NrbfString name) {
        return {NrbfBinaryType::SystemClass, NrbfPrimitiveType::Null, std::move(name), {}};
    }
    static NrbfType Class(NrbfString name, NrbfString library) {
        return {NrbfBinaryType::Class, NrbfPrimitiveType::Null, std::move(name), std::move(library)};
    }
    static NrbfType ObjectArray() { return {NrbfBinaryType::ObjectArray, NrbfPrimitiveType::Null, {}, {}}; }
    static NrbfType StringArray() { return {NrbfBinaryType::StringArray, NrbfPrimitiveType::Null, {}, {}}; }
    static NrbfType PrimitiveArray(NrbfPrimitiveType p) {
        return {NrbfBinaryType::PrimitiveArray, p, {}, {}};
    }
    bool operator==(const NrbfType&) const = default;
};

// A primitive value or a string. Char and Decimal keep their text form (UTF-8), TimeSpan its
// ticks and DateTime its raw 64 bits, so that every value writes back as it was read.
struct NrbfPrimitive {
    using Storage = std::variant<bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t,
                                 std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float,
                                 double, NrbfString>;
    NrbfPrimitiveType type = NrbfPrimitiveType::Int32;
    Storage value = std::int32_t{0};

    static NrbfPrimitive Boolean(bool v) { return {NrbfPrimitiveType::Boolean, v}; }
    static NrbfPrimitive Byte(std::uint8_t v) { return {NrbfPrimitiveType::Byte, v}; }
    static NrbfPrimitive SByte(std::int8_t v) { return {NrbfPrimitiveType::SByte, v}; }
    static NrbfPrimitive Char(NrbfString utf8) { return {NrbfPrimitiveType::Char, std::move(utf8)}; }
    static NrbfPrimitive Decimal(NrbfString text) { return {NrbfPrimitiveType::Decimal, std::move(text)}; }
    static NrbfPrimitive Int16(std::int16_t v) { return {NrbfPrimitiveType::Int16, v}; }
    static NrbfPrimitive UInt16(std::uint16_t v) { return {NrbfPrimitiveType::UInt16, v}; }
    static NrbfPrimitive Int32(std::int32_t v) { return {NrbfPrimitiveType::Int32, v}; }
    static NrbfPrimitive UInt32(std::uint32_t v) { return {NrbfPrimitiveType::UInt32, v}; }
    static NrbfPrimitive Int64(std::int64_t v) { return {NrbfPrimitiveType::Int64, v}; }
    static NrbfPrimitive UInt64(std::uint64_t v) { return {NrbfPrimitiveType::UInt64, v}; }
    static NrbfPrimitive Single(float v) { return {NrbfPrimitiveType::Single, v}; }
    static NrbfPrimitive Double(double v) { return {NrbfPrimitiveType::Double, v}; }
    static NrbfPrimitive TimeSpan(std::int64_t ticks) { return {NrbfPrimitiveType::TimeSpan, ticks}; }
    static NrbfPrimitive DateTime(std::uint64_t raw) { return {NrbfPrimitiveType::DateTime, raw}; }
    static NrbfPrimitive String(NrbfString v) { return {NrbfPrimitiveType::String, std::move(v)}; }

    template <class T> const T* Get() const { return std::get_if<T>(&value); }
    // True when the stored alternative is the one its type code calls for.
    bool IsConsistent() const;
    bool operator==(const NrbfPrimitive&) const = default;
};

struct NrbfNull {
    bool operator==(const NrbfNull&) const = default;
};

// Index of an object in NrbfGraph::objects.
struct NrbfRef {
    std::uint32_t index = 0;
    bool operator==(const NrbfRef&) const = default;
};

// A member value or array element: null, a primitive (or string), or a reference to an object.
class NrbfValue {
public:
    NrbfValue() = default;
    NrbfValue(NrbfPrimitive p) : value(std::move(p)) {}
    NrbfValue(NrbfRef r) : value(r) {}

    static NrbfValue Null() { return {}; }
    static NrbfValue Int32(std::int32_t v) { return NrbfPrimitive::Int32(v); }
    static NrbfValue Single(float v) { return NrbfPrimitive::Single(v); }
    static NrbfValue Boolean(bool v) { return NrbfPrimitive::Boolean(v); }
    static NrbfValue String(NrbfString v) { return NrbfPrimitive::String(std::move(v)); }

    bool IsNull() const { return std::holds_alternative<NrbfNull>(value); }
    const NrbfPrimitive* Primitive() const { return std::get_if<NrbfPrimitive>(&value); }
    std::optional<NrbfRef> Ref() const;

    // The value when it is a primitive of exactly that type, else nothing.
    std::optional<std::int32_t> AsInt32() const;
    std::optional<float> AsSingle() const;
    std::optional<bool> AsBoolean() const;
    const std::string* AsString() const;

    bool operator==(const NrbfValue&) const = default;

private:
    std::variant<NrbfNull, NrbfPrimitive, NrbfRef> value;
};

// One member as a graph is built: its name, declared type and value.
struct NrbfMember {
    NrbfString name;
    NrbfType type;
    NrbfValue value;
    bool operator==(const NrbfMember&) const = default;
};

// What every instance of a class shares: its name, its library and its members' names and
// declared types, in declaration order.
struct NrbfClassLayout {
    NrbfString name;
    NrbfString library;  // empty: a class of the platform's core library (a "system class")
    std::vector<NrbfString> memberNames;
    std::vector<NrbfType> memberTypes;
    bool operator==(const NrbfClassLayout&) const = default;
};

// An instance of a class: a shared layout and one value per member.
struct NrbfClass {
    std::shared_ptr<const NrbfClassLayout> layout;
    bool valueType = false;  // a struct: written inline where it is used, never by reference
    std::vector<NrbfValue> values;

    NrbfClass() = default;
    NrbfClass(std::shared_ptr<const NrbfClassLayout> layout, bool valueType, std::vector<NrbfValue> values)
        : layout(std::move(layout)), valueType(valueType), values(std::move(values)) {}
    // A class with a layout of its own, made from the members.
    NrbfClass(NrbfString name, NrbfString library, bool valueType, std::vector<NrbfMember> members);

    const NrbfString& name() const;
    const NrbfString& library() const;
    std::size_t MemberCount() const { return values.size(); }
    const NrbfString& MemberName(std::size_t i) const;
    const NrbfType& MemberType(std::size_t i) const;
    // The value of the member of that name, or null when the class has none.
    const NrbfValue* Member(std::string_view memberName) const;
    // Adds a member to a class built by hand (its layout becomes its own).
    void AddMember(NrbfMember member);

    bool operator==(const NrbfClass& o) const;
};

enum class NrbfArrayKind : std::uint8_t {
    Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4, RectangularOffset = 5,
};

// Which of the stream's array records carries the array.
enum class NrbfArrayRecord : std::uint8_t { BinaryArray, SinglePrimitive, SingleObject, SingleString };

// An array of any rank; elements are stored row by row (the last index varies fastest).
struct NrbfArray {
    NrbfArrayRecord record = NrbfArrayRecord::BinaryArray;
    NrbfArrayKind kind = NrbfArrayKind::Single;
    std::vector<std::int32_t> lengths;      // one per dimension
    std::vector<std::int32_t> lowerBounds;  // offset kinds only, one per dimension
    NrbfType elementType;
    // The elements in order; any after the last one stored are null, so an array of nulls
    // costs nothing however long it is. Primitive arrays store every element.
    std::vector<NrbfValue> elements;

    // The number of elements: the product of the lengths (0 when a length is negative).
    std::size_t Length() const;
    // Element i (row by row); null past the stored ones.
    const NrbfValue& At(std::size_t i) const;

    // Arrays that differ only in how many trailing nulls they store are equal.
    bool operator==(const NrbfArray& o) const;
};

using NrbfObject = std::variant<NrbfClass, NrbfArray>;

// A whole object graph: the object table and the root value.
struct NrbfGraph {
    std::vector<NrbfObject> objects;
    NrbfValue root;

    NrbfRef Add(NrbfObject object);
    // The object a value refers to, if it refers to one of that kind.
    const NrbfClass* ClassOf(const NrbfValue& v) const;
    const NrbfArray* ArrayOf(const NrbfValue& v) const;
    NrbfClass* ClassOf(const NrbfValue& v);
    NrbfArray* ArrayOf(const NrbfValue& v);

    bool operator==(const NrbfGraph&) const = default;
};

}  // namespace engine
