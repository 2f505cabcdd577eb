/*
 * Turns recorded ad events into text, with optional parts appended only when they are set.
 */
#include "platform/adbridge/ad_event.h"

namespace nm {

std::string_view toString(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Shown: return "shown";
    case AdEventKind::Skipped: return "skipped";
    case AdEventKind::RewardRequested: return "reward-requested";
    case AdEventKind::RewardGranted: return "reward-granted";
    case AdEventKind::RewardFailed: return "reward-failed";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::string describe(const AdEvent& event) {
  std::string line(toString(event.kind));
  line += " \"" + event.placement + "\"";
  // Real request ids start at 1, so 0 marks a placement ad and prints no number.
  if (event.requestId != 0) line += " #" + std::to_string(event.requestId);
  if (event.banner) line += " banner";
  if (!event.argument.empty()) line += " arg=\"" + event.argument + "\"";
  return line;
}

}  // namespace nm
