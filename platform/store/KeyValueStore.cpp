/*
 * Keeps key-value pairs in memory and writes changes through to an SQLite table. Getters read the
 * map alone; setters and Delete change it, mark the key dirty and call Flush, which drops the
 * marks once the database has taken the changes. Open loads the rows and, when that fails, tries a
 * read-only open, moves a damaged file aside for a new one, or carries on in memory. In
 * memory-only operation values still change, but Flush returns false while changes are pending.
 * Save also checkpoints the journal.
 */
#include "platform/store/KeyValueStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <system_error>

#include "platform/app/App.h"
#include "platform/app/Trace.h"
#include "platform/core/Log.h"

namespace vx {
namespace fs = std::filesystem;

namespace {

// How opening a file went.
enum class OpenOutcome { Ok, ReadOnly, Damaged, Unavailable };

// Extended result codes carry the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
// Without the mask such variants would not match.
bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool IsAccessCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_AUTH;
}

// A lock says nothing about the file's health, so it is kept apart from damage and the file is not
// moved.
bool IsLockCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

TraceValue ToTrace(const KeyValueStore::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const float* f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

}  // namespace

// The open database and its statements, prepared once.
struct KeyValueStore::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* checkpoint = nullptr;
    bool writable = false;  // statements are ready and the file takes writes
    int lastCode = SQLITE_OK;
    std::string lastError;

    ~Db() {
        // Statements go before the connection, which SQLite would otherwise keep alive until they
        // are finalized. Finalizing null does nothing, so a half-prepared Db can be destroyed too.
        for (sqlite3_stmt* s : {upsert, remove, begin, commit, rollback, checkpoint}) sqlite3_finalize(s);
        if (db) sqlite3_close_v2(db);
    }

    // Copies the message at once, since the next call on the connection may replace it. Returns
    // false so that callers can write `return Fail(rc)`.
    bool Fail(int rc) {
        lastCode = rc;
        lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return false;
    }
    bool Exec(const char* sql) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        sqlite3_free(msg);
        return rc == SQLITE_OK || Fail(rc);
    }
    bool Prepare(const char* sql, sqlite3_stmt** out) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        return rc == SQLITE_OK || Fail(rc);
    }
    // Runs a statement that returns no rows (or ignores them); leaves it reset with no bindings.
    bool Run(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        while (rc == SQLITE_ROW) rc = sqlite3_step(s);
        // Reset makes the statement reusable and ends its hold on the database; clearing drops
        // pointers to strings bound without a copy.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE || Fail(rc);
    }
};

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() {
    Close();
}

namespace {
KeyValueStore& MainInstance() {
    static KeyValueStore store;
    return store;
}
}  // namespace

KeyValueStore& KeyValueStore::Main() {
    KeyValueStore& s = MainInstance();
    // Open marks the store open even when it ends up memory-only, so a failing file is not tried
    // again on each call.
    if (!s.IsOpen()) s.Open(App::Get().DataDir() / FileName);
    return s;
}

void KeyValueStore::OpenMain(const fs::path& dir) {
    // The error code is not examined here: if the folder is still missing, opening the file fails
    // and Open logs that.
    std::error_code ec;
    fs::create_directories(dir, ec);
    MainInstance().Open(dir / FileName);
}

void KeyValueStore::CloseMain() {
    MainInstance().Close();
}

namespace {

// Reads every row into `out`; false with the code in `db` on failure.
bool LoadRows(KeyValueStore::Db& db, std::map<std::string, KeyValueStore::Value, std::less<>>& out);

// Moves a damaged store and its journal files aside; returns the new name, or empty when it cannot move.
fs::path MoveAside(const fs::path& file) {
    // Uses the first number for which neither the database nor its journal name is taken, so an
    // earlier damaged copy is not overwritten. A failed rename ends the search, because another
    // number would hardly help.
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        if (fs::exists(aside, ec) || fs::exists(fs::path(aside) += "-wal", ec)) continue;
        fs::rename(file, aside, ec);
        if (ec) return {};
        // The -wal journal can hold committed changes that are not yet in the main file, and
        // SQLite finds it by name. It has to follow the old file and must not be left beside the
        // new one.
        fs::path wal = file;
        wal += "-wal";
        if (fs::exists(wal, ec)) fs::rename(wal, fs::path(aside) += "-wal", ec);
        fs::path shm = file;
        shm += "-shm";
        fs::remove(shm, ec);  // only an index of the journal; rebuilt from the files
        return aside;
    }
    return {};
}

}  // namespace

// A file that opens and reads; the caller classifies the outcome from the codes left in `db`.
static OpenOutcome OpenFile(KeyValueStore::Db& db, const fs::path& file,
                            std::map<std::string, KeyValueStore::Value, std::less<>>& values) {
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    // A folder, for instance, under the store's name counts as damage, so Open moves it aside and
    // creates a proper file.
    if (existed && !fs::is_regular_file(file, ec)) {
        db.lastError = "not a file";
        return OpenOutcome::Damaged;
    }
    // Turns the last error into an outcome. `readPhase` decides codes no test recognises: on a
    // file that existed, a read failure means damage, while a failure in later setup leads to a
    // read-only attempt.
    auto classify = [&](bool readPhase) {
        if (IsDamageCode(db.lastCode)) return OpenOutcome::Damaged;
        if (IsLockCode(db.lastCode))
            return OpenOutcome::Unavailable;  // another program holds it; leave it be
        if (IsAccessCode(db.lastCode)) return OpenOutcome::ReadOnly;
        // Any other failure while reading means the file cannot be read back.
        return readPhase && existed ? OpenOutcome::Damaged : OpenOutcome::ReadOnly;
    };

    int rc = sqlite3_open_v2(file.c_str(), &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        db.Fail(rc);
        // An existing file may still be readable; without one there is nothing a read-only open
        // could find.
        return existed ? OpenOutcome::ReadOnly : OpenOutcome::Unavailable;
    }
    sqlite3_extended_result_codes(db.db, 1);
    // Waits up to two seconds for another connection's lock before a call reports busy.
    sqlite3_busy_timeout(db.db, 2000);

    // Read phase: the journal mode and the check read the header and every page.
    if (!db.Exec("PRAGMA journal_mode=WAL") || !db.Exec("PRAGMA synchronous=NORMAL")) return classify(true);
    {
        sqlite3_stmt* check = nullptr;
        if (!db.Prepare("PRAGMA quick_check", &check)) return classify(true);
        rc = sqlite3_step(check);
        std::string verdict =
            rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : std::string();
        // The verdict was copied into a string first, because the column's text belongs to the
        // statement and dies with it.
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) {
            db.Fail(rc);
            return classify(true);
        }
        if (verdict != "ok") {
            // The check reports damage as an ordinary row of text, not as an error code, so the
            // code is set by hand.
            db.lastCode = SQLITE_CORRUPT;
            db.lastError = verdict;
            return OpenOutcome::Damaged;
        }
    }
    // `value` has no declared type, so SQLite keeps integers, reals and text as they were bound;
    // LoadRows relies on this to restore the same variant type.
    if (!db.Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"))
        return classify(false);
    if (!LoadRows(db, values)) return classify(true);

    // The chain stops at the first failure, leaving its code for classify. BEGIN IMMEDIATE takes
    // the write lock at once, so a conflict shows before any row is changed.
    const bool ready = db.Prepare(
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           &db.upsert) &&
                       db.Prepare("DELETE FROM prefs WHERE key = ?1", &db.remove) &&
                       db.Prepare("BEGIN IMMEDIATE", &db.begin) && db.Prepare("COMMIT", &db.commit) &&
                       db.Prepare("ROLLBACK", &db.rollback) &&
                       db.Prepare("PRAGMA wal_checkpoint(FULL)", &db.checkpoint);
    if (!ready) return classify(false);
    db.writable = true;
    return OpenOutcome::Ok;
}

namespace {

bool LoadRows(KeyValueStore::Db& db, std::map<std::string, KeyValueStore::Value, std::less<>>& out) {
    sqlite3_stmt* s = nullptr;
    if (!db.Prepare("SELECT key, value FROM prefs", &s)) return false;
    // Rows gather in a local map, so a failure halfway leaves `out` untouched.
    std::map<std::string, KeyValueStore::Value, std::less<>> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!k) continue;
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(s, 1);
                // Clamps instead of wrapping: a stored 3000000000 loads as 2147483647.
                rows[k] = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
                break;
            }
            case SQLITE_FLOAT:
                rows[k] = static_cast<float>(sqlite3_column_double(s, 1));
                break;
            // A null value gives no entry, so the getters return their default for it.
            case SQLITE_NULL:
                break;
            default: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                // The length comes from SQLite, so zero bytes inside the text survive. The text is
                // fetched first because fetching may convert the value and change its byte count.
                rows[k] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                break;
            }
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return db.Fail(rc);
    out = std::move(rows);
    return true;
}

// The file cannot be written: read what it holds without touching it.
bool OpenReadOnly(KeyValueStore::Db& db, const fs::path& file,
                  std::map<std::string, KeyValueStore::Value, std::less<>>& values) {
    // Without the create flag a missing file is an error, not a new empty store.
    const int rc = sqlite3_open_v2(file.c_str(), &db.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) return db.Fail(rc);
    sqlite3_extended_result_codes(db.db, 1);
    sqlite3_busy_timeout(db.db, 2000);
    return LoadRows(db, values);
}

// Tests access by really opening the file. A missing file counts as readable, so that Open does
// not try to move something that is not there.
bool Readable(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;  // nothing to move
    if (!fs::is_regular_file(file, ec)) return false;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

bool KeyValueStore::Open(const fs::path& file) {
    // Writes pending changes to the previous file while its name and connection are still set.
    Close();
    _file = file;
    _open = true;
    _writeFailureLogged = false;
    _values.clear();
    _dirty.clear();

    _db = std::make_unique<Db>();
    OpenOutcome outcome = OpenFile(*_db, file, _values);
    if (outcome == OpenOutcome::ReadOnly) {
        // Saved before the Db is replaced: the reason writing failed tells more than the error of
        // the second attempt.
        const std::string why = _db->lastError;
        _values.clear();
        _db = std::make_unique<Db>();
        if (!OpenReadOnly(*_db, file, _values)) {
            // Damaged, or a file this program may not even read: both are moved aside. Anything else (a lock,
            // a folder that cannot be written) leaves the file alone.
            outcome = IsDamageCode(_db->lastCode) || !Readable(file) ? OpenOutcome::Damaged
                                                                     : OpenOutcome::Unavailable;
            if (outcome == OpenOutcome::Unavailable) _db->lastError = why;
        } else {
            Log::Error("saved progress {} cannot be written ({}); this run keeps its progress in memory only",
                       file.string(), why);
            // The old values are loaded but the Db stays unwritable. Setting the flag keeps later
            // failures from logging the same thing again.
            _writeFailureLogged = true;
            return false;
        }
    }
    if (outcome == OpenOutcome::Damaged) {
        const std::string why = _db->lastError;
        _db.reset();  // the file must be closed before it moves
        _values.clear();
        const fs::path aside = MoveAside(file);
        if (aside.empty()) {
            Log::Error(
                "saved progress {} is damaged ({}) and cannot be moved aside; the game starts from "
                "defaults and keeps its progress in memory only",
                file.string(), why);
            _writeFailureLogged = true;
            return false;
        }
        Log::Error("saved progress {} was damaged ({}); it was kept as {} and the game starts from defaults",
                   file.string(), why, aside.string());
        _db = std::make_unique<Db>();
        // The file is new now, so this second attempt is final: another failure leaves the store
        // in memory only.
        outcome = OpenFile(*_db, file, _values);
        if (outcome != OpenOutcome::Ok) {
            _values.clear();
            _db.reset();
            _writeFailureLogged = true;  // the error above already told the player
            return false;
        }
        return true;
    }
    if (outcome == OpenOutcome::Unavailable) {
        Log::Error(
            "saved progress {} cannot be opened ({}); the game starts from defaults and keeps its "
            "progress in memory only",
            file.string(), _db->lastError);
        _values.clear();
        _db.reset();
        _writeFailureLogged = true;
        return false;
    }
    return true;
}

void KeyValueStore::Close() {
    if (!_open) return;
    // Needs the connection and the values, so it runs before both are dropped.
    Save();
    _db.reset();
    _values.clear();
    _dirty.clear();
    _open = false;
}

// True when the last change reached the database; a single pending key makes it false.
bool KeyValueStore::Persistent() const {
    return _db && _db->writable && _dirty.empty();
}

int KeyValueStore::GetInt(std::string_view key, int def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    // A stored float or string is not converted but gives the default. GetFloat also accepts an
    // int, and GetString any type: after SetInt 3 they return 3.0 and "3".
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(def);
    return ToText(it->second);
}

bool KeyValueStore::Has(std::string_view key) const {
    return _values.find(key) != _values.end();
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
    return Put(key, value);
}
bool KeyValueStore::SetFloat(std::string_view key, float value) {
    return Put(key, value);
}
bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Put(key, std::string(value));
}

bool KeyValueStore::Delete(std::string_view key) {
    if (Trace::Enabled()) Trace::Emit("store", {{"key", std::string(key)}, {"value", nullptr}});
    auto it = _values.find(key);
    // Even with nothing to delete, Flush gives changes left by an earlier failure another try, and
    // its result is returned.
    if (it == _values.end()) return Flush();
    _values.erase(it);
    // A dirty key that is absent from the map is what tells Flush to delete the row.
    _dirty.emplace(key);
    return Flush();
}

bool KeyValueStore::Put(std::string_view key, Value value) {
    if (Trace::Enabled()) Trace::Emit("store", {{"key", std::string(key)}, {"value", ToTrace(value)}});
    auto it = _values.find(key);
    if (it != _values.end()) {
        it->second = std::move(value);
        if (_dirty.find(key) == _dirty.end()) _dirty.emplace(key);
    } else {
        _values.emplace(std::string(key), std::move(value));
        _dirty.emplace(key);
    }
    return Flush();
}

bool KeyValueStore::Flush() {
    // With nothing pending the answer is true even for a store without a database.
    if (_dirty.empty()) return true;
    if (!_db || !_db->writable) return false;
    Db& db = *_db;
    const bool batch = _dirty.size() > 1;  // changes held back by an earlier failure go in one transaction
    if (batch && !db.Run(db.begin)) {
        ReportWriteFailure(db.lastError);
        return false;
    }
    for (const std::string& key : _dirty) {
        auto it = _values.find(key);
        sqlite3_stmt* s = it == _values.end() ? db.remove : db.upsert;
        // SQLite keeps the pointer without copying. That holds because the strings live in _dirty
        // and _values, which stay unchanged until Run has stepped the statement and cleared its
        // bindings.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != _values.end()) {
            const Value& v = it->second;
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(s, 2, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                // Widening to double is exact, so the narrowing in LoadRows gives back the same
                // float.
                sqlite3_bind_double(s, 2, *f);
            } else {
                const std::string& t = std::get<std::string>(v);
                sqlite3_bind_text(s, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            }
        }
        if (!db.Run(s)) {
            // Copied first, since a failing rollback would overwrite lastError.
            const std::string why = db.lastError;
            if (batch) db.Run(db.rollback);
            ReportWriteFailure(why);
            return false;
        }
    }
    if (batch && !db.Run(db.commit)) {
        const std::string why = db.lastError;
        db.Run(db.rollback);
        ReportWriteFailure(why);
        return false;
    }
    // Reached after full success. A failure keeps the whole set: if three changes are rolled back,
    // the next Put of a new key sends four in one transaction.
    _dirty.clear();
    if (_writeFailureLogged) {
        Log::Info("saved progress {} is written again", _file.string());
        _writeFailureLogged = false;
    }
    return true;
}

bool KeyValueStore::Save() {
    if (!_open) return false;
    if (!Flush()) return false;
    if (!_db || !_db->writable) return false;
    Db& db = *_db;
    // A checkpoint syncs the journal and then the database file: everything committed is on disk after it.
    int rc = sqlite3_step(db.checkpoint);
    // The first column is nonzero when the checkpoint was blocked. It must be read before the next
    // step discards the row, because the statement itself still finishes without an error.
    const bool busy = rc == SQLITE_ROW && sqlite3_column_int(db.checkpoint, 0) != 0;
    while (rc == SQLITE_ROW) rc = sqlite3_step(db.checkpoint);
    sqlite3_reset(db.checkpoint);
    if (rc != SQLITE_DONE) {
        db.Fail(rc);
        ReportWriteFailure(db.lastError);
        return false;
    }
    if (busy) {
        Log::Warn("saved progress {}: another program is reading it; the flush to disk is not complete",
                  _file.string());
        return false;
    }
    return true;
}

// Logs the first failure of a series; Flush lifts the mute once a write succeeds.
void KeyValueStore::ReportWriteFailure(const std::string& why) {
    if (_writeFailureLogged) return;
    _writeFailureLogged = true;
    Log::Error("saved progress {} cannot be written ({}); this run keeps its progress in memory only",
               _file.string(), why);
}

std::string KeyValueStore::ToText(const Value& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    // Gives the shortest text that reads back as the same float: 0.1 stays "0.1", where
    // std::to_string would give "0.100000".
    if (const float* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
    return std::get<std::string>(v);
}

void KeyValueStore::RefuseWritesForTests() {
    // Later writes fail inside SQLite while `writable` stays true, so Flush goes through its real
    // error path.
    if (_db && _db->db) _db->Exec("PRAGMA query_only=1");
}

}  // namespace vx
