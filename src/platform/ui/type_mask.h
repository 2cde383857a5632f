#pragma once
// "Is this component one of these types?" for walks that visit every
// component every frame. The answer is worked out once per dynamic type with
// dynamic_cast and then found by the type's identity, so a frame costs a
// table probe per component instead of a cast per type asked about.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/game_object.h"

namespace ui {

template <typename... Ts>
class TypeMask {
  static_assert(sizeof...(Ts) <= 32);

 public:
  // Bit i is set when c is (or derives from) the i-th type.
  uint32_t Of(const engine::Component& c) {
    const std::type_info* id = &typeid(c);
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
      if (slots_[i].id == id) return slots_[i].bits;
      if (!slots_[i].id) return Insert(c, id);
    }
  }

  template <typename T>
  static constexpr uint32_t Bit() {
    uint32_t bit = 0, k = 0;
    ((bit |= std::is_same_v<T, Ts> ? 1u << k : 0u, ++k), ...);
    return bit;
  }

 private:
  struct Slot {
    const std::type_info* id = nullptr;
    uint32_t bits = 0;
  };

  static size_t Hash(const std::type_info* id) {
    return (reinterpret_cast<uintptr_t>(id) >> 4) * 0x9E3779B97F4A7C15ull >> 20;
  }

  uint32_t Insert(const engine::Component& c, const std::type_info* id) {
    uint32_t bits = 0, k = 0;
    ((bits |= dynamic_cast<const Ts*>(&c) ? 1u << k : 0u, ++k), ...);
    // Kept at most half full so probes stay short and always end.
    if (++used_ * 2 > slots_.size()) Grow();
    Place(id, bits);
    return bits;
  }

  void Place(const std::type_info* id, uint32_t bits) {
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(id) & mask;
    while (slots_[i].id) i = (i + 1) & mask;
    slots_[i] = {id, bits};
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.id) Place(s.id, s.bits);
  }

  std::vector<Slot> slots_ = std::vector<Slot>(64);
  size_t used_ = 0;
};

}  // namespace ui
