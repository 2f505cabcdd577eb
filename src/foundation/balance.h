#pragma once
// Every change of a stored balance ("Currency", "Token", "EXP") goes through here, so that a sum saturates
// at the limits of the store's 32-bit integers instead of wrapping round to the other sign, and its commit
// is made durable. Purchases pass a negative amount. Counters that are progress, not money ("TotalCombo"),
// sum with saturatedSum and ride the next durable commit.

#include <cstdint>
#include <string_view>

namespace nm {

// a + b, held to the 32-bit range.
std::int32_t saturatedSum(std::int32_t a, std::int64_t b);
// A computed amount as a whole number of the store: truncated toward zero, held to the 32-bit range; NaN
// is 0.
std::int32_t saturatedInt(double value);
// Reads the integer at key (0 when missing), adds amount and stores the saturated sum, which it returns;
// the frame's commit is made durable.
std::int32_t addToStored(std::string_view key, std::int64_t amount);

}  // namespace nm
