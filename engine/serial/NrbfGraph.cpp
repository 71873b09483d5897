/*
 * Stores an object graph in deques that grow only at the end, so the raw pointers between values,
 * objects and types stay valid until Clear.
 */
#include "engine/serial/NrbfGraph.h"

namespace engine::serial {

const Value* Object::Member(std::string_view name) const {
    if (kind != ObjectKind::Class || !type) return nullptr;
    // Items run parallel to the type's member names; the bounds test covers an items vector that
    // was shortened.
    const int i = type->MemberIndex(name);
    return i < 0 || static_cast<std::size_t>(i) >= items.size() ? nullptr
                                                                : &items[static_cast<std::size_t>(i)];
}

Value* Object::Member(std::string_view name) {
    return const_cast<Value*>(static_cast<const Object*>(this)->Member(name));
}

std::int64_t Object::ElementCount() const {
    std::int64_t n = 1;
    // Lengths 2 and 3 give 6; with no lengths the product would be 1, so the return gives 0
    // instead.
    for (const auto l : lengths) n *= l;
    return lengths.empty() ? 0 : n;
}

Object& Graph::NewClass(const ClassType& type) {
    Object& o = _objects.emplace_back();
    o.kind = ObjectKind::Class;
    o.type = &type;
    o.items.resize(type.memberNames.size());
    return o;
}

Object& Graph::NewString(std::string text) {
    Object& o = _objects.emplace_back();
    o.kind = ObjectKind::String;
    o.text = std::move(text);
    return o;
}

Object& Graph::NewArray(const ArrayType& type, std::vector<std::int32_t> lengths,
                        std::vector<std::int32_t> lowerBounds) {
    Object& o = _objects.emplace_back();
    o.kind = ObjectKind::Array;
    o.arrayType = &type;
    o.lengths = std::move(lengths);
    o.lowerBounds = std::move(lowerBounds);
    return o;
}

ClassType& Graph::OwnType(ClassType type) {
    return _types.emplace_back(std::move(type));
}

ArrayType& Graph::OwnArrayType(ArrayType type) {
    return _arrayTypes.emplace_back(std::move(type));
}

Value Graph::Decimal(std::string text) {
    Value v = Value::Make(PrimitiveType::Decimal, 0);
    // The value holds only a pointer, and later additions do not move the text.
    v.decimal = &_decimals.emplace_back(std::move(text));
    return v;
}

bool Graph::RegisterId(std::int32_t id, Object& object) {
    object.id = id;
    // On a duplicate id the map keeps the first object, though the new one has already been given
    // the id.
    return _byId.emplace(id, &object).second;
}

Object* Graph::FindById(std::int32_t id) const {
    const auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

void Graph::Clear() {
    // Pointers and references handed out earlier dangle from here on, including those inside
    // copied values.
    _objects.clear();
    _types.clear();
    _arrayTypes.clear();
    _decimals.clear();
    _byId.clear();
    _root = nullptr;
}

}  // namespace engine::serial
