#include "app/Prefs.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "data/UserData.h"
#include "platform/app/App.h"
#include "platform/store/FolderLock.h"
#include "platform/store/KeyValueStore.h"

namespace vx {
namespace {

constexpr const char* Usage =
    "usage: vexalune [--data-dir DIR] prefs list | get KEY | set KEY VALUE | delete KEY";

int Refuse(const std::string& why) {
    std::cerr << "vexalune prefs: " << why << "\n" << Usage << "\n";
    return 2;
}

// Text as the save editor prints it: no raw control characters, so a stored key or value can never fake
// a line of its own; a backslash is doubled so that the escapes read back unambiguously.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            constexpr char Hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

int RunPrefs(const std::string& dataDir, const std::vector<std::string>& args) {
    if (args.empty()) return Refuse("no command given");
    const std::string& cmd = args[0];
    const size_t want = cmd == "list" ? 1 : cmd == "get" || cmd == "delete" ? 2 : cmd == "set" ? 3 : 0;
    if (want == 0) return Refuse("unknown command \"" + Printable(cmd) + "\"");
    if (args.size() != want)
        return Refuse("\"" + cmd + "\" takes " + std::to_string(want - 1) + " argument(s), " +
                      std::to_string(args.size() - 1) + " given");
    if (want >= 2 && args[1].empty()) return Refuse("the key is empty");

    UserData::Edit edit;
    if (cmd == "set") {
        edit = UserData::CheckEdit(args[1], args[2]);
        if (!edit.refusal.empty()) return Refuse(edit.refusal);  // nothing written
    }

    const std::filesystem::path dir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    const std::filesystem::path file = dir / KeyValueStore::FileName;
    std::error_code ec;
    const bool reading = cmd == "list" || cmd == "get";
    if (reading && !std::filesystem::exists(file, ec)) return cmd == "get" ? 1 : 0;  // nothing saved yet
    if (!reading) std::filesystem::create_directories(dir, ec);

    KeyValueStore store;
    if (reading) {
        // Reading never moves, repairs or writes anything, whatever state the file is in.
        if (!store.OpenForReading(file)) {
            std::cerr << "vexalune prefs: saved progress " << file.string() << " cannot be read ("
                      << Printable(store.Problem()) << ")\n";
            return 1;
        }
        if (cmd == "list") {
            for (const auto& [key, value] : store.All())
                std::cout << Printable(key) << "=" << Printable(KeyValueStore::ToText(value)) << "\n";
            return 0;
        }
        if (!store.Has(args[1])) return 1;
        std::cout << Printable(store.GetString(args[1])) << "\n";
        return 0;
    }
    // A running game keeps all of its values in memory and writes them back: a change made beside it
    // would be overwritten, so none is made.
    FolderLock lock;
    std::string why;
    if (lock.Take(dir, 500, why) == FolderLock::Outcome::Busy) {
        std::cerr << "vexalune prefs: a game is running on " << dir.string()
                  << "; quit it before changing its saved progress\n";
        return 2;
    }
    store.Open(file);
    const std::string& key = args[1];
    bool ok = cmd == "set" ? (edit.isText ? store.SetString(key, args[2]) : store.SetInt(key, edit.number))
                           : store.Delete(key);
    ok = store.Save() && ok;
    if (!ok) {
        std::cerr << "vexalune prefs: the change to \"" << key << "\" could not be written to "
                  << file.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vx
