#pragma once
// The application's resources, loaded by path (a path has no extension, e.g. "UILanguageTextConfig").
//
// Two kinds exist: object assets, built by code that scene data registers under a path, and text assets,
// read from files under the content folder (data/): "<path>.json" or "<path>.txt". Loading builds or reads
// afresh each time; caching is the asset cache's job.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace nm {

struct TextAsset {
  std::string name;
  std::string text;
};

// A loaded resource, or none.
struct Asset {
  Handle<GameObject> object;               // an asset object (never updated, survives loads)
  std::shared_ptr<const TextAsset> text;

  bool isNone() const { return !object && !text; }
  bool operator==(const Asset& other) const { return object == other.object && text == other.text; }
};

class Resources {
public:
  using ObjectBuilder = std::function<GameObject&(Engine&)>;

  // The folder text assets are read from, unless set: $NEARMISS_CONTENT_DIR; else, for a program run from
  // the build tree, the source tree's data/; else <prefix>/share/nearmiss beside <prefix>/bin of the
  // running executable; else the source tree's data/.
  static void setContentRoot(std::filesystem::path root);
  static const std::filesystem::path& contentRoot();

  // A later registration under the same path replaces the earlier one.
  static void registerObject(std::string path, ObjectBuilder builder);

  // None for a path that names nothing, and for a path that would leave the content folder (absolute,
  // "..", empty parts); such paths are logged.
  static Asset load(std::string_view path);
  static std::filesystem::path textAssetFile(std::string_view path);  // empty when absent or unsafe

private:
  static std::map<std::string, ObjectBuilder, std::less<>>& objects();
};

}  // namespace nm
