/*
 * Turns lifecycle callbacks and one named operation into text entries, so that a test can check
 * which ones ran and in what order. Several recorders may share one journal and are told apart by
 * their labels.
 */
#pragma once
// A component that writes every callback it receives into a shared journal, as "<label>.<callback>".

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace nm::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
  Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  bool callOperation(std::string_view name, const OperationArg&) override {
    if (name != "Ping") return false;
    note("Ping");
    return true;
  }

private:
  void note(const char* what) { journal_->push_back(label_ + "." + what); }
  // Not owned. It must outlive the component, because onDestroy still writes through it.
  Journal* journal_;
  std::string label_;
};

}  // namespace nm::test
