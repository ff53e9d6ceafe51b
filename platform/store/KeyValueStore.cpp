#include "platform/store/KeyValueStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/core/Contract.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/store/StoreFiles.h"

namespace vx {
namespace fs = std::filesystem;
using Values = std::map<std::string, KeyValueStore::Value, std::less<>>;

namespace {

// How opening or reading a file went.
enum class OpenOutcome { Ok, Damaged, Failed };

// Only these say the bytes are not a sound database; every other failure (full disk, I/O error, read-only
// file or folder, lock) leaves the file as it is.
bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

TraceValue ToTrace(const KeyValueStore::Value* v) {
    if (!v) return nullptr;
    if (const int* i = std::get_if<int>(v)) return *i;
    if (const float* f = std::get_if<float>(v)) return *f;
    return std::get<std::string>(*v);
}

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

uintmax_t SizeOf(const fs::path& file) {
    std::error_code ec;
    const uintmax_t n = fs::file_size(file, ec);
    return ec ? 0 : n;
}

// "file:" URI of a path, for opening it immutable.
std::string FileUri(const fs::path& file) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
}

}  // namespace

// The open database and its statements, prepared once.
struct KeyValueStore::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* checkpoint = nullptr;
    bool writable = false;  // statements are ready and the file takes writes
    long long changes = 0;  // the file's change counter as last read
    int countFd = -1;       // the count file beside the store, opened at the first count
    int lastCode = SQLITE_OK;
    std::string lastError;

    ~Db() {
        for (sqlite3_stmt* s : {upsert, remove, count, begin, commit, rollback, checkpoint})
            sqlite3_finalize(s);
        if (db) sqlite3_close_v2(db);
        if (countFd >= 0) ::close(countFd);
    }

    bool Fail(int rc) {
        lastCode = rc;
        lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return false;
    }
    bool OpenAt(const std::string& name, int flags) {
        const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        return true;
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
    // Runs a statement; leaves it reset with no bindings. The first column of the last row goes to `out`.
    bool Run(sqlite3_stmt* s, long long* out = nullptr) {
        int rc = sqlite3_step(s);
        while (rc == SQLITE_ROW) {
            if (out) *out = sqlite3_column_int64(s, 0);
            rc = sqlite3_step(s);
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE || Fail(rc);
    }
    OpenOutcome Outcome() const {
        return IsDamageCode(lastCode) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }

    // Reads the whole file once: damage shows here as a failed check.
    OpenOutcome Check() {
        sqlite3_stmt* check = nullptr;
        if (!Prepare("PRAGMA quick_check", &check)) return Outcome();
        const int rc = sqlite3_step(check);
        const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        const std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) {
            Fail(rc);
            return Outcome();
        }
        if (verdict != "ok") {
            lastCode = SQLITE_CORRUPT;
            lastError = verdict;
            return OpenOutcome::Damaged;
        }
        return OpenOutcome::Ok;
    }

    // Every row into `out` and the change counter (0 in a file without one).
    OpenOutcome Load(Values& out) {
        sqlite3_stmt* s = nullptr;
        changes = 0;
        if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'changes'", -1, &s, nullptr) ==
            SQLITE_OK) {
            if (sqlite3_step(s) == SQLITE_ROW) changes = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
        s = nullptr;
        if (!Prepare("SELECT key, value FROM prefs", &s)) {
            // A fresh file read before any table exists holds no rows.
            if (sqlite3_errcode(db) == SQLITE_ERROR && lastError.starts_with("no such table")) {
                out.clear();
                return OpenOutcome::Ok;
            }
            return Outcome();
        }
        Values rows;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (!k) continue;
            std::string key(k, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            switch (sqlite3_column_type(s, 1)) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(s, 1);
                    rows[key] = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
                    break;
                }
                case SQLITE_FLOAT:
                    rows[key] = static_cast<float>(sqlite3_column_double(s, 1));
                    break;
                case SQLITE_NULL:
                    break;  // no value: reads as absent
                default: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                    rows[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                    break;
                }
            }
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            Fail(rc);
            return Outcome();
        }
        out = std::move(rows);
        return OpenOutcome::Ok;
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
fs::path& MainDir() {
    static fs::path dir;
    return dir;
}
}  // namespace

KeyValueStore& KeyValueStore::Main() {
    VX_ASSERT(OnMainThread());
    KeyValueStore& s = MainInstance();
    if (!s.IsOpen()) {
        const fs::path dir = MainDir().empty() ? DefaultDataDir() : MainDir();
        StoreFiles::Get().MakeDir(dir);
        s.Open(dir / FileName);
    }
    return s;
}

void KeyValueStore::SetMainDir(const fs::path& dir) {
    MainDir() = dir;
}

void KeyValueStore::OpenMain(const fs::path& dir) {
    StoreFiles::Get().MakeDir(dir);
    MainInstance().Open(dir / FileName);
}

KeyValueStore* KeyValueStore::MainIfOpen() {
    KeyValueStore& s = MainInstance();
    return s.IsOpen() ? &s : nullptr;
}

void KeyValueStore::CloseMain() {
    MainInstance().Close();
}

namespace {

// Moves a damaged store and its journal aside; returns the new name, or empty when it cannot move.
fs::path MoveAside(const fs::path& file) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = WithSuffix(file, (".damaged-" + std::to_string(n)).c_str());
        if (fs::exists(aside, ec) || fs::exists(WithSuffix(aside, "-wal"), ec)) continue;
        fs::rename(file, aside, ec);
        if (ec) return {};
        const fs::path wal = WithSuffix(file, "-wal");
        if (fs::exists(wal, ec)) fs::rename(wal, WithSuffix(aside, "-wal"), ec);
        fs::remove(WithSuffix(file, "-shm"), ec);  // only an index of the journal; rebuilt from the files
        fs::remove(WithSuffix(file, KeyValueStore::CountSuffix), ec);  // counts the changes of the old file
        return aside;
    }
    return {};
}

// Opens the file for writing: journal, check, tables, rows, statements. A file that opens but refuses
// writes (read-only) is a failure too, so that it is read the careful way.
OpenOutcome OpenWritable(KeyValueStore::Db& db, const fs::path& file, Values& values) {
    // A new (empty) file holds nothing to lose: it is made without waiting for the disk (the switch to
    // the journal and the tables take six syncs otherwise). The first save syncs it all.
    const bool fresh = SizeOf(file) == 0 && SizeOf(WithSuffix(file, "-wal")) == 0;
    if (!db.OpenAt(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return db.Outcome();
    if (sqlite3_db_readonly(db.db, "main") == 1) {
        db.lastCode = SQLITE_READONLY;
        db.lastError = "the file is read-only";
        return OpenOutcome::Failed;
    }
    if ((fresh && !db.Exec("PRAGMA synchronous=OFF")) || !db.Exec("PRAGMA journal_mode=WAL") ||
        (!fresh && !db.Exec("PRAGMA synchronous=NORMAL")))
        return db.Outcome();
    // The journal is folded back into the file every few pages and cut back after that, so that it stays
    // far below a megabyte: on a nearly full disk it can always be folded back (the store itself is a few
    // pages), and a disk that fills up mid-run does not stop every later write.
    if (const int rc = sqlite3_wal_autocheckpoint(db.db, KeyValueStore::JournalPages); rc != SQLITE_OK) {
        db.Fail(rc);
        return db.Outcome();
    }
    if (!db.Exec(fmt::format("PRAGMA journal_size_limit={}", KeyValueStore::JournalBytes).c_str()))
        return db.Outcome();
    if (const OpenOutcome o = db.Check(); o != OpenOutcome::Ok) return o;
    if (!db.Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID") ||
        !db.Exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID") ||
        !db.Exec("INSERT OR IGNORE INTO meta(key, value) VALUES('changes', 0)") ||
        (fresh && !db.Exec("PRAGMA synchronous=NORMAL")))
        return db.Outcome();
    if (const OpenOutcome o = db.Load(values); o != OpenOutcome::Ok) return o;
    const bool ready =
        db.Prepare(
            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            &db.upsert) &&
        db.Prepare("DELETE FROM prefs WHERE key = ?1", &db.remove) &&
        db.Prepare("UPDATE meta SET value = value + 1 WHERE key = 'changes' RETURNING value", &db.count) &&
        db.Prepare("BEGIN IMMEDIATE", &db.begin) && db.Prepare("COMMIT", &db.commit) &&
        db.Prepare("ROLLBACK", &db.rollback) && db.Prepare("PRAGMA wal_checkpoint(FULL)", &db.checkpoint);
    if (!ready) return db.Outcome();
    db.writable = true;
    return OpenOutcome::Ok;
}

// One way of reading the file: a fresh connection, the check and the rows.
OpenOutcome ReadWith(const std::string& name, int flags, Values& values, std::string& why) {
    KeyValueStore::Db db;
    OpenOutcome o = db.OpenAt(name, flags) ? db.Check() : db.Outcome();
    if (o == OpenOutcome::Ok) o = db.Load(values);
    if (o != OpenOutcome::Ok) why = db.lastError;
    return o;
}

// Reads every row without writing anything beside the file, even where nothing may be written (a read-only
// folder, a full disk). `journalRead` is false when only the database file could be read and changes still
// in its journal were not.
OpenOutcome ReadOnly(const fs::path& file, Values& values, bool& journalRead, std::string& why) {
    journalRead = true;
    const fs::path wal = WithSuffix(file, "-wal");
    std::error_code ec;
    if (SizeOf(wal) == 0) {
        // Nothing in the journal: the database file alone is the whole store and needs no index.
        const OpenOutcome o = ReadWith(FileUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, values, why);
        if (o == OpenOutcome::Damaged || (o == OpenOutcome::Ok && SizeOf(wal) == 0)) return o;
    }
    if (fs::exists(WithSuffix(file, "-shm"), ec)) {
        // The journal's index is there (a running game): read through it.
        const OpenOutcome o = ReadWith(file.string(), SQLITE_OPEN_READONLY, values, why);
        if (o != OpenOutcome::Failed) return o;
    }
    // A journal without its index: read a private copy, where the index can be built.
    char pattern[] = "vexalune-read-XXXXXX";
    const fs::path tmpl = fs::temp_directory_path(ec) / pattern;
    std::string dir = tmpl.string();
    if (!ec && ::mkdtemp(dir.data())) {
        const fs::path copy = fs::path(dir) / "copy.db";
        fs::copy_file(file, copy, ec);
        if (!ec) fs::copy_file(wal, WithSuffix(copy, "-wal"), ec);
        OpenOutcome o = OpenOutcome::Failed;
        if (!ec) o = ReadWith(copy.string(), SQLITE_OPEN_READWRITE, values, why);
        fs::remove_all(dir, ec);
        if (o != OpenOutcome::Failed) return o;
    }
    journalRead = false;
    const OpenOutcome o = ReadWith(FileUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, values, why);
    // Without its journal the database file may be half way through taking the journal's pages (a stopped
    // checkpoint): that reads as damage but is none, so it must never be moved aside for it.
    return o == OpenOutcome::Damaged ? OpenOutcome::Failed : o;
}

}  // namespace

void KeyValueStore::Reset(const fs::path& file) {
    Close();
    _file = file;
    _open = true;
    _mayWrite = true;
    _writeFailureLogged = false;
    _problem.clear();
    _changes = 0;
    _values.clear();
    _dirty.clear();
    _db.reset();
    _batch = 0;
    _lastReopen.reset();
}

bool KeyValueStore::Open(const fs::path& file) {
    Reset(file);
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    std::string why;
    OpenOutcome outcome = OpenOutcome::Damaged;
    if (existed && !fs::is_regular_file(file, ec)) {
        why = "not a file";
    } else {
        auto db = std::make_unique<Db>();
        outcome = OpenWritable(*db, file, _values);
        why = db->lastError;
        if (outcome == OpenOutcome::Ok) {
            _db = std::move(db);
            _changes = _db->changes;
            if (existed) CheckCount();
            WriteCount();
            return true;
        }
        _values.clear();
    }

    if (outcome == OpenOutcome::Failed) {
        if (!existed) {
            Log::Error(
                "saved progress {} cannot be created ({}); the game starts from defaults and keeps its "
                "progress in memory until it can be saved",
                file.string(), why);
            _writeFailureLogged = true;
            return false;
        }
        if (!ReadUnwritable(file, why)) return false;
    }
    return ReplaceDamaged(file, why);
}

bool KeyValueStore::ReadUnwritable(const fs::path& file, std::string& why) {
    // Not damage: the file may hold every bit of the player's progress, so read it the careful way.
    bool journalRead = true;
    std::string readWhy;
    const OpenOutcome outcome = ReadOnly(file, _values, journalRead, readWhy);
    _writeFailureLogged = true;
    if (outcome == OpenOutcome::Ok && journalRead) {
        Log::Warn(
            "saved progress {} cannot be written ({}); the game goes on with it in memory and saves it "
            "when the file takes writes again",
            file.string(), why);
        return false;
    }
    if (outcome == OpenOutcome::Ok) {
        // Writing now could put older values over the unread journal's newer ones.
        _mayWrite = false;
        Log::Warn(
            "saved progress {} cannot be written ({}) and its latest changes could not be read; the game "
            "goes on from the older values and this run is not saved",
            file.string(), why);
        return false;
    }
    if (outcome == OpenOutcome::Failed) {
        _values.clear();
        _mayWrite = false;
        _problem = readWhy;
        Log::Error(
            "saved progress {} cannot be read ({}); the game starts from defaults, leaves the file "
            "untouched and does not save this run",
            file.string(), readWhy);
        return false;
    }
    why = readWhy;  // damaged after all
    return true;
}

bool KeyValueStore::ReplaceDamaged(const fs::path& file, const std::string& why) {
    // Damaged: kept for the player under a new name, and the game starts a fresh store.
    _values.clear();
    const fs::path aside = MoveAside(file);
    if (aside.empty()) {
        _mayWrite = false;
        _problem = why;
        Log::Error(
            "saved progress {} is damaged ({}) and cannot be moved aside; the game starts from defaults and "
            "keeps its progress in memory only",
            file.string(), why);
        _writeFailureLogged = true;
        return false;
    }
    Log::Error("saved progress {} was damaged ({}); it was kept as {} and the game starts from defaults",
               file.string(), why, aside.string());
    _writeFailureLogged = true;  // the error above already told the player
    auto db = std::make_unique<Db>();
    Values fresh;
    if (OpenWritable(*db, file, fresh) != OpenOutcome::Ok) return false;
    _db = std::move(db);
    _changes = _db->changes;
    _writeFailureLogged = false;
    WriteCount();
    return true;
}

bool KeyValueStore::OpenForReading(const fs::path& file) {
    Reset(file);
    _mayWrite = false;
    _writeFailureLogged = true;  // a reader never writes, so there is nothing to report
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;  // nothing saved yet
    if (!fs::is_regular_file(file, ec)) {
        _problem = "not a file";
        return false;
    }
    bool journalRead = true;
    std::string why;
    const OpenOutcome o = ReadOnly(file, _values, journalRead, why);
    if (o != OpenOutcome::Ok) {
        _values.clear();
        _problem = o == OpenOutcome::Damaged ? "damaged: " + why : why;
        return false;
    }
    if (!journalRead)
        Log::Warn("saved progress {}: the latest changes in its journal could not be read", file.string());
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

namespace {
// An integer another tool stored as text: plain decimal, an optional minus, nothing else.
bool PlainDecimal(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, out);
    return !text.empty() && ec == std::errc() && end == last;
}
}  // namespace

int KeyValueStore::GetInt(std::string_view key, int def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    int parsed = 0;
    if (const std::string* s = std::get_if<std::string>(&it->second); s && PlainDecimal(*s, parsed))
        return parsed;
    return def;
}

std::optional<double> KeyValueStore::GetNumber(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    if (const float* f = std::get_if<float>(&it->second)) {
        if (std::isnan(*f)) return std::nullopt;
        return *f;
    }
    // Text another tool stored: a decimal number with nothing around it (an integer, a fraction, an
    // exponent); no hexadecimal, no infinity or NaN spelled out.
    const std::string& text = std::get<std::string>(it->second);
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (end != last || ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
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
    auto it = _values.find(key);
    if (it == _values.end()) return Flush();
    _values.erase(it);
    _dirty.emplace(key);
    return Flush();
}

bool KeyValueStore::Put(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it != _values.end())
        it->second = std::move(value);
    else
        _values.emplace(std::string(key), std::move(value));
    if (_dirty.find(key) == _dirty.end()) _dirty.emplace(key);
    return Flush();
}

bool KeyValueStore::Flush() {
    if (_dirty.empty() || _batch > 0) return true;
    if ((!_db || !_db->writable) && !ReopenNow()) return false;
    Db& db = *_db;
    if (!WriteDirty()) {
        // A full disk: fold the journal back into the file and cut it to nothing, which frees its space,
        // and try once more.
        const std::string why = db.lastError;
        bool written = false;
        if ((db.lastCode & 0xff) == SQLITE_FULL) {
            sqlite3_wal_checkpoint_v2(db.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            written = WriteDirty();
        }
        if (!written) {
            ReportWriteFailure(why);
            return false;
        }
    }
    WriteCount();
    // Traced only now that the file holds them, so the trace is a true record of what was written.
    if (Trace::Enabled()) {
        for (const std::string& key : _dirty) {
            auto it = _values.find(key);
            Trace::Emit("store", {{"key", key},
                                  {"value", ToTrace(it == _values.end() ? nullptr : &it->second)},
                                  {"n", _changes}});
        }
        Trace::Flush();
    }
    _dirty.clear();
    if (_writeFailureLogged) {
        Log::Info("saved progress {} is written again", _file.string());
        _writeFailureLogged = false;
    }
    return true;
}

// One transaction: every change held back so far and the file's change counter. Rolled back whole when
// any part fails.
bool KeyValueStore::WriteDirty() {
    Db& db = *_db;
    if (!db.Run(db.begin)) return false;
    auto fail = [&] {
        const int code = db.lastCode;
        const std::string why = db.lastError;
        db.Run(db.rollback);
        db.lastCode = code;
        db.lastError = why;
        return false;
    };
    for (const std::string& key : _dirty) {
        auto it = _values.find(key);
        sqlite3_stmt* s = it == _values.end() ? db.remove : db.upsert;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != _values.end()) {
            const Value& v = it->second;
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(s, 2, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                sqlite3_bind_double(s, 2, *f);
            } else {
                const std::string& t = std::get<std::string>(v);
                sqlite3_bind_text(s, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            }
        }
        if (!db.Run(s)) return fail();
    }
    long long changes = _changes;
    if (!db.Run(db.count, &changes) || !db.Run(db.commit)) return fail();
    _changes = changes;
    return true;
}

// The write path's way back to a file that could not be opened for writing (locked, not yet creatable):
// tried again at most once per interval, since each try may wait for a lock.
bool KeyValueStore::ReopenNow() {
    if (!_open || !_mayWrite) return false;
    const auto now = std::chrono::steady_clock::now();
    if (_lastReopen && now - *_lastReopen < s_reopenInterval) return false;
    _lastReopen = now;
    return Reopen();
}

bool KeyValueStore::Reopen() {
    if (!_mayWrite) return false;
    auto db = std::make_unique<Db>();
    Values onFile;
    if (OpenWritable(*db, _file, onFile) != OpenOutcome::Ok) return false;
    // This run's values stay the truth; only what it changed goes to the file.
    _db = std::move(db);
    _changes = _db->changes;
    return true;
}

bool KeyValueStore::Save() {
    if (!_open) return false;
    if ((!_db || !_db->writable) && !Reopen()) return false;
    if (!Flush()) return false;
    Db& db = *_db;
    // A checkpoint syncs the journal and then the database file: everything committed is on disk after it.
    int rc = sqlite3_step(db.checkpoint);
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
    StoreFiles::Get().Persist(_file);
    return true;
}

namespace {
// The count file: the number twice, the second time inverted, so a torn or foreign file reads as none.
constexpr size_t CountBytes = 16;
}  // namespace

// The file's counter below the count beside it means the journal lost changes it had taken: SQLite drops a
// torn or damaged end of the journal without a word, so the store says it.
void KeyValueStore::CheckCount() {
    const fs::path path = WithSuffix(_file, CountSuffix);
    // Never through a link: the count is only ever a plain file beside the store.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    unsigned char bytes[CountBytes];
    const ssize_t n = ::pread(fd, bytes, CountBytes, 0);
    ::close(fd);
    if (n != static_cast<ssize_t>(CountBytes)) return;
    uint64_t count = 0, check = 0;
    std::memcpy(&count, bytes, 8);
    std::memcpy(&check, bytes + 8, 8);
    if (check != ~count || count <= static_cast<uint64_t>(_changes)) return;
    Log::Warn(
        "saved progress {} went back: its last {} change(s) were lost from its journal (cut or damaged); the "
        "game goes on from the last intact state",
        _file.string(), count - static_cast<uint64_t>(_changes));
}

void KeyValueStore::WriteCount() {
    if (!_db) return;
    int& fd = _db->countFd;
    // A link in its place (planted to make the game write elsewhere) is not followed.
    if (fd < 0)
        fd =
            ::open(WithSuffix(_file, CountSuffix).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;  // only a witness: the store works without it
    const uint64_t count = static_cast<uint64_t>(_changes);
    const uint64_t check = ~count;
    unsigned char bytes[CountBytes];
    std::memcpy(bytes, &count, 8);
    std::memcpy(bytes + 8, &check, 8);
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, bytes, CountBytes, 0);
}

std::vector<std::string> KeyValueStore::Unsaved() const {
    return {_dirty.begin(), _dirty.end()};
}

bool KeyValueStore::Checkpoint() {
    if (!_db || !_db->writable) return false;
    return sqlite3_wal_checkpoint_v2(_db->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
           SQLITE_OK;
}

void KeyValueStore::BeginBatch() {
    ++_batch;
}

bool KeyValueStore::CommitBatch() {
    if (_batch > 0) --_batch;
    if (_batch > 0) return true;
    return Flush();
}

void KeyValueStore::SetReopenIntervalForTests(std::chrono::milliseconds interval) {
    s_reopenInterval = interval;
}

void KeyValueStore::ReportWriteFailure(const std::string& why) {
    if (_writeFailureLogged) return;
    _writeFailureLogged = true;
    Log::Error(
        "saved progress {} cannot be written ({}); the game keeps its progress in memory and writes it with "
        "the next change or save that the file takes",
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
