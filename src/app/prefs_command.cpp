// nearmiss prefs: list, read, write and reset the installation's stored settings.

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "command_failure.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "platform/core/escaped_text.h"
#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/prefs.h"

namespace nm::app {
namespace {

// Filled while the command line is parsed and read by the callbacks afterwards. The option
// pointers are needed because a value cannot tell whether it was given: --int 0 leaves intValue as
// it was. The command-line parser owns the options.
struct PrefsArgs {
  std::string key;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  bool boolValue = false;
  std::string colorText;
  bool yes = false;
  CLI::Option* intOption = nullptr;
  CLI::Option* floatOption = nullptr;
  CLI::Option* stringOption = nullptr;
  CLI::Option* boolOption = nullptr;
  CLI::Option* colorOption = nullptr;
};

// Writes the shortest text that reads back as the same float, so 0.1f prints as 0.1 and not as
// 0.100000001. That form needs about 15 characters at most, so the buffer cannot run out and the
// error code is not looked at.
std::string floatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<float> parseFloat(std::string_view text) {
  const auto value = cli::parseFinite(text);
  // The range is tested before narrowing: 1e39 is finite but above the largest float, about
  // 3.4e38, and is refused instead of becoming infinite.
  if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*value);
}

std::optional<Color> parseColor(std::string_view text) {
  float channels[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',');
    // The first three channels must be followed by a comma and the fourth must not: "1,0,0" fails
    // at i = 2 and "1,0,0,1,0" at i = 3.
    if ((comma == std::string_view::npos) != (i == 3)) return std::nullopt;
    const auto channel = parseFloat(text.substr(0, comma));
    if (!channel) return std::nullopt;
    channels[i] = *channel;
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// key, kind, value, and the decoded boolean or colour where the value is one; tab-separated.
std::string describe(const SettingsEntry& entry) {
  std::string line = escapedText(entry.key, false) + '\t' + std::string(toString(entry.kind())) + '\t';
  if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
    line += std::to_string(*i);
    // Booleans are stored as integers, so the key alone tells whether this column belongs here.
    // Only 1 reads as true; a stored 2 prints as false.
    if (keys::isBooleanKey(entry.key)) line += std::string("\tbool ") + (*i == 1 ? "true" : "false");
  } else if (const auto* f = std::get_if<float>(&entry.value)) {
    line += floatText(*f);
  } else {
    const auto& text = std::get<std::string>(entry.value);
    line += escapedText(text, true);
    // A colour is stored as an ordinary string, so every string is tried, and one that does not
    // decode simply gets no extra column.
    if (const DecodedColor decoded = decodeColor(text); decoded.status == ColorTextStatus::Ok) {
      line += "\tcolour " + floatText(decoded.color.r) + ", " + floatText(decoded.color.g) + ", " +
              floatText(decoded.color.b) + ", " + floatText(decoded.color.a);
    }
  }
  return line;
}

// The installation's store, installed in Prefs for the codec while the command runs. A writer holds the
// data folder's lock for the whole command; a reader takes none and sees the last committed state.
class OpenedStore {
public:
  enum class Use { Read, Write };

  // Prefs gets the store last, once it is open. If opening fails the command ends here, with Prefs
  // not yet pointing at anything from this object.
  OpenedStore(const AppOptions& options, Use use) {
    const std::filesystem::path dir = resolveDataDir(options);
    try {
      if (use == Use::Write) {
        writable_.emplace(openWritableInstallationSettings(dir));
        store_ = writable_->store.get();
      } else {
        reader_ = openInstallationSettings(dir, SqliteSettingsStore::Access::Read);
        store_ = reader_.get();
      }
    } catch (const SettingsError& error) {
      failCommand("prefs", error.what());
    }
    Prefs::install(store_);
  }
  // Runs before the members are destroyed, so Prefs lets go of the store while it still exists.
  ~OpenedStore() { Prefs::install(nullptr); }
  // Not copyable: a destroyed copy would clear Prefs while the other object is still in use.
  OpenedStore(const OpenedStore&) = delete;
  OpenedStore& operator=(const OpenedStore&) = delete;

  SqliteSettingsStore& operator*() const { return *store_; }
  SqliteSettingsStore* operator->() const { return store_; }

  // Has to follow the changes of a writing command. The durable commit is asked for before the
  // commit it applies to, and on an error the pending writes are dropped before the command fails.
  void commit() {
    try {
      store_->requireDurableCommit();
      store_->commit();
    } catch (const SettingsError& error) {
      store_->abandonPendingWrites();
      failCommand("prefs", error.what());
    }
  }

private:
  std::optional<WritableSettings> writable_;  // a writer's store, with its locks
  std::unique_ptr<SqliteSettingsStore> reader_;
  // Points into whichever member above was filled and owns nothing itself.
  SqliteSettingsStore* store_ = nullptr;  // one of the two
};

// An empty store prints nothing and still succeeds.
void listCommand(const AppOptions& options) {
  OpenedStore store(options, OpenedStore::Use::Read);
  for (const SettingsEntry& entry : store->entries()) std::cout << describe(entry) << '\n';
}

// Searches the entries because the kind is not known from the key, and a typed read would have to
// assume one. A missing key fails the command, which sets it apart from a stored empty string.
void getCommand(const AppOptions& options, const PrefsArgs& args) {
  OpenedStore store(options, OpenedStore::Use::Read);
  for (const SettingsEntry& entry : store->entries()) {
    if (entry.key == args.key) {
      std::cout << describe(entry) << '\n';
      return;
    }
  }
  failCommand("prefs", sayText("no stored setting ", "没有存储的设置 ") + escapedText(args.key, true));
}

void setCommand(const AppOptions& options, const PrefsArgs& args) {
  OpenedStore store(options, OpenedStore::Use::Write);
  // Exactly one value option is present by now, so the final branch can only be --color.
  if (args.intOption->count() > 0) {
    store->setInt(args.key, args.intValue);
  } else if (args.floatOption->count() > 0) {
    store->setFloat(args.key, args.floatValue);
  } else if (args.stringOption->count() > 0) {
    store->setString(args.key, args.stringValue);
  } else if (args.boolOption->count() > 0) {
    // SetBool and SetColor take no store argument; they reach this one through Prefs, where
    // OpenedStore has installed it.
    StoredValueCodec::SetBool(args.key, args.boolValue);
  } else {
    const auto color = parseColor(args.colorText);
    // Ends the command before anything has been set or committed, so a mistyped colour changes
    // nothing.
    if (!color) failCommand("prefs", "--color takes four numbers r,g,b,a, for example 1,0,0,1", 2);
    StoredValueCodec::SetColor(args.key, *color);
  }
  store.commit();
  // Printed from the store and not from the arguments, so the line shows the form the value took:
  // --bool true appears as the integer 1.
  for (const SettingsEntry& entry : store->entries()) {
    if (entry.key == args.key) std::cout << describe(entry) << '\n';
  }
}

void resetCommand(const AppOptions& options, const PrefsArgs& args) {
  OpenedStore store(options, OpenedStore::Use::Write);
  // Counted before deleting, for both the question and the closing line. The writer's lock is held
  // while the question waits, so the number stays right.
  const std::size_t count = store->entries().size();
  if (!args.yes) {
    std::cout << say("Delete all ", "删除全部 ") << count << say(" stored settings in ", " 条存储的设置, 位于 ")
              << store->path().string() << "? [y/N] "
              << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Everything else cancels, including an empty line and the end of input, where the answer
    // stays empty. A run without anyone to answer therefore needs --yes.
    if (answer != "y" && answer != "Y" && answer != "yes") failCommand("prefs", sayText("reset cancelled; nothing changed", "已取消重置; 没有任何改变"));
  }
  store->deleteAll();
  store.commit();
  std::cout << say("Deleted ", "已删除 ") << count << say(" stored settings.\n", " 条存储的设置。\n");
}

}  // namespace

// The callbacks run after this function has returned, so they share ownership of the arguments.
// The options are captured by reference and have to outlive the app's parsing.
void addPrefsCommand(CLI::App& app, const AppOptions& options) {
  auto args = std::make_shared<PrefsArgs>();
  CLI::App* prefs = app.add_subcommand("prefs", "List, read, write or reset the stored settings");
  // Exactly one subcommand can run, which is why get and set may share one key field.
  prefs->require_subcommand(1);

  prefs->add_subcommand("list", "Print every key with its kind and value")->callback([&options] {
    // Comes first in each callback, so that every message after it is in the chosen language.
    chooseWords(options);
    listCommand(options);
  });

  CLI::App* get = prefs->add_subcommand("get", "Print one key with its kind and value");
  get->add_option("KEY", args->key, "The key")->required();
  get->callback([&options, args] {
    chooseWords(options);
    getCommand(options, *args);
  });

  CLI::App* set = prefs->add_subcommand("set", "Write one key");
  set->add_option("KEY", args->key, "The key")->required()->check(cli::nonEmpty());
  CLI::Option_group* value = set->add_option_group("value", "The value and its kind (exactly one)");
  args->intOption = value->add_option("--int", args->intValue, "32-bit integer, in decimal")
                        ->check(cli::integerOf<std::int32_t>());
  args->floatOption = value->add_option("--float", args->floatValue, "Finite 32-bit float")->check(cli::finiteIn());
  args->stringOption = value->add_option("--string", args->stringValue, "UTF-8 text");
  args->boolOption = value->add_option("--bool", args->boolValue, "Boolean: 0, 1, true or false; stored as 1 or 0")
                         ->check(cli::boolean());
  args->colorOption = value->add_option("--color", args->colorText, "Colour r,g,b,a, stored as Base64 text");
  // setCommand relies on this: it tests four kinds and takes the fifth for granted.
  value->require_option(1);
  set->callback([&options, args] {
    chooseWords(options);
    setCommand(options, *args);
  });

  CLI::App* reset = prefs->add_subcommand("reset", "Delete every stored setting");
  reset->add_flag("--yes,-y", args->yes, "Do not ask for confirmation");
  reset->callback([&options, args] {
    chooseWords(options);
    resetCommand(options, *args);
  });
}

}  // namespace nm::app
