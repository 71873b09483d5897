#pragma once
// An object graph as the MS-NRBF format carries it: class instances, arrays and strings holding null,
// primitive and object values. The reader produces one; the writer serialises one.

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/serial/NrbfTypes.h"

namespace engine::serial {

class Object;

// What a value holds.
enum class ValueKind : std::uint8_t { Null, Primitive, Object };

// One member or array element. Inside arrays a Null value may stand for a run of consecutive nulls.
struct Value {
    ValueKind kind = ValueKind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    std::int32_t nullCount = 1;  // Null: number of consecutive null elements it stands for
    std::uint64_t bits = 0;      // Primitive: integers sign-extended, floats bit-copied, Char as its code
    const std::string* decimal = nullptr;  // Primitive Decimal: its text, owned by the graph
    Object* object = nullptr;              // Object: the target

    // A null, or inside an array a run of count nulls.
    static Value Null(std::int32_t count = 1) {
        Value v;
        v.nullCount = count;
        return v;
    }
    // Primitives of each type.
    static Value Boolean(bool b) { return Make(PrimitiveType::Boolean, b ? 1 : 0); }
    static Value Byte(std::uint8_t b) { return Make(PrimitiveType::Byte, b); }
    static Value SByte(std::int8_t b) {
        return Make(PrimitiveType::SByte, static_cast<std::uint64_t>(std::int64_t{b}));
    }
    static Value Char(char16_t c) { return Make(PrimitiveType::Char, c); }
    static Value Int16(std::int16_t i) {
        return Make(PrimitiveType::Int16, static_cast<std::uint64_t>(std::int64_t{i}));
    }
    static Value UInt16(std::uint16_t i) { return Make(PrimitiveType::UInt16, i); }
    static Value Int32(std::int32_t i) {
        return Make(PrimitiveType::Int32, static_cast<std::uint64_t>(std::int64_t{i}));
    }
    static Value UInt32(std::uint32_t i) { return Make(PrimitiveType::UInt32, i); }
    static Value Int64(std::int64_t i) { return Make(PrimitiveType::Int64, static_cast<std::uint64_t>(i)); }
    static Value UInt64(std::uint64_t i) { return Make(PrimitiveType::UInt64, i); }
    static Value Single(float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        return Make(PrimitiveType::Single, b);
    }
    static Value Double(double d) {
        std::uint64_t b;
        std::memcpy(&b, &d, 8);
        return Make(PrimitiveType::Double, b);
    }
    // A duration in 100-nanosecond ticks.
    static Value TimeSpan(std::int64_t ticks) {
        return Make(PrimitiveType::TimeSpan, static_cast<std::uint64_t>(ticks));
    }
    // A date as the runtime stores it: ticks in the low 62 bits, the kind in the top two.
    static Value DateTime(std::uint64_t raw) { return Make(PrimitiveType::DateTime, raw); }
    // A primitive of the given type from its raw bits (see bits).
    static Value Make(PrimitiveType type, std::uint64_t raw) {
        Value v;
        v.kind = ValueKind::Primitive;
        v.primitive = type;
        v.bits = raw;
        return v;
    }
    // A reference to (or, for value types, an inline copy of) an object of the same graph.
    static Value Ref(Object& target) {
        Value v;
        v.kind = ValueKind::Object;
        v.object = &target;
        return v;
    }

    // Kind tests and typed reads (the reads assume the caller checked the primitive type).
    bool IsNull() const { return kind == ValueKind::Null; }
    bool Is(PrimitiveType type) const { return kind == ValueKind::Primitive && primitive == type; }
    bool AsBoolean() const { return bits != 0; }
    std::int32_t AsInt32() const { return static_cast<std::int32_t>(bits); }
    std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits); }
    float AsSingle() const {
        const auto b = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    }
    double AsDouble() const {
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
};

// What an object is.
enum class ObjectKind : std::uint8_t { Class, Array, String };

// One object of a graph: a class instance, an array or a string.
class Object {
public:
    ObjectKind kind = ObjectKind::Class;
    std::int32_t id = 0;              // its id in the stream it was read from; the writer assigns its own
    const ClassType* type = nullptr;  // Class: its metadata
    const ArrayType* arrayType = nullptr;   // Array: its shape
    std::vector<Value> items;               // Class: one per member; Array: the elements in order
    std::vector<std::int32_t> lengths;      // Array: one per dimension
    std::vector<std::int32_t> lowerBounds;  // Array: one per dimension for the offset kinds, else empty
    std::string text;                       // String: its text (UTF-8)

    // The member called name of a class instance, or null when it has none.
    const Value* Member(std::string_view name) const;
    Value* Member(std::string_view name);
    // Number of elements of an array (the product of its lengths).
    std::int64_t ElementCount() const;
};

// Owner of the objects, types and decimal texts of one graph. Not copyable; moving keeps every address.
class Graph {
public:
    Graph() = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    Graph(Graph&&) noexcept = default;
    Graph& operator=(Graph&&) noexcept = default;

    // A new class instance of type with every member null; type must outlive the graph.
    Object& NewClass(const ClassType& type);
    // A new string object.
    Object& NewString(std::string text);
    // A new array without elements: the caller appends ElementCount() values to items (a run of nulls
    // counting its length). type must outlive the graph.
    Object& NewArray(const ArrayType& type, std::vector<std::int32_t> lengths,
                     std::vector<std::int32_t> lowerBounds = {});
    // Keeps a copy of type for the graph's lifetime.
    ClassType& OwnType(ClassType type);
    ArrayType& OwnArrayType(ArrayType type);
    // A Decimal primitive with the given text (kept by the graph).
    Value Decimal(std::string text);

    Object* Root() const { return _root; }
    void SetRoot(Object& root) { _root = &root; }
    // Records that object had id in the stream read; false when another object has it.
    bool RegisterId(std::int32_t id, Object& object);
    // The object that had id in the stream read, or null.
    Object* FindById(std::int32_t id) const;
    std::size_t ObjectCount() const { return _objects.size(); }
    // Drops every object, type and text.
    void Clear();

private:
    std::deque<Object> _objects;
    std::deque<ClassType> _types;
    std::deque<ArrayType> _arrayTypes;
    std::deque<std::string> _decimals;
    std::unordered_map<std::int32_t, Object*> _byId;
    Object* _root = nullptr;
};

}  // namespace engine::serial
