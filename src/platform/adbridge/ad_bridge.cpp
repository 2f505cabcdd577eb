/*
 * Placement ads are recorded at once, while a rewarded request takes two steps: startRewarded
 * files its callback in open_, and service() later resolves it. The policy and answer() both feed
 * the answers_ queue, and service() alone drains it and runs callbacks. An id stays in open_ from
 * its request until service() takes it out.
 */
#include "platform/adbridge/ad_bridge.h"

#include <exception>
#include <utility>

#include "platform/core/log.h"

namespace nm {

void AdBridge::showPlacement(std::string_view placement, bool banner) {
  record({.kind = suppressed_ ? AdEventKind::Skipped : AdEventKind::Shown,
          .placement = std::string(placement),
          .argument = {},
          .banner = banner,
          .requestId = 0});
}

AdBridge::RequestId AdBridge::startRewarded(std::string_view placement, SuccessCallback onSuccess,
                                            std::string_view argument) {
  const RequestId id = nextId_++;
  open_[id] = OpenRequest{std::string(placement), std::string(argument), std::move(onSuccess)};
  record({.kind = AdEventKind::RewardRequested,
          .placement = std::string(placement),
          .argument = std::string(argument),
          .banner = false,
          .requestId = id});
  // Under Held nothing is queued, so the request stays open until answer() names its id.
  if (policy_ != RewardPolicy::Held) answers_.push_back({id, policy_ == RewardPolicy::AlwaysSucceed});
  return id;
}

void AdBridge::service() {
  // Answers reported by callbacks run below wait for the next service().
  const std::vector<Answer> due = std::exchange(answers_, {});
  for (const Answer& a : due) {
    auto it = open_.find(a.id);
    if (it == open_.end()) continue;  // already resolved by an earlier report
    // The request leaves open_ before its callback runs, so the callback may start new requests
    // freely. With answers {1, true} and {1, false} queued, the first grants and the second finds
    // no entry.
    OpenRequest request = std::move(it->second);
    open_.erase(it);
    record({.kind = a.success ? AdEventKind::RewardGranted : AdEventKind::RewardFailed,
            .placement = request.placement,
            .argument = request.argument,
            .banner = false,
            .requestId = a.id});
    if (!a.success || !request.onSuccess) continue;
    try {
      request.onSuccess();
    } catch (const std::exception& e) {
      logError("reward callback of \"" + request.placement + "\" failed: " + e.what());
    } catch (...) {
      logError("reward callback of \"" + request.placement + "\" failed");
    }
  }
}

bool AdBridge::answer(RequestId id, bool success) {
  // Queuing an answer does not close the request, so two calls before service() both return true
  // and the first decides.
  if (!open_.contains(id)) {
    logWarning("ad bridge: answer for request #" + std::to_string(id) + " which is not open");
    return false;
  }
  answers_.push_back({id, success});
  return true;
}

std::vector<AdBridge::RequestId> AdBridge::openRequests() const {
  std::vector<RequestId> ids;
  ids.reserve(open_.size());
  // Ids count up from 1 and the map is sorted by id, which gives oldest first.
  for (const auto& [id, request] : open_) ids.push_back(id);
  return ids;
}

void AdBridge::record(AdEvent event) {
  // The line is built before the move, which may leave the event's strings empty.
  logInfo("ad bridge: " + describe(event));
  events_.push_back(std::move(event));
}

}  // namespace nm
