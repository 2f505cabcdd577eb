#pragma once
// Makes each frame's stored-settings writes durable when the frame ends: one commit per frame that wrote.

#include <string>

#include "platform/core/engine_system.h"

namespace nm {

class SettingsCommitSystem final : public EngineSystem {
public:
  // Commits the store installed in Prefs. A failed commit keeps its writes pending and is retried at the
  // next frame end; each distinct failure is logged once, and a success after failures is logged too.
  void frameEnded(Engine&) override;

private:
  std::string lastError_;  // empty while commits succeed
};

}  // namespace nm
