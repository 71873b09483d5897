/*
 * Turns a graph of Objects into an NRBF byte stream, numbering objects in the order the formatter
 * would. Write resets the per-graph state, emits the header and then drains a queue: writing one
 * object appends the objects it is first to refer to. Strings and value types in class-declared
 * places are written inline, everything else as a reference to a queued object. Ids, libraries and
 * inline values draw on one counter, so the order of lookups decides the bytes and must not be
 * rearranged. Bad input throws a SerialError, leaving the output partly filled.
 */
#include "engine/serial/NrbfWriter.h"

#include <algorithm>
#include <string>

#include "engine/serial/SerialError.h"

namespace engine::serial {

namespace {

// Stands for the formatter's fresh library-name object, which can never be the previous object looked up.
const char kLibraryToken = 0;

[[noreturn]] void Fail(const std::string& what) {
    throw SerialError("cannot serialise: " + what);
}

// Decides whether a class may borrow the metadata of an earlier one with the same name. A
// ClassWithId record carries only values, so names, types and their order must match for those
// values to be decoded.
bool Compatible(const ClassType& a, const ClassType& b) {
    return a.hasMemberTypes == b.hasMemberTypes && a.memberNames == b.memberNames &&
           a.memberTypes == b.memberTypes;
}

// Treats members without declared types as Object, which makes each primitive value carry its own
// type code. The static keeps the returned reference valid.
const MemberType& UntypedMember() {
    static const MemberType t = MemberType::Object();
    return t;
}

// The library of the runtime type of an object (empty for the runtime's own types).
std::string_view LibraryOf(const Object& o) {
    if (o.kind == ObjectKind::Class) return o.type->library;
    if (o.kind == ObjectKind::Array && o.arrayType->element.binary == BinaryType::Class)
        return o.arrayType->element.library;
    return {};
}

bool IsClassDeclared(const MemberType& t) {
    return t.binary == BinaryType::Class || t.binary == BinaryType::SystemClass;
}

}  // namespace

std::vector<std::uint8_t> NrbfWriter::Write(const Object& root) {
    std::vector<std::uint8_t> out;
    Write(root, out);
    return out;
}

namespace {

// Start slot for a pointer; mask must be a power of two minus one. The shift drops low bits that
// alignment tends to leave zero, and multiplying by an odd number keeps neighbouring values apart
// under the mask. Collisions are harmless because callers compare the whole pointer.
std::size_t SlotOf(const void* key, std::size_t mask) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull) &
           mask;
}

}  // namespace

// Open addressing with linear probing, where a null key marks a free slot, so key must not be
// null. Returns the stored id and false for a known key, or stores candidate and returns true.
std::pair<std::int32_t, bool> NrbfWriter::IdTable::FindOrInsert(const void* key, std::int32_t candidate) {
    // Stays at most half full, so probing always meets a free slot: with 64 slots the 33rd entry
    // gives 66 > 64 and grows first. It must precede the mask, which depends on the size.
    if ((_count + 1) * 2 > _slots.size()) Grow();
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        auto& slot = _slots[i];
        if (slot.first == key) return {slot.second, false};
        if (!slot.first) {
            slot = {key, candidate};
            ++_count;
            return {candidate, true};
        }
    }
}

// Reads an id without using one up. Write calls it for queued objects, which IdOf has already
// entered.
std::int32_t NrbfWriter::IdTable::At(const void* key) const {
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        if (_slots[i].first == key) return _slots[i].second;
        if (!_slots[i].first) Fail("object without an id");
    }
}

void NrbfWriter::IdTable::Grow() {
    // Sizes run 64, 128, 256 and so on, keeping the power of two that the mask needs. After the
    // swap old holds the former slots, and each key is inserted afresh because its place depends
    // on the mask.
    std::vector<std::pair<const void*, std::int32_t>> old(std::max<std::size_t>(64, _slots.size() * 2));
    old.swap(_slots);
    _count = 0;
    for (const auto& [key, id] : old)
        if (key) FindOrInsert(key, id);
}

void NrbfWriter::IdTable::Clear() {
    // A table grown far beyond the last graph is given back rather than wiped slot by slot forever.
    if (_slots.size() > 4096 && _count * 8 < _slots.size()) _slots.clear();
    // Does nothing if the slots were just dropped; the next insertion then starts again at 64. For
    // example, 8192 slots holding 1000 ids are dropped (8000 < 8192), but with 1024 ids they are
    // wiped and kept.
    std::fill(_slots.begin(), _slots.end(), std::pair<const void*, std::int32_t>{nullptr, 0});
    _count = 0;
}

void NrbfWriter::Write(const Object& root, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(_lastSize);
    _out = &out;
    _currentId = 1;
    // A pointer left from an earlier graph could equal the address of a new object and hand it a
    // stale id.
    _previous = nullptr;
    _previousId = 0;
    _ids.Clear();
    _libraries.clear();
    _metadataByName.clear();
    _metadataByType.clear();
    _queue.clear();
    _inlineDepth = 0;

    // The root is looked up before anything else, so its id is 1.
    const std::int32_t rootId = IdOf(&root).id;
    Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    Int32(rootId);
    // After the root id come the header id (-1) and the format version, major 1 and minor 0.
    Int32(-1);
    Int32(1);
    Int32(0);
    _queue.push_back(&root);
    // Indexes rather than iterators, because WriteObject appends to the queue while it is being
    // walked. An object enters once, when its id is new, so cycles end.
    for (std::size_t head = 0; head < _queue.size(); ++head) {
        const Object* o = _queue[head];
        WriteObject(*o, _ids.At(o));
    }
    Byte(static_cast<std::uint8_t>(RecordType::MessageEnd));
    _lastSize = out.size();
    _out = nullptr;
}

// The formatter skips the lookup for the object it looked up last; every other lookup uses up one id,
// whether or not the object already has one.
NrbfWriter::Lookup NrbfWriter::IdOf(const void* object) {
    if (object == _previous) return {_previousId, false};
    // The candidate is spent even when the object is known: looking up A, B, A, C yields 1, 2, 1,
    // 4.
    const std::int32_t candidate = _currentId++;
    const auto [id, inserted] = _ids.FindOrInsert(object, candidate);
    _previous = object;
    _previousId = id;
    return {id, inserted};
}

// Inline values take negative ids from the shared counter: at 5 this returns -5 and the next id is
// 6. They are not entered in the table, so an object held in two such places is written out twice.
std::int32_t NrbfWriter::NextValueId() {
    return -(_currentId++);
}

// Writes a library record on first use. It must run before the first byte of the record that
// quotes the library's id, since LibraryId only looks up.
void NrbfWriter::EnsureLibrary(std::string_view name) {
    if (name.empty()) return;
    for (const auto& [n, id] : _libraries)
        if (n == name) return;
    // The formatter looks up a fresh name object for every new library: it uses up an id and becomes the
    // previous object.
    const std::int32_t id = _currentId++;
    _previous = &kLibraryToken;
    _previousId = id;
    _libraries.emplace_back(name, id);
    Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    Int32(id);
    String(name);
}

std::int32_t NrbfWriter::LibraryId(std::string_view name) const {
    for (const auto& [n, id] : _libraries)
        if (n == name) return id;
    Fail("library not registered");
}

// Only a root string reaches the String case; other strings are written in place by
// WriteObjectValue.
void NrbfWriter::WriteObject(const Object& o, std::int32_t id) {
    switch (o.kind) {
        case ObjectKind::String:
            Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
            Int32(id);
            String(o.text);
            break;
        case ObjectKind::Array:
            WriteArray(o, id);
            break;
        case ObjectKind::Class:
            WriteClass(o, id);
            break;
    }
}

// Bounds growth that the depth limit alone does not: a value type shared by several members is
// copied for each, and nesting multiplies the copies.
void NrbfWriter::CheckSize() const {
    if (_out->size() > _maxBytes) Fail("output larger than " + std::to_string(_maxBytes) + " bytes");
}

// Serves queued objects (positive id) and inline value types (negative id). All checks on the
// class's shape come before its first byte.
void NrbfWriter::WriteClass(const Object& o, std::int32_t id) {
    CheckSize();
    if (!o.type) Fail("class object without a type");
    const ClassType& t = *o.type;
    const std::size_t count = t.memberNames.size();
    if (o.items.size() != count) Fail(t.name + ": member count does not match its metadata");
    if (t.hasMemberTypes && t.memberTypes.size() != count)
        Fail(t.name + ": member types do not match its names");
    auto declaredAt = [&](std::size_t i) -> const MemberType& {
        return t.hasMemberTypes ? t.memberTypes[i] : UntypedMember();
    };

    // Libraries first: the class's own, then those of its members' runtime (or declared) types.
    EnsureLibrary(t.library);
    // The runtime type's library goes before the declared one; each new library takes an id, so
    // swapping them would change the numbering.
    for (std::size_t i = 0; i < count; ++i) {
        const MemberType& declared = declaredAt(i);
        if (declared.binary == BinaryType::Primitive || declared.binary == BinaryType::String) continue;
        const Value& v = o.items[i];
        if (v.kind == ValueKind::Object && v.object) EnsureLibrary(LibraryOf(*v.object));
        if (declared.binary == BinaryType::Class) EnsureLibrary(declared.library);
    }

    // 0 means that full metadata must be written; it is free for this because ids start at 1 and
    // inline ids are negative.
    std::int32_t reuse = 0;
    if (const auto it = _metadataByType.find(&t); it != _metadataByType.end()) {
        reuse = it->second;
    } else if (const auto named = _metadataByName.find(t.name); named == _metadataByName.end()) {
        // Registered before the members are written, so a nested value of the same class can
        // already refer to this record.
        _metadataByName.emplace(t.name, Metadata{&t, id});
        _metadataByType.emplace(&t, id);
    } else {
        // The first class to use a name keeps it. A later compatible one refers to that record; an
        // incompatible one stores 0 and repeats its full metadata for every object.
        reuse = Compatible(*named->second.type, t) ? named->second.id : 0;
        _metadataByType.emplace(&t, reuse);
    }

    if (reuse != 0) {
        Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
        Int32(id);
        Int32(reuse);
    } else {
        const bool system = t.library.empty();
        RecordType record;
        if (t.hasMemberTypes)
            record =
                system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes;
        else
            record = system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers;
        Byte(static_cast<std::uint8_t>(record));
        Int32(id);
        String(t.name);
        Int32(static_cast<std::int32_t>(count));
        for (const auto& name : t.memberNames) String(name);
        if (t.hasMemberTypes) {
            // All type codes come first, then the extra details: an Int32 and a String member give
            // 0, 1 and then just 8, the Int32 code.
            for (const auto& m : t.memberTypes) Byte(static_cast<std::uint8_t>(m.binary));
            for (const auto& m : t.memberTypes) WriteTypeInfo(m);
        }
        if (!system) Int32(LibraryId(t.library));
    }
    for (std::size_t i = 0; i < count; ++i) WriteValue(declaredAt(i), o.items[i]);
}

void NrbfWriter::WriteArray(const Object& o, std::int32_t id) {
    CheckSize();
    if (!o.arrayType) Fail("array object without a shape");
    const ArrayType& shape = *o.arrayType;
    const MemberType& element = shape.element;
    const bool offset = shape.kind == ArrayKind::SingleOffset || shape.kind == ArrayKind::JaggedOffset ||
                        shape.kind == ArrayKind::RectangularOffset;
    if (static_cast<int>(o.lengths.size()) != shape.rank) Fail("array lengths do not match its rank");
    if (offset ? static_cast<int>(o.lowerBounds.size()) != shape.rank : !o.lowerBounds.empty())
        Fail("array lower bounds do not match its kind");
    std::int64_t held = 0;
    // One null Value can stand for a run, so items may be shorter than the array: an object, a run
    // of 3 nulls and an object make 5 elements.
    for (const Value& v : o.items) held += v.kind == ValueKind::Null ? v.nullCount : 1;
    if (held != o.ElementCount()) Fail("array holds a different number of elements than its lengths say");

    if (element.binary == BinaryType::Class) EnsureLibrary(element.library);
    // The compact records have no room for a class name, nested element type, rank or lower
    // bounds, so other arrays need the general BinaryArray.
    const bool compact = shape.kind == ArrayKind::Single &&
                         (element.binary == BinaryType::Primitive || element.binary == BinaryType::String ||
                          element.binary == BinaryType::Object);
    if (compact) {
        const RecordType record = element.binary == BinaryType::Primitive ? RecordType::ArraySinglePrimitive
                                  : element.binary == BinaryType::String  ? RecordType::ArraySingleString
                                                                          : RecordType::ArraySingleObject;
        Byte(static_cast<std::uint8_t>(record));
        Int32(id);
        Int32(o.lengths[0]);
        if (element.binary == BinaryType::Primitive) Byte(static_cast<std::uint8_t>(element.primitive));
    } else {
        Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
        Int32(id);
        Byte(static_cast<std::uint8_t>(shape.kind));
        Int32(shape.rank);
        for (const auto l : o.lengths) Int32(l);
        for (const auto l : o.lowerBounds) Int32(l);
        Byte(static_cast<std::uint8_t>(element.binary));
        WriteTypeInfo(element);
    }

    if (element.binary == BinaryType::Primitive) {
        // Primitive elements follow each other without record headers, so a null cannot be
        // expressed and WritePrimitive rejects it.
        for (const Value& v : o.items) WritePrimitive(element.primitive, v);
        return;
    }
    // Adjacent nulls are merged and flushed before the next element: a run of 2 followed by a
    // single null becomes one record for 3.
    std::int64_t nulls = 0;
    for (const Value& v : o.items) {
        if (v.kind == ValueKind::Null) {
            nulls += v.nullCount;
            continue;
        }
        WriteNulls(nulls);
        nulls = 0;
        WriteElement(element, v);
    }
    WriteNulls(nulls);
}

// Picks the shortest form: 1 byte for a single null, 2 bytes for 2 to 255, 5 bytes from 256 on.
void NrbfWriter::WriteNulls(std::int64_t count) {
    if (count == 0) return;
    if (count == 1) {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (count < 256) {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        Byte(static_cast<std::uint8_t>(count));
    } else {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        Int32(static_cast<std::int32_t>(count));
    }
}

void NrbfWriter::WriteValue(const MemberType& declared, const Value& v) {
    switch (v.kind) {
        case ValueKind::Null:
            if (declared.binary == BinaryType::Primitive) Fail("null for a primitive member");
            // A class member is exactly one value, so a run would shift all members after it.
            if (v.nullCount != 1) Fail("run of nulls in a class member");
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
            return;
        case ValueKind::Primitive:
            if (declared.binary == BinaryType::Primitive) {
                WritePrimitive(declared.primitive, v);
            } else if (declared.binary == BinaryType::Object) {
                // An Object declaration does not tell the primitive's kind, so the value brings
                // its code: Int32 7 becomes 8, 8, 7, 0, 0, 0.
                Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
                Byte(static_cast<std::uint8_t>(v.primitive));
                WritePrimitive(v.primitive, v);
            } else {
                Fail("primitive value for a member declared as an object type");
            }
            return;
        case ValueKind::Object:
            if (!v.object) Fail("reference without a target");
            if (declared.binary == BinaryType::Primitive) Fail("object for a primitive member");
            WriteObjectValue(declared, *v.object);
            return;
    }
}

// WriteArray has already dealt with nulls and primitive arrays, so what arrives is a boxed
// primitive or an object.
void NrbfWriter::WriteElement(const MemberType& element, const Value& v) {
    if (v.kind == ValueKind::Primitive) {
        if (element.binary != BinaryType::Object) Fail("primitive element in an array of objects of a class");
        Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
        Byte(static_cast<std::uint8_t>(v.primitive));
        WritePrimitive(v.primitive, v);
        return;
    }
    if (!v.object) Fail("reference without a target");
    WriteObjectValue(element, *v.object);
}

void NrbfWriter::WriteObjectValue(const MemberType& declared, const Object& o) {
    if (o.kind == ObjectKind::String) {
        CheckSize();
        // Identity is the address, not the text: two equal strings in separate Objects are both
        // written in full.
        const Lookup l = IdOf(&o);
        if (l.isNew) {
            Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
            Int32(l.id);
            String(o.text);
        } else {
            Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
            Int32(l.id);
        }
        return;
    }
    // Under an Object declaration a value type is boxed instead, and takes the reference path
    // below with a positive id.
    if (o.kind == ObjectKind::Class && o.type && o.type->valueType && IsClassDeclared(declared)) {
        // A value type is copied into its container, so one that (through others) holds itself never ends.
        if (_inlineDepth >= kMaxInlineDepth)
            Fail("value types nested deeper than " + std::to_string(kMaxInlineDepth));
        // An exception skips the decrement; Write sets the depth back to 0 for the next graph.
        ++_inlineDepth;
        WriteClass(o, NextValueId());
        --_inlineDepth;
        return;
    }
    const Lookup l = IdOf(&o);
    // The reference may precede its target, which the queue writes later. Long chains of
    // references therefore do not deepen the call stack.
    if (l.isNew) _queue.push_back(&o);
    Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
    Int32(l.id);
}

// String, Object, ObjectArray and StringArray need no detail beyond their code. A Class needs its
// library registered beforehand.
void NrbfWriter::WriteTypeInfo(const MemberType& t) {
    switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            if (!IsValuePrimitive(static_cast<std::uint8_t>(t.primitive)))
                Fail("invalid primitive member type");
            Byte(static_cast<std::uint8_t>(t.primitive));
            break;
        case BinaryType::SystemClass:
            String(t.className);
            break;
        case BinaryType::Class:
            String(t.className);
            Int32(LibraryId(t.library));
            break;
        default:
            break;
    }
}

void NrbfWriter::WritePrimitive(PrimitiveType declared, const Value& v) {
    // A value of another kind could have another width, which would misalign everything after it.
    if (v.kind != ValueKind::Primitive || v.primitive != declared)
        Fail(std::string("value is not a ") + std::string(PrimitiveName(declared)));
    switch (declared) {
        case PrimitiveType::Char: {
            // One UTF-16 unit is written as 1 to 3 bytes of UTF-8: 0xE9 becomes C3 A9, and 0x20AC
            // becomes E2 82 AC.
            const auto c = static_cast<std::uint32_t>(v.bits & 0xFFFF);
            if (c < 0x80) {
                Byte(static_cast<std::uint8_t>(c));
            } else if (c < 0x800) {
                Byte(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
                Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
            } else {
                // Half of a surrogate pair has no valid UTF-8 form of its own.
                if (c >= 0xD800 && c <= 0xDFFF) Fail("lone surrogate char");
                Byte(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
                Byte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
            }
            break;
        }
        case PrimitiveType::Decimal:
            if (!v.decimal) Fail("decimal without text");
            String(*v.decimal);
            break;
        case PrimitiveType::Boolean:
            Byte(v.bits != 0 ? 1 : 0);
            break;
        default:
            Raw(v.bits, PrimitiveSize(declared));
            break;
    }
}

void NrbfWriter::Int32(std::int32_t v) {
    Raw(static_cast<std::uint32_t>(v), 4);
}

// Writes the low size bytes, least significant first: 0x0102 with size 2 gives 02 01. The size
// must not exceed 8.
void NrbfWriter::Raw(std::uint64_t v, int size) {
    std::uint8_t b[8];
    for (int i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    _out->insert(_out->end(), b, b + size);
}

void NrbfWriter::String(std::string_view s) {
    // The length counts bytes, not characters, and goes out 7 bits at a time, low bits first, with
    // the top bit set while more follow: 300 gives AC 02. An empty string is a single 0.
    auto n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
        Byte(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    Byte(static_cast<std::uint8_t>(n));
    _out->insert(_out->end(), s.begin(), s.end());
}

}  // namespace engine::serial
