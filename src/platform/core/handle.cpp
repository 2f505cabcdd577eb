/*
 * Lets code refer to objects that may die, through a slot index and a generation instead of a
 * pointer. Binding takes a slot, release raises its generation and frees it for reuse, and resolve
 * accepts only a matching generation. A second map redirects references from originals to their
 * copies while a copy is under way. All of it lives in one table shared by the whole program.
 */
#include "platform/core/handle.h"

#include <algorithm>
#include <vector>

namespace nm {

namespace {

struct Slot {
  Referable* target = nullptr;
  std::uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is the empty reference
  std::vector<std::uint32_t> freeList;
  // While copying: by the original's slot index, the original's ref and its copy's (an empty original
  // means none). Kept between copies, so a copy allocates nothing here once the table has grown.
  std::vector<std::pair<SlotRef, SlotRef>> remap;
  std::vector<std::uint32_t> remapped;  // the indexes set in remap
  int remapDepth = 0;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Referable::~Referable() { SlotTable::release(*this); }

// The slot has no target yet, so its reference resolves to null until attach fills it in.
SlotRef SlotTable::reserve() {
  Table& t = table();
  std::uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  return {index, t.slots[index].generation};
}

SlotRef SlotTable::bind(Referable& target) {
  SlotRef ref = reserve();
  attach(ref, target);
  return ref;
}

void SlotTable::attach(SlotRef slot, Referable& target) {
  table().slots[slot.index].target = &target;
  target.slot_ = slot.index;
}

void SlotTable::release(Referable& target) {
  if (target.slot_ == 0) return;
  Table& t = table();
  Slot& slot = t.slots[target.slot_];
  slot.target = nullptr;
  // Makes old references fail: after slot 7 at generation 3 is released, {7, 3} resolves to null,
  // and the next object there is {7, 4}.
  ++slot.generation;
  t.freeList.push_back(target.slot_);
  target.slot_ = 0;
}

SlotRef SlotTable::refOf(const Referable& target) {
  if (target.slot_ == 0) return {};
  return {target.slot_, table().slots[target.slot_].generation};
}

Referable* SlotTable::resolve(SlotRef ref) {
  const Table& t = table();
  if (ref.index == 0 || ref.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[ref.index];
  return slot.generation == ref.generation ? slot.target : nullptr;
}

void SlotTable::beginRemap() { ++table().remapDepth; }

void SlotTable::addRemap(SlotRef from, SlotRef to) {
  Table& t = table();
  // Grows to the size of the slot table at least, so that a copy of many objects does not resize
  // once per object.
  if (from.index >= t.remap.size()) t.remap.resize(std::max<std::size_t>(from.index + 1, t.slots.size()));
  // An empty first entry means the index is new, so it is noted only once even if its mapping is
  // replaced.
  if (t.remap[from.index].first.index == 0) t.remapped.push_back(from.index);
  t.remap[from.index] = {from, to};
}

void SlotTable::endRemap() {
  Table& t = table();
  // Nested copies share one map, which is emptied when the outermost ends. Only the noted indexes
  // are reset, not the whole map.
  if (--t.remapDepth > 0) return;
  for (const std::uint32_t index : t.remapped) t.remap[index] = {};
  t.remapped.clear();
}

bool SlotTable::remapping() { return table().remapDepth > 0; }

SlotRef SlotTable::remapped(SlotRef ref) {
  const Table& t = table();
  if (ref.index == 0 || ref.index >= t.remap.size()) return ref;
  const auto& [from, to] = t.remap[ref.index];
  // Compares the generation too, so a stale reference to an earlier object in the same slot is
  // returned unchanged.
  return from == ref ? to : ref;
}

}  // namespace nm
