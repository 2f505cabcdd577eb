/*
 * Reduces a car to records that two runs can be compared by, and restarts the random generator for
 * a step. The hash runs the raw bits of the figures through FNV-1a, while the checkpoint copies
 * readable numbers; both only read the car. The order in which values enter the hash matters:
 * changing it makes earlier recordings seem to depart.
 */
#include "replay/car_state.h"

#include <bit>

#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/kb_player_handler.h"

namespace nm::replay {

namespace {

class Fnv {
public:
  void add(std::uint32_t bits) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash_ ^= (bits >> shift) & 0xFFu;
      hash_ *= 16777619u;
    }
  }
  void add(float value) { add(std::bit_cast<std::uint32_t>(value)); }
  void add(Vector3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  std::uint32_t value() const { return hash_; }

private:
  std::uint32_t hash_ = 2166136261u;
};

}  // namespace

std::uint8_t stateHash(const DV_CarController& car) {
  Fnv fnv;
  fnv.add(car.transform().position());
  const Quaternion rotation = car.transform().rotation();
  fnv.add(rotation.x);
  fnv.add(rotation.y);
  fnv.add(rotation.z);
  fnv.add(rotation.w);
  if (const Rigidbody* body = car.rigid()) {
    fnv.add(body->velocity());
    fnv.add(body->angularVelocity());
  }
  if (const auto* handler = car.getComponent<KB_PlayerHandler>()) {
    fnv.add(handler->score);
    fnv.add(handler->distance);
    fnv.add(static_cast<std::uint32_t>(handler->nearMisses));
  }
  const std::uint32_t h = fnv.value();
  // XORs the four bytes into one, so that each of them counts: 0x12345678 gives 0x12 ^ 0x34 ^ 0x56
  // ^ 0x78 = 0x08.
  return static_cast<std::uint8_t>(h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24));
}

Checkpoint checkpointOf(const DV_CarController& car) {
  Checkpoint c{.speed = car.speed, .position = car.transform().position()};
  if (const auto* handler = car.getComponent<KB_PlayerHandler>()) {
    c.km = handler->distance;
    c.points = handler->score;
    c.nearMisses = handler->nearMisses;
  }
  return c;
}

// The + 1 keeps step 0 from starting at the bare seed; sums and products wrap modulo 2^32.
void reseedAfterDriver(std::uint32_t seed, std::size_t step) {
  // SplitMix32-style mixing, so that neighbouring steps start unrelated streams.
  std::uint32_t z = seed + 0x9E3779B9u * static_cast<std::uint32_t>(step + 1);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  Random::seed(z ^ (z >> 16));
}

}  // namespace nm::replay
