#pragma once
// Each subcommand registers itself on the top-level app. A command that fails throws CLI::RuntimeError
// with its exit code after printing a clear message.

#include <CLI/CLI.hpp>

#include "app_options.h"

namespace nm::app {

void addPrefsCommand(CLI::App& app, const AppOptions& options);
void addServerCommand(CLI::App& app, const AppOptions& options);
void addRaceCommand(CLI::App& app, const AppOptions& options);
void addAutoplayCommand(CLI::App& app, const AppOptions& options);
void addShowroomCommand(CLI::App& app, const AppOptions& options);
void addOnlineCommand(CLI::App& app, const AppOptions& options);
void addRewardsCommand(CLI::App& app, const AppOptions& options);
void addGarageCommand(CLI::App& app, const AppOptions& options);
void addWheelCommand(CLI::App& app, const AppOptions& options);
void addCareerCommand(CLI::App& app, const AppOptions& options);
void addCarsCommand(CLI::App& app, const AppOptions& options);
void addPlayCommand(CLI::App& app, const AppOptions& options);
void addSimCommand(CLI::App& app, const AppOptions& options);

}  // namespace nm::app
