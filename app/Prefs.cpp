/*
 * Runs one query or edit of the saved key-value store and returns its exit code. Arguments are
 * checked in full before the disk is touched; Refuse prints the reason and the usage to stderr and
 * yields 2. After that the store file in the data folder is opened, and the command either reads
 * from it or changes it and saves. A get of an absent key or a failed change yields 1, success 0.
 */
#include "app/Prefs.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/app/App.h"
#include "platform/store/KeyValueStore.h"

namespace vx {
namespace {

constexpr const char* Usage =
    "usage: vexalune [--data-dir DIR] prefs list | get KEY | set KEY VALUE | delete KEY";

int Refuse(const std::string& why) {
    std::cerr << "vexalune prefs: " << why << "\n" << Usage << "\n";
    return 2;
}

// How a VALUE of `prefs set` is stored.
enum class ValueKind { Integer, Text, OutOfRange };

// from_chars accepts no leading space or plus sign, so "-5" is an integer while "+5" and "12a"
// stay text. It consumes every digit even on overflow, so 3000000000 passes the end test and is
// then caught as OutOfRange.
ValueKind Classify(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, out);
    if (text.empty() || end != last) return ValueKind::Text;
    if (ec == std::errc::result_out_of_range) return ValueKind::OutOfRange;
    return ec == std::errc() ? ValueKind::Integer : ValueKind::Text;
}

}  // namespace

int RunPrefs(const std::string& dataDir, const std::vector<std::string>& args) {
    if (args.empty()) return Refuse("no command given");
    const std::string& cmd = args[0];
    // The count includes the command word itself; 0 marks an unknown command.
    const size_t want = cmd == "list" ? 1 : cmd == "get" || cmd == "delete" ? 2 : cmd == "set" ? 3 : 0;
    if (want == 0) return Refuse("unknown command \"" + cmd + "\"");
    if (args.size() != want)
        return Refuse("\"" + cmd + "\" takes " + std::to_string(want - 1) + " argument(s), " +
                      std::to_string(args.size() - 1) + " given");
    if (want >= 2 && args[1].empty()) return Refuse("the key is empty");

    int number = 0;
    ValueKind kind = ValueKind::Text;
    if (cmd == "set") {
        kind = Classify(args[2], number);
        if (kind == ValueKind::OutOfRange)
            return Refuse("\"" + args[2] + "\" is outside the integer range -2147483648 to 2147483647");
    }

    const std::filesystem::path dir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    const std::filesystem::path file = dir / KeyValueStore::FileName;
    std::error_code ec;
    const bool reading = cmd == "list" || cmd == "get";
    // Without a file, get answers as for an absent key and list succeeds with no output.
    if (reading && !std::filesystem::exists(file, ec)) return cmd == "get" ? 1 : 0;  // nothing saved yet
    if (!reading) std::filesystem::create_directories(dir, ec);

    KeyValueStore store;
    store.Open(file);
    if (cmd == "list") {
        for (const auto& [key, value] : store.All())
            std::cout << key << "=" << KeyValueStore::ToText(value) << "\n";
        return 0;
    }
    const std::string& key = args[1];
    if (cmd == "get") {
        if (!store.Has(key)) return 1;
        std::cout << store.GetString(key) << "\n";
        return 0;
    }
    bool ok = cmd == "set"
                  ? (kind == ValueKind::Integer ? store.SetInt(key, number) : store.SetString(key, args[2]))
                  : store.Delete(key);
    // Save stands first so that it runs even when the change itself reported failure.
    ok = store.Save() && ok;
    if (!ok) {
        std::cerr << "vexalune prefs: the change to \"" << key << "\" could not be written to "
                  << file.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vx
