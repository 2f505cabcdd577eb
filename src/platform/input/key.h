#pragma once
// Keyboard keys, as far as the game and the command line name them. Escape is also the phone's back key.

#include <optional>
#include <string_view>

namespace nm {

enum class Key {
  Escape, Return, Space, Backspace, Tab, UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
};

inline constexpr int kKeyCount = static_cast<int>(Key::Alpha9) + 1;

// "Escape", "Return", "C", "Alpha1" ...: the enumerator's own name.
std::string_view keyName(Key key);
// The key of that name, matched without regard to case; none for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace nm
