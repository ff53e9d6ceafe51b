/*
 * Builds the array and object kinds of a trace value, whole from a list or piece by piece with
 * Push and Add.
 */
#include "platform/core/TraceValue.h"

#include "platform/core/Contract.h"

namespace vx {

TraceValue::TraceValue(std::initializer_list<TraceField> fields) : _kind(Kind::Object), _fields(fields) {}

TraceValue TraceValue::Array(std::initializer_list<TraceValue> items) {
    TraceValue v;
    v._kind = Kind::Array;
    v._items.assign(items.begin(), items.end());
    return v;
}

TraceValue TraceValue::Object() {
    TraceValue v;
    v._kind = Kind::Object;
    return v;
}

void TraceValue::Push(TraceValue item) {
    // A null value takes its kind from the first Push or Add; from then on the other call breaks
    // the assertion.
    if (_kind == Kind::Null) _kind = Kind::Array;
    VX_ASSERT(_kind == Kind::Array);
    _items.push_back(std::move(item));
}

void TraceValue::Add(std::string key, TraceValue value) {
    if (_kind == Kind::Null) _kind = Kind::Object;
    VX_ASSERT(_kind == Kind::Object);
    _fields.push_back({std::move(key), std::move(value)});
}

}  // namespace vx
