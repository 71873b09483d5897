#pragma once
// The vocabulary of the MS-NRBF object-graph format: record kinds, member and primitive types, and the
// type descriptions (class metadata, array shapes) that objects of a graph point to.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::serial {

// Record kinds with their numbers in the stream.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a member or array element is declared.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Primitive kinds with their numbers in the stream (4, 17 and 18 are not valid for values).
enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// Shapes of a BinaryArray record.
enum class ArrayKind : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// True for the primitive numbers a value may carry.
bool IsValuePrimitive(std::uint8_t code);
// Size in bytes of a fixed-size primitive; 0 for Char and Decimal, whose size varies.
int PrimitiveSize(PrimitiveType type);
// The primitive's name as the runtime spells it ("Int32"), for messages and tools.
std::string_view PrimitiveName(PrimitiveType type);

// Declared type of a member or of array elements.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // for Primitive and PrimitiveArray
    std::string className;                          // for SystemClass and Class
    std::string library;                            // for Class: the library's name

    static MemberType Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(library)};
    }
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::None, {}, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::None, {}, {}}; }
    static MemberType PrimitiveArray(PrimitiveType type) {
        return {BinaryType::PrimitiveArray, type, {}, {}};
    }

    bool operator==(const MemberType&) const = default;
};

// Metadata of one class: its name, library and members. Objects of a graph point to one of these; it
// must outlive them.
struct ClassType {
    std::string name;
    std::string library;  // empty for a system class (one of the runtime's own)
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // one per member; empty when hasMemberTypes is false
    bool hasMemberTypes = true;           // false for the untyped ClassWithMembers records
    bool valueType = false;  // a value type: written inline where a member is declared as a class

    // Index of the member called name, or -1.
    int MemberIndex(std::string_view memberName) const;
};

// Shape of an array object: its kind, rank and element type.
struct ArrayType {
    ArrayKind kind = ArrayKind::Single;
    int rank = 1;
    MemberType element;
};

}  // namespace engine::serial
