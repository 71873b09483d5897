#pragma once
// Writer of object graphs in the MS-NRBF format, record for record as the runtime's binary formatter
// writes them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/serial/NrbfGraph.h"

namespace engine::serial {

// Serialises the graph reachable from a root object. It reproduces the formatter's choices: ids handed out
// from one counter in the order the formatter visits objects (value types inline with negative ids, reference
// types queued behind a member reference, strings inline on first sight), a library record before the first
// record that needs it, full metadata for the first object of a class and class-with-id records after, runs
// of nulls in arrays, and the compact array records where they apply. Reuse one writer to keep its buffers.
// Throws SerialError when the graph does not fit its own metadata (member counts, primitive types) or a
// value type holds itself.
class NrbfWriter {
public:
    // maxBytes bounds the output: value types referred to from many places are copied into each, so a
    // hostile graph could otherwise grow without end.
    explicit NrbfWriter(std::size_t maxBytes = std::size_t{64} << 20) : _maxBytes(maxBytes) {}

    // Replaces out with the serialised graph.
    void Write(const Object& root, std::vector<std::uint8_t>& out);
    std::vector<std::uint8_t> Write(const Object& root);

private:
    struct Lookup {
        std::int32_t id;
        bool isNew;
    };
    Lookup IdOf(const void* object);
    std::int32_t NextValueId();
    void EnsureLibrary(std::string_view name);
    std::int32_t LibraryId(std::string_view name) const;
    void WriteObject(const Object& o, std::int32_t id);
    void WriteClass(const Object& o, std::int32_t id);
    void WriteArray(const Object& o, std::int32_t id);
    void WriteValue(const MemberType& declared, const Value& v);
    void WriteElement(const MemberType& element, const Value& v);
    void WriteObjectValue(const MemberType& declared, const Object& o);
    void WriteNulls(std::int64_t count);
    void WriteTypeInfo(const MemberType& t);
    void WritePrimitive(PrimitiveType declared, const Value& v);

    void Byte(std::uint8_t b) { _out->push_back(b); }
    void Int32(std::int32_t v);
    void Raw(std::uint64_t v, int size);
    void String(std::string_view s);

    void CheckSize() const;

    std::size_t _maxBytes;
    std::vector<std::uint8_t>* _out = nullptr;
    std::int32_t _currentId = 1;
    const void* _previous = nullptr;
    std::int32_t _previousId = 0;
    // Ids handed out so far, by object: an open-addressing table that keeps its slots between writes.
    class IdTable {
    public:
        // The id of key, inserting candidate when key has none; second is true when inserted.
        std::pair<std::int32_t, bool> FindOrInsert(const void* key, std::int32_t candidate);
        std::int32_t At(const void* key) const;
        void Clear();

    private:
        void Grow();
        std::vector<std::pair<const void*, std::int32_t>> _slots;
        std::size_t _count = 0;
    };
    IdTable _ids;
    std::size_t _lastSize = 0;
    std::vector<std::pair<std::string_view, std::int32_t>> _libraries;
    // Metadata already written, by class name (the formatter's key) and, as a shortcut, by type.
    struct Metadata {
        const ClassType* type;
        std::int32_t id;
    };
    std::unordered_map<std::string_view, Metadata> _metadataByName;
    std::unordered_map<const ClassType*, std::int32_t> _metadataByType;  // 0: always write in full
    std::vector<const Object*> _queue;
    // Nesting of value types written inline, bounded so that a value type holding itself fails cleanly.
    static constexpr int kMaxInlineDepth = 100;
    int _inlineDepth = 0;
};

}  // namespace engine::serial
