// Saved progress whose rows are anything a file may hold: the input is a list of rows (key and value of
// any SQLite type: integer, float, text, blob, null, as keys too), written to a fresh store file, which the
// key-value store then opens, reads back through every getter, writes to and closes.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/store/KeyValueStore.h"

namespace {

std::filesystem::path s_file;

// Binds one fuzzed value of a fuzzed type at `index`.
void BindAny(sqlite3_stmt* s, int index, FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            sqlite3_bind_int64(s, index, in.ConsumeIntegral<int64_t>());
            break;
        case 1:
            sqlite3_bind_double(s, index, in.ConsumeFloatingPoint<double>());
            break;
        case 2: {
            const std::string t = in.ConsumeRandomLengthString(64);
            sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case 3: {
            const std::string b = in.ConsumeRandomLengthString(64);
            sqlite3_bind_blob(s, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case 4:
            sqlite3_bind_null(s, index);
            break;
        default:
            // Numbers as text, the way an edited or older save may hold them.
            const std::string t =
                std::to_string(in.ConsumeIntegral<int64_t>()) + in.ConsumeRandomLengthString(4);
            sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
    }
}

// A store file holding the fuzzed rows; the keys it wrote, as text, in `keys`.
bool WriteRows(FuzzedDataProvider& in, std::vector<std::string>& keys) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(s_file.string() + suffix, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(s_file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    // Half the files use the table as the game makes it, half a looser one (a key of any type).
    const char* table = in.ConsumeBool()
                            ? "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"
                            : "CREATE TABLE prefs(key, value)";
    sqlite3_exec(db, table, nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &s, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int row = 0; row < 64 && in.remaining_bytes() > 0; ++row) {
        BindAny(s, 1, in);
        BindAny(s, 2, in);
        sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT CAST(key AS TEXT) FROM prefs", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        keys.emplace_back(k ? k : "");
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::Quiet();
    s_file = vxfuzz::Scratch() / "progress.db";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<std::string> keys;
    if (!WriteRows(in, keys)) return 0;
    vx::KeyValueStore store;
    store.Open(s_file);
    keys.push_back("Coins");
    for (const std::string& k : keys) {
        (void)store.Has(k);
        (void)store.GetInt(k, -1);
        (void)store.GetFloat(k, -1.f);
        (void)store.GetString(k, "none");
    }
    for (const auto& [k, v] : store.All()) (void)vx::KeyValueStore::ToText(v);
    if (!keys.empty()) store.SetInt(keys.front(), 1);
    store.Close();
    return 0;
}
