/*
 * Parses an MS-NRBF byte stream into a Graph, checking lengths, type codes and references on the
 * way. Read creates a Parser, whose Run takes the header and then records until the end marker.
 * Object records recurse from ObjectRecord through ClassBody or ArrayBody to ReadValue and back.
 * They all advance one shared cursor, so reads must follow the field order of the stream.
 * References may point forward, so they are gathered as fixups and resolved after the last record.
 * A fault ends the parse with SerialError, and the caller gets no partial graph.
 */
#include "engine/serial/NrbfReader.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "engine/serial/SerialError.h"

namespace engine::serial {

namespace {

// Where an object record stands: at the top of the stream, or inline as a member's value (which makes
// its class a value type).
enum class Placement { TopLevel, InsideMember };

// Where a member reference sits until its target is known.
struct Fixup {
    // Owner and index are kept instead of a pointer to the Value, because an array's items may
    // reallocate while it is still being read. The owner itself does not move.
    Object* owner;
    std::size_t index;
    std::int32_t id;
    // Position of the reference record, kept for the error message because the cursor has long
    // moved on when the fixup is resolved.
    std::size_t offset;
};

// Where a value is read: class members may not hold runs of nulls; array elements may.
enum class Slot { Member, Element };

// Walks one sequence at a time and rebuilds its code point, so that badly formed encodings can be
// told from merely well-marked ones. Empty input is valid.
bool ValidUtf8(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, which must still be inside the text before
        // the loop below reads it.
        if (i + static_cast<std::size_t>(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const std::uint8_t d = p[i + static_cast<std::size_t>(k)];
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Smallest code point that needs each number of continuation bytes; anything lower is an
        // overlong form. The bytes C1 81 rebuild to 0x41, below 0x80, and are refused. Surrogates
        // and values above 0x10FFFF are refused as well.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Accepts "-12.50" and "0", but not "+1", ".5", "1." or "1e5".
bool ValidDecimalText(const std::string& s) {
    // The runtime writes decimals in invariant culture: optional minus, digits, optional fraction.
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (digits == 0) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t fraction = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++fraction;
        if (fraction == 0) return false;
    }
    // Unread characters mean something other than a number followed it. The length cap counts the
    // sign and the point too.
    return i == s.size() && s.size() <= 64;
}

// Reads one stream once: Run moves the graph out at the end. The parser refers to the bytes and
// limits without copying them, so both must outlive it.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, const ReaderLimits& limits) : _in(bytes), _limits(limits) {}

    Graph Run() {
        if (Byte() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            Fail("stream does not start with a header record", 0);
        // Only remembered for now, because the root object is defined by a later record.
        const std::int32_t rootId = Int32();
        Int32();  // header id: the formatter's header list, never used by the game
        const std::int32_t major = Int32();
        const std::int32_t minor = Int32();
        // Both version numbers have been read by now, so eight bytes back is where the major one
        // starts.
        if (major != 1 || minor != 0) Fail("unsupported format version", _pos - 8);

        for (;;) {
            // Taken before the type byte is consumed, so that faults point at the start of the
            // record.
            const std::size_t at = _pos;
            const auto type = static_cast<RecordType>(Byte());
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary) {
                Library();
                continue;
            }
            if (!DefinesObject(type))
                Fail("record type " + std::to_string(static_cast<int>(type)) + " not allowed here", at);
            ObjectRecord(type, at, 0, Placement::TopLevel);
        }
        if (_pos != _in.size()) Fail("data after the end of the message", _pos);

        // Waiting until all records are read lets forward, backward and circular references
        // resolve alike. Each fixup completes a value that ReadValue left with its kind set but no
        // target.
        for (const Fixup& f : _fixups) {
            Object* target = _graph.FindById(f.id);
            if (!target) Fail("reference to undefined object " + std::to_string(f.id), f.offset);
            f.owner->items[f.index].object = target;
        }
        Object* root = _graph.FindById(rootId);
        // The root id follows the header's single type byte, hence offset 1.
        if (!root) Fail("root object " + std::to_string(rootId) + " is not defined", 1);
        _graph.SetRoot(*root);
        return std::move(_graph);
    }

private:
    [[noreturn]] void Fail(const std::string& what, std::size_t at) const { throw SerialError(what, at); }

    // Cannot wrap around, because the cursor moves only after a check that the bytes are there.
    std::size_t Left() const { return _in.size() - _pos; }

    // The bytes left once every member slot still open has had its one byte: what a new count may claim.
    // Without this, nested classes could each allocate for the same remaining input.
    std::size_t Free() const { return Left() > _openSlots ? Left() - _openSlots : 0; }

    // Comparing with the bytes left, instead of adding n to the cursor, avoids overflow for a
    // large n. The fault is placed at the end of the input, where the data ran out.
    void Need(std::size_t n) const {
        if (Left() < n) Fail("record truncated", _in.size());
    }

    std::uint8_t Byte() {
        Need(1);
        return _in[_pos++];
    }

    // Assembles the value least significant byte first, whatever the host's byte order: 2C 01 00
    // 00 gives 300. The result is not sign-extended; callers narrow it to a signed type where that
    // matters.
    std::uint64_t Raw(int size) {
        Need(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) v |= std::uint64_t{_in[_pos + static_cast<std::size_t>(i)]} << (8 * i);
        _pos += static_cast<std::size_t>(size);
        return v;
    }

    std::int32_t Int32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4))); }

    // A count or length: non-negative, and each unit takes at least unitBytes of the remaining input.
    std::int32_t Count(const char* what, std::size_t unitBytes) {
        const std::size_t at = _pos;
        const std::int32_t n = Int32();
        if (n < 0) Fail(std::string("negative ") + what, at);
        // With unitBytes 2, a count of 10 needs 20 free bytes. Zero skips the test, for array
        // lengths whose cost ArrayBody works out itself. The 64-bit product cannot overflow for
        // the small units passed here.
        if (unitBytes > 0 && static_cast<std::uint64_t>(n) * unitBytes > Free())
            Fail(std::string(what) + " exceeds the remaining input", at);
        return n;
    }

    // Rejects zero only; negative ids are accepted.
    std::int32_t Id(const char* what) {
        const std::size_t at = _pos;
        const std::int32_t id = Int32();
        if (id == 0) Fail(std::string("zero ") + what, at);
        return id;
    }

    // The length prefix holds seven bits per byte, low group first, with the top bit marking that
    // more follow: AC 02 is 44 + 2 * 128 = 300.
    std::string String() {
        const std::size_t at = _pos;
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = Byte();
            // The fifth byte may add only three bits, which keeps the length within 31 bits. The
            // mask also covers the continuation bit, so the loop cannot go on to a sixth byte.
            if (shift == 28 && (b & 0xF8) != 0) Fail("string length out of range", at);
            length |= std::uint32_t{b & 0x7Fu} << shift;
            if ((b & 0x80) == 0) break;
        }
        // Must come before validation and copying, which both read length bytes from the cursor.
        if (length > Left()) Fail("string longer than the remaining input", at);
        if (!ValidUtf8(_in.data() + _pos, length)) Fail("string is not valid UTF-8", _pos);
        std::string s(reinterpret_cast<const char*>(_in.data() + _pos), length);
        _pos += length;
        return s;
    }

    PrimitiveType PrimitiveCode() {
        const std::size_t at = _pos;
        const std::uint8_t code = Byte();
        // Checked before the cast, so Primitive is called only with codes that IsValuePrimitive
        // accepted.
        if (!IsValuePrimitive(code)) Fail("invalid primitive type " + std::to_string(code), at);
        return static_cast<PrimitiveType>(code);
    }

    // Narrow signed types go through their factories to be sign-extended, as Value::bits requires:
    // the Int16 bytes FE FF become -2 in all 64 bits. Eight-byte types already fill bits and share
    // one case.
    Value Primitive(PrimitiveType type) {
        const std::size_t at = _pos;
        switch (type) {
            case PrimitiveType::Boolean: {
                const std::uint8_t b = Byte();
                if (b > 1) Fail("boolean neither 0 nor 1", at);
                return Value::Boolean(b != 0);
            }
            case PrimitiveType::Char:
                return Value::Char(Char());
            case PrimitiveType::Decimal: {
                std::string text = String();
                if (!ValidDecimalText(text)) Fail("malformed decimal", at);
                // The graph takes the text because a Value can only point to it.
                return _graph.Decimal(std::move(text));
            }
            case PrimitiveType::SByte:
                return Value::SByte(static_cast<std::int8_t>(Raw(1)));
            case PrimitiveType::Int16:
                return Value::Int16(static_cast<std::int16_t>(Raw(2)));
            case PrimitiveType::Int32:
                return Value::Int32(static_cast<std::int32_t>(Raw(4)));
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
                return Value::Make(type, Raw(8));
            // Types that reach this case keep their bits zero-extended, with PrimitiveSize giving
            // the number of bytes to read.
            default:
                return Value::Make(type, Raw(PrimitiveSize(type)));
        }
    }

    // One UTF-16 code unit, stored as UTF-8 of one to three bytes.
    char16_t Char() {
        const std::size_t at = _pos;
        const std::uint8_t c = Byte();
        int extra = 0;
        if (c < 0x80) return c;
        if ((c & 0xE0) == 0xC0)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else
            Fail("invalid char encoding", at);
        // ValidUtf8 reads as many bytes as it is told, so they must be known to exist first.
        Need(static_cast<std::size_t>(extra));
        // Starts again from the lead byte, so overlong forms and surrogates are refused along with
        // bad continuation bytes.
        if (!ValidUtf8(_in.data() + at, static_cast<std::size_t>(extra) + 1))
            Fail("invalid char encoding", at);
        // Four-byte forms were refused above, so at most 16 bits are collected and the final cast
        // loses nothing. E2 82 AC gives 0x20AC.
        std::uint32_t cp = extra == 1 ? (c & 0x1Fu) : (c & 0x0Fu);
        for (int k = 0; k < extra; ++k) cp = (cp << 6) | (_in[_pos++] & 0x3Fu);
        return static_cast<char16_t>(cp);
    }

    // Reached from the top level and from ReadValue, since a library record may also stand just
    // before a nested value.
    void Library() {
        const std::size_t at = _pos;
        const std::int32_t id = Id("library id");
        std::string name = String();
        if (!_libraries.emplace(id, std::move(name)).second)
            Fail("duplicate library id " + std::to_string(id), at);
    }

    const std::string& LibraryName() {
        const std::size_t at = _pos;
        const std::int32_t id = Int32();
        const auto it = _libraries.find(id);
        // Libraries are looked up at once, so unlike an object, a library must be defined before
        // its id is used.
        if (it == _libraries.end()) Fail("undefined library id " + std::to_string(id), at);
        return it->second;
    }

    // Run and ReadValue both ask this before calling ObjectRecord. A record type added to the
    // switch there must be added here too, or it is refused before it gets that far.
    static bool DefinesObject(RecordType t) {
        switch (t) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    void CheckDepth(int depth, std::size_t at) const {
        // A depth equal to the limit is still allowed. Nested records are read by recursion, so
        // this also bounds the use of the call stack.
        if (depth > _limits.maxDepth)
            Fail("objects nested deeper than " + std::to_string(_limits.maxDepth), at);
    }

    // Classes, arrays and strings share one id space, so a clash between different kinds is caught
    // as well.
    Object& Register(Object& o, std::int32_t id, std::size_t at) {
        if (!_graph.RegisterId(id, o)) Fail("duplicate object id " + std::to_string(id), at);
        return o;
    }

    MemberType TypeInfo(BinaryType binary) {
        MemberType t;
        t.binary = binary;
        switch (binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                t.primitive = PrimitiveCode();
                break;
            case BinaryType::SystemClass:
                t.className = String();
                break;
            case BinaryType::Class:
                t.className = String();
                t.library = LibraryName();
                break;
            // The other types carry no extra data, so the cursor must stay where it is.
            default:
                break;
        }
        return t;
    }

    BinaryType BinaryTypeCode() {
        const std::size_t at = _pos;
        const std::uint8_t b = Byte();
        if (b > 7) Fail("invalid member type " + std::to_string(b), at);
        return static_cast<BinaryType>(b);
    }

    // The caller has already consumed the type byte, and at is its position. The returned object
    // belongs to the graph and keeps its address while nested records add more.
    Object& ObjectRecord(RecordType type, std::size_t at, int depth, Placement placement) {
        const bool inlined = placement == Placement::InsideMember;
        CheckDepth(depth, at);
        switch (type) {
            case RecordType::ClassWithId: {
                const std::int32_t id = Id("object id");
                const std::size_t metaAt = _pos;
                const std::int32_t metaId = Int32();
                // The metadata id is the object id of an earlier class record that carried its own
                // names. No fixup is made, so that record must already have been met.
                const auto it = _metadata.find(metaId);
                if (it == _metadata.end())
                    Fail("class refers to undefined metadata " + std::to_string(metaId), metaAt);
                return ClassBody(*it->second, id, at, depth, inlined);
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                const bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                                   type == RecordType::ClassWithMembersAndTypes;
                const bool system = type == RecordType::SystemClassWithMembers ||
                                    type == RecordType::SystemClassWithMembersAndTypes;
                ClassType meta;
                const std::int32_t id = Id("object id");
                meta.name = String();
                // A member costs at least one byte for its name's length prefix, and one more for
                // its type code in a typed record.
                const std::int32_t count = Count("member count", typed ? 2 : 1);
                meta.memberNames.reserve(static_cast<std::size_t>(count));
                for (std::int32_t i = 0; i < count; ++i) meta.memberNames.push_back(String());
                meta.hasMemberTypes = typed;
                if (typed) {
                    // Names may have used more than the minimum counted above, so the type codes
                    // need their own check.
                    Need(static_cast<std::size_t>(count));
                    std::vector<BinaryType> binaries;
                    binaries.reserve(static_cast<std::size_t>(count));
                    // All type codes come first and the extra data for them follows in the same
                    // order, which is why this takes two passes.
                    for (std::int32_t i = 0; i < count; ++i) binaries.push_back(BinaryTypeCode());
                    meta.memberTypes.reserve(static_cast<std::size_t>(count));
                    for (const BinaryType b : binaries) meta.memberTypes.push_back(TypeInfo(b));
                }
                // The library id comes after the member tables, so it cannot be read together with
                // the name.
                if (!system) meta.library = LibraryName();
                // The metadata is stored and registered before the body is read, so an instance
                // nested in this one can already reuse it.
                ClassType& owned = _graph.OwnType(std::move(meta));
                if (!_metadata.emplace(id, &owned).second)
                    Fail("duplicate object id " + std::to_string(id), at);
                return ClassBody(owned, id, at, depth, inlined);
            }
            case RecordType::BinaryObjectString: {
                const std::int32_t id = Id("object id");
                return Register(_graph.NewString(String()), id, at);
            }
            case RecordType::ArraySinglePrimitive: {
                const std::int32_t id = Id("object id");
                // What an element costs is unknown until its type is read, so the length is passed
                // unchecked against the input; ArrayBody does that.
                const std::int32_t length = Count("array length", 0);
                ArrayType& shape =
                    _graph.OwnArrayType({ArrayKind::Single, 1, MemberType::Primitive(PrimitiveCode())});
                return ArrayBody(shape, {length}, {}, id, at, depth);
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                const std::int32_t id = Id("object id");
                // Many null elements can share one short record, so the remaining input sets no
                // bound on this length.
                const std::int32_t length = Count("array length", 0);
                ArrayType& shape = _graph.OwnArrayType(
                    {ArrayKind::Single, 1,
                     type == RecordType::ArraySingleObject ? MemberType::Object() : MemberType::String()});
                return ArrayBody(shape, {length}, {}, id, at, depth);
            }
            case RecordType::BinaryArray: {
                const std::int32_t id = Id("object id");
                const std::size_t kindAt = _pos;
                const std::uint8_t kindCode = Byte();
                if (kindCode > 5) Fail("invalid array kind " + std::to_string(kindCode), kindAt);
                const auto kind = static_cast<ArrayKind>(kindCode);
                const std::size_t rankAt = _pos;
                const std::int32_t rank = Int32();
                // Jagged arrays have one dimension of their own; the further levels are separate
                // arrays held as elements.
                const bool single = kind == ArrayKind::Single || kind == ArrayKind::SingleOffset ||
                                    kind == ArrayKind::Jagged || kind == ArrayKind::JaggedOffset;
                // The rank also limits how many lengths and lower bounds are read below.
                if (rank < 1 || rank > 32 || (single && rank != 1)) Fail("invalid array rank", rankAt);
                std::vector<std::int32_t> lengths;
                for (std::int32_t i = 0; i < rank; ++i) lengths.push_back(Count("array length", 0));
                std::vector<std::int32_t> lower;
                // Only the offset kinds store lower bounds; reading them for another kind would
                // consume the element type. They may be negative, so Int32 is used instead of
                // Count.
                if (kind == ArrayKind::SingleOffset || kind == ArrayKind::JaggedOffset ||
                    kind == ArrayKind::RectangularOffset)
                    for (std::int32_t i = 0; i < rank; ++i) lower.push_back(Int32());
                const BinaryType element = BinaryTypeCode();
                ArrayType& shape = _graph.OwnArrayType({kind, rank, TypeInfo(element)});
                return ArrayBody(shape, std::move(lengths), std::move(lower), id, at, depth);
            }
            default:
                Fail("record type " + std::to_string(static_cast<int>(type)) + " does not define an object",
                     at);
        }
    }

    Object& ClassBody(ClassType& meta, std::int32_t id, std::size_t at, int depth, bool inlined) {
        // Every member's value takes at least one byte; metadata may be reused by any number of records,
        // so its member count is checked again here, before the members are allocated.
        const std::size_t members = meta.memberNames.size();
        if (members > Free()) Fail("class has more members than the remaining input could hold", at);
        // The metadata is shared, so one inline instance marks the class for all of its instances,
        // including those read earlier.
        if (inlined) meta.valueType = true;
        Object& o = Register(_graph.NewClass(meta), id, at);
        // Sets one byte aside for each member still to come. With 10 bytes left and 3 members, two
        // slots remain open while the first is read, so a count inside it can claim at most 8
        // bytes.
        _openSlots += members;
        for (std::size_t i = 0; i < o.items.size(); ++i) {
            // Released before the read, because the member about to be read may use its own byte.
            --_openSlots;
            // Without declared types, ReadValue gets null and takes the type of each value from
            // its record.
            const MemberType* declared = meta.hasMemberTypes ? &meta.memberTypes[i] : nullptr;
            o.items[i] = ReadValue(declared, Slot::Member, o, i, depth + 1, nullptr);
        }
        return o;
    }

    Object& ArrayBody(const ArrayType& shape, std::vector<std::int32_t> lengths,
                      std::vector<std::int32_t> lower, std::int32_t id, std::size_t at, int depth) {
        std::int64_t count = 1;
        for (const auto l : lengths) {
            count *= l;
            // Testing after each factor keeps the product below 2^31 before the next
            // multiplication, so 64 bits are enough. Lengths 65536 and 65536 give 4294967296 and
            // are refused.
            if (count > std::numeric_limits<std::int32_t>::max()) Fail("array has too many elements", at);
        }
        Object& o = Register(_graph.NewArray(shape, std::move(lengths), std::move(lower)), id, at);
        if (shape.element.binary == BinaryType::Primitive) {
            // If PrimitiveSize gives no positive size, each element is counted as one byte, the
            // least it can take.
            const int size = PrimitiveSize(shape.element.primitive);
            if (static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(size > 0 ? size : 1) > Free())
                Fail("array longer than the remaining input", at);
            // The test above ties count to the bytes available, so the full length can be reserved
            // here.
            o.items.reserve(static_cast<std::size_t>(count));
            for (std::int64_t i = 0; i < count; ++i) o.items.push_back(Primitive(shape.element.primitive));
            return o;
        }
        // Runs of nulls let a few bytes stand for any length, and arrays nest: the elements grow with the
        // bytes actually read rather than being reserved for the length claimed.
        o.items.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, kElementsReserved)));
        // Counts array elements, not items: an object, a run of three nulls and another object
        // fill an array of 5 with 3 items.
        std::int64_t left = count;
        while (left > 0) {
            std::int32_t run = 0;
            // The slot must exist before the read, because a reference records its index in a
            // fixup. Nested records do not add to this array, so back() is still the same slot
            // afterwards.
            o.items.push_back(Value());
            Value v = ReadValue(&shape.element, Slot::Element, o, o.items.size() - 1, depth + 1, &run);
            if (run > 0) {
                // Without this test left would turn negative and the array would hold more
                // elements than its lengths allow.
                if (run > left) Fail("run of nulls longer than the array", _pos);
                v = Value::Null(run);
            }
            o.items.back() = v;
            left -= run > 0 ? run : 1;
        }
        return o;
    }

    // Reads the value of a member or element declared as declared (null: untyped record). For elements a
    // run of nulls sets *run to its length.
    Value ReadValue(const MemberType* declared, Slot slot, Object& owner, std::size_t index, int depth,
                    std::int32_t* run) {
        // A declared primitive is stored bare, with no record type byte before it.
        if (declared && declared->binary == BinaryType::Primitive) return Primitive(declared->primitive);
        // Repeats only after a library record, which gives no value itself.
        for (;;) {
            const std::size_t at = _pos;
            const auto type = static_cast<RecordType>(Byte());
            switch (type) {
                case RecordType::BinaryLibrary:
                    Library();
                    continue;
                case RecordType::ObjectNull:
                    if (run) *run = 1;
                    return Value::Null();
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    // Members pass a null run pointer, so this test must come before the write
                    // through it below.
                    if (slot != Slot::Element) Fail("run of nulls outside an array", at);
                    const std::int32_t n = type == RecordType::ObjectNullMultiple256 ? Byte() : Int32();
                    // A zero would tell ArrayBody that no run was read, and it would count one
                    // element.
                    if (n < 1) Fail("empty run of nulls", at);
                    *run = n;
                    return Value::Null(n);
                }
                case RecordType::MemberReference: {
                    const std::int32_t id = Id("reference id");
                    // The target may not have been read yet, so the value goes back with a null
                    // object pointer that Run fills in.
                    _fixups.push_back({&owner, index, id, at});
                    Value v;
                    v.kind = ValueKind::Object;
                    return v;
                }
                // Used where the declared type is not a primitive, so the value carries its own
                // type code.
                case RecordType::MemberPrimitiveTyped:
                    return Primitive(PrimitiveCode());
                default:
                    if (!DefinesObject(type))
                        Fail("record type " + std::to_string(static_cast<int>(type)) +
                                 " not allowed as a value",
                             at);
                    CheckDepth(depth, at);
                    return Value::Ref(ObjectRecord(type, at, depth, Placement::InsideMember));
            }
        }
    }

    std::span<const std::uint8_t> _in;
    const ReaderLimits& _limits;
    // Stays at or below _in.size(), which Left relies on.
    std::size_t _pos = 0;
    Graph _graph;
    std::unordered_map<std::int32_t, std::string> _libraries;
    // Maps the id of a class record with its own member names to the type held by the graph.
    // ClassWithId records add nothing here, so their ids cannot serve as metadata ids.
    std::unordered_map<std::int32_t, ClassType*> _metadata;
    std::vector<Fixup> _fixups;
    // Member slots of the classes being read whose value has not started yet.
    std::size_t _openSlots = 0;
    // Elements reserved up front for an array of objects; a record's tables fit.
    static constexpr std::int64_t kElementsReserved = 64;
};

}  // namespace

// Each call builds a new Parser, so no ids, libraries or fixups carry over from one stream to the
// next.
Graph NrbfReader::Read(std::span<const std::uint8_t> bytes) const {
    try {
        return Parser(bytes, _limits).Run();
    } catch (const std::bad_alloc&) {
        throw SerialError("the input needs more memory than there is");
    } catch (const std::length_error&) {
        throw SerialError("the input needs more memory than there is");
    }
}

}  // namespace engine::serial
