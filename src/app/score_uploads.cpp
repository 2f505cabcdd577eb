/*
 * Hands each finished race to a background task that uploads it, and collects the verdicts later
 * from the frame loop. The upload call gathers everything the task needs and stores its future;
 * each frame start then logs and drops the futures that are ready. The list of futures has no
 * lock, so both calls belong on the same thread.
 */
#include "score_uploads.h"

#include <chrono>
#include <string>

#include "platform/core/escaped_text.h"
#include "platform/core/log.h"
#include "platform/net/connection_settings.h"
#include "platform/settings/prefs.h"
#include "platform/social/profile_folder.h"
#include "platform/social/social_system.h"
#include "replay/replay_codec.h"

namespace nm::app {
namespace {

// Shorter than a command's wait: a player who quits waits for no more than this.
constexpr std::chrono::seconds kWindowUploadWait{20};

void logAnswer(const leaderboard::UploadAnswer& answer) {
  // The reason is escaped before it is joined into a log line.
  const std::string reason = escapedText(answer.reason, false);
  switch (answer.kind) {
    case leaderboard::UploadAnswer::Kind::Recorded:
      logInfo(answer.best ? "leaderboard: the race was driven again and is your best on its board"
                          : "leaderboard: the race was driven again and recorded");
      return;
    case leaderboard::UploadAnswer::Kind::Refused: logWarning("leaderboard: the race was refused: " + reason); return;
    case leaderboard::UploadAnswer::Kind::Busy: logWarning("leaderboard: the race was not taken: " + reason); return;
    case leaderboard::UploadAnswer::Kind::Unreachable: logWarning("leaderboard: " + reason); return;
  }
}

}  // namespace

void ScoreUploads::upload(const replay::Replay& race) {
  if (!Prefs::hasKey(net::kServerAddressKey)) return;
  const std::string player = readProfileName(SocialSystem::defaultProfileFolder()).value_or("");
  if (player.empty()) {
    logWarning("leaderboard: the race was not uploaded: sign in first (the profile has no user name)");
    return;
  }
  // Settings, name and encoded replay are made here and owned by the task, so it reads neither the
  // stored settings nor the caller's race while running.
  pending_.push_back(std::async(std::launch::async,
                                [settings = net::storedConnectionSettings(), player, bytes = replay::encodeReplay(race)] {
                                  return leaderboard::uploadScore(settings, player, bytes, kWindowUploadWait);
                                }));
}

void ScoreUploads::frameStarted(Engine&) {
  std::erase_if(pending_, [](std::future<leaderboard::UploadAnswer>& upload) {
    // A zero wait only polls; calling get on an unfinished upload would stall the frame.
    if (upload.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    logAnswer(upload.get());
    // get empties the future, so the entry has to be erased in the same pass.
    return true;
  });
}

}  // namespace nm::app
