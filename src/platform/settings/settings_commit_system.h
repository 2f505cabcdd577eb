#pragma once
// Makes each frame's stored-settings writes durable when the frame ends: one commit per frame that wrote.

#include "platform/core/engine_system.h"

namespace nm {

class SettingsCommitSystem final : public EngineSystem {
public:
  // Commits the store installed in Prefs. A failed commit is logged; its writes stay pending for the
  // next frame.
  void frameEnded(Engine&) override;
};

}  // namespace nm
