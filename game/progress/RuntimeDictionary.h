#pragma once
// A map that keeps the observable state of the runtime's generic dictionary (entry order, version count
// and bucket count), so that a record read and written again comes out exactly as the formatter wrote it.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brisvane {

// The runtime dictionary's bucket sizes: the least tabled prime at or above min, and the growth step.
struct RuntimeHashSize {
    RuntimeHashSize() = delete;
    // Smallest bucket count the runtime picks for min entries.
    static std::int32_t GetPrime(std::int32_t min);
    // Bucket count after growing from oldSize.
    static std::int32_t ExpandPrime(std::int32_t oldSize);
    // Largest bucket count accepted when restoring a stored dictionary.
    static constexpr std::int32_t kLargestRestored = 7199369;
};

// Insertion-ordered map with the runtime dictionary's version and bucket count. No removal: nothing in the
// game removes entries, and keeping removal out keeps the enumeration order plain insertion order.
template <class Key, class Value>
class RuntimeDictionary {
public:
    using Entry = std::pair<Key, Value>;

    // Number of entries, and look-ups by key.
    std::int32_t Count() const { return static_cast<std::int32_t>(_entries.size()); }
    bool ContainsKey(Key key) const { return Find(key) != nullptr; }
    Value* Find(Key key) {
        for (auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const Value* Find(Key key) const { return const_cast<RuntimeDictionary*>(this)->Find(key); }
    // The value for key; throws std::out_of_range when absent (as the runtime's indexer does).
    Value& At(Key key) {
        if (Value* v = Find(key)) return *v;
        throw std::out_of_range("key not in dictionary");
    }
    const Value& At(Key key) const { return const_cast<RuntimeDictionary*>(this)->At(key); }
    Value& operator[](Key key) { return At(key); }
    const Value& operator[](Key key) const { return At(key); }

    // Adds a new entry; false (and no change) when key is present.
    bool Add(Key key, Value value) {
        if (ContainsKey(key)) return false;
        if (_hashSize == 0) _hashSize = RuntimeHashSize::GetPrime(0);
        if (Count() == _hashSize) _hashSize = RuntimeHashSize::ExpandPrime(Count());
        _entries.emplace_back(key, std::move(value));
        Bump();
        return true;
    }
    // Sets the value for key, adding it when absent (the runtime's indexer assignment).
    void Set(Key key, Value value) {
        if (Value* v = Find(key)) {
            *v = std::move(value);
            Bump();
        } else {
            Add(key, std::move(value));
        }
    }
    // Removes every entry; the buckets stay.
    void Clear() {
        _entries.clear();
        Bump();
    }

    // The entries in the runtime's enumeration order (insertion order, as nothing is removed).
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }

    // Modification count, written into the stored form.
    std::int32_t Version() const { return _version; }
    // Bucket count, written into the stored form (0 before the first entry).
    std::int32_t HashSize() const { return _hashSize; }

    // Rebuilds the dictionary as the runtime does after reading one: buckets for the stored hash size, the
    // pairs added in order (ignored when the hash size is 0), the stored version kept. Nothing when the hash
    // size is negative or absurd, or a key repeats.
    static std::optional<RuntimeDictionary> Restore(std::int32_t version, std::int32_t hashSize,
                                                    std::vector<Entry> pairs) {
        if (hashSize < 0 || hashSize > RuntimeHashSize::kLargestRestored) return std::nullopt;
        RuntimeDictionary d;
        if (hashSize != 0) {
            d._hashSize = RuntimeHashSize::GetPrime(hashSize);
            for (auto& [key, value] : pairs)
                if (!d.Add(key, std::move(value))) return std::nullopt;
        }
        d._version = version;
        return d;
    }

    bool operator==(const RuntimeDictionary&) const = default;

private:
    // The runtime's count wraps around like any unchecked int.
    void Bump() { _version = static_cast<std::int32_t>(static_cast<std::uint32_t>(_version) + 1u); }

    std::vector<Entry> _entries;
    std::int32_t _version = 0;
    std::int32_t _hashSize = 0;
};

}  // namespace brisvane
