/*
 * Keeps one process-wide table of shaders by name, filled with the built-in names on first use.
 * find() looks a name up, while define() adds an entry or swaps the pass of an existing one in
 * place, so pointers handed out earlier see the new pass.
 */
#include "platform/render/shader.h"

#include <map>
#include <memory>
#include <set>

#include "platform/core/log.h"

namespace nm {
namespace {

struct Registry {
  std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
  std::set<std::string, std::less<>> reportedMisses;

  Registry() {
    for (const char* name : {"Standard", "Unlit/Color", "Unlit/Texture", "Sprites/Default",
                             "Hidden/VexaEffects/Image Effects/CrispEffect"}) {
      shaders.emplace(name, std::make_unique<Shader>(name));
    }
  }
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

const Shader* Shader::find(std::string_view name) {
  Registry& r = registry();
  if (auto it = r.shaders.find(name); it != r.shaders.end()) return it->second.get();
  // emplace tells whether the name was new, so a lookup repeated every frame logs a single error.
  if (r.reportedMisses.emplace(name).second) logError("Shader::find: no shader named \"" + std::string(name) + "\"");
  return nullptr;
}

const Shader* Shader::define(std::string name, ShaderPass pass) {
  Registry& r = registry();
  auto it = r.shaders.find(name);
  if (it == r.shaders.end()) it = r.shaders.emplace(name, std::make_unique<Shader>(name)).first;
  it->second->pass_ = std::move(pass);
  return it->second.get();
}

}  // namespace nm
