#pragma once
// The serialization stream a view's stream handler sees on one tick: writing on the owner's client,
// reading on everyone else's.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/net/net_value.h"

namespace nm::net {

class NetStream {
public:
  static NetStream forWriting() { return NetStream(true, {}); }
  static NetStream forReading(std::vector<NetValue> values) { return NetStream(false, std::move(values)); }

  bool isWriting() const { return writing_; }
  bool isReading() const { return !writing_; }

  // Writing: appends a value. Only fixed-size kinds (int, float, bool, vector3, quaternion) travel.
  template <class T>
  void sendNext(T&& value) {
    values_.emplace_back(std::forward<T>(value));
  }

  // Reading: the next value, or null after the last one.
  const NetValue* receiveNext() { return next_ < values_.size() ? &values_[next_++] : nullptr; }
  // Reading: the next value if it is a T. Otherwise false, and the stream stays on that value.
  template <class T>
  bool receiveNext(T& out) {
    if (next_ >= values_.size()) return false;
    const T* value = values_[next_].get<T>();
    if (!value) return false;
    out = *value;
    ++next_;
    return true;
  }

  const std::vector<NetValue>& values() const { return values_; }

private:
  NetStream(bool writing, std::vector<NetValue> values) : writing_(writing), values_(std::move(values)) {}

  bool writing_;
  std::vector<NetValue> values_;
  std::size_t next_ = 0;
};

}  // namespace nm::net
