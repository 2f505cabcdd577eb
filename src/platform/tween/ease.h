#pragma once
// Easing curves: how far along its change a tween is at a fraction t of its duration.

namespace nm {

// OutQuad (fast start, soft stop) is what a tween gets unless it asks for another.
enum class Ease { Linear, InOutSine, OutQuad };

// t is clamped to 0..1; every curve gives 0 at 0 and 1 at 1.
float evaluate(Ease ease, float t);

}  // namespace nm
