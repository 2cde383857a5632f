#pragma once
// One reflection function per component names its configurable fields; the
// scene loader reads them from scene files, and Instantiate copies them when a
// prefab is cloned. A reflector walks members, arrays and nested records.
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

class Reflector;

template <typename T>
concept Reflectable = requires(T& t, Reflector& r) { t.Reflect(r); };

class Reflector {
 public:
  virtual ~Reflector() = default;

  template <typename T>
  void Field(const char* name, T& value) {
    if (EnterMember(name)) {
      Value(value);
      LeaveMember();
    }
  }

  // Leaf values.
  virtual void Value(int& v) = 0;
  virtual void Value(long long& v) = 0;
  virtual void Value(float& v) = 0;
  virtual void Value(double& v) = 0;
  virtual void Value(bool& v) = 0;
  virtual void Value(std::string& v) = 0;
  virtual void Value(Vec2& v) = 0;
  virtual void Value(Vec3& v) = 0;
  virtual void Value(Color& v) = 0;
  virtual void Value(RefBase& ref) = 0;

  template <typename E>
    requires std::is_enum_v<E>
  void Value(E& e) {
    int i = static_cast<int>(e);
    Value(i);
    e = static_cast<E>(i);
  }

  template <typename T>
  void Value(std::vector<T>& list) {
    const size_t n = EnterArray(list.size());
    if (n == kAbsent) return;
    list.resize(n);
    for (size_t i = 0; i < n; ++i) {
      EnterElement(i);
      if constexpr (std::is_same_v<T, bool>) {
        bool b = list[i];
        Value(b);
        list[i] = b;
      } else {
        Value(list[i]);
      }
      LeaveElement();
    }
    LeaveArray();
  }

  template <Reflectable T>
  void Value(T& record) {
    if (EnterRecord()) {
      record.Reflect(*this);
      LeaveRecord();
    }
  }

  static constexpr size_t kAbsent = static_cast<size_t>(-1);

 protected:
  // False when the member is absent (reading) — the field keeps its value.
  virtual bool EnterMember(const char* name) = 0;
  virtual void LeaveMember() = 0;
  // Returns the element count to use, or kAbsent when there is no array.
  virtual size_t EnterArray(size_t currentSize) = 0;
  virtual void EnterElement(size_t index) = 0;
  virtual void LeaveElement() = 0;
  virtual void LeaveArray() = 0;
  virtual bool EnterRecord() = 0;
  virtual void LeaveRecord() = 0;
};

}  // namespace engine
