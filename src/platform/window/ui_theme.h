#pragma once
// The one look of the user interface: its palette and the shapes' proportions. Scene data picks roles
// (a panel's tint, a text's size); the colours a widget shows by state live here.

#include "platform/core/math.h"

namespace nm::window::theme {

inline constexpr Color kButton{0.96f, 0.47f, 0.12f, 1};
inline constexpr Color kButtonHover{1.0f, 0.6f, 0.25f, 1};
inline constexpr Color kButtonPressed{0.74f, 0.32f, 0.05f, 1};
inline constexpr Color kButtonDisabled{0.35f, 0.37f, 0.42f, 0.85f};
inline constexpr Color kButtonEdge{1, 1, 1, 0.55f};
inline constexpr Color kTextOutline{0.02f, 0.03f, 0.06f, 0.85f};
inline constexpr Color kCoin{1.0f, 0.78f, 0.15f, 1};
inline constexpr Color kCoinRim{0.7f, 0.48f, 0.05f, 1};
inline constexpr Color kPipOn{0.25f, 0.85f, 0.45f, 1};
inline constexpr Color kPipOff{0.3f, 0.32f, 0.38f, 1};
inline constexpr Color kWheelA{0.96f, 0.47f, 0.12f, 1};
inline constexpr Color kWheelB{0.12f, 0.2f, 0.38f, 1};
inline constexpr Color kDialFace{0.02f, 0.03f, 0.06f, 0.55f};
inline constexpr Color kDialTick{0.9f, 0.92f, 1, 0.9f};
inline constexpr Color kDialRed{1, 0.25f, 0.2f, 1};
// Red and bright enough to read over any part of the road.
inline constexpr Color kNeedle{1, 0.16f, 0.08f, 1};

// Corner radius as a share of the shorter side.
inline constexpr float kRounding = 0.28f;

}  // namespace nm::window::theme
