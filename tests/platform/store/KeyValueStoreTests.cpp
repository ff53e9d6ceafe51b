#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreFiles.h"
#include "tests/FileBytes.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"
#include "tests/platform/store/FullDisk.h"

namespace {
namespace fs = std::filesystem;
using vx::KeyValueStore;
using vx::LogLevel;

using vxtest::ReadBytes;
using vxtest::WriteBytes;

// Runs one query on its own connection to the file and returns the first column of the first row as text
// ("<none>" when there is no row).
std::string Query(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<cannot open>";
    }
    sqlite3_stmt* s = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            out =
                sqlite3_column_text(s, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "NULL";
        else if (rc == SQLITE_DONE)
            out = "<none>";
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

std::string StoredType(const fs::path& file, const std::string& key) {
    return Query(file, "SELECT typeof(value) FROM prefs WHERE key = '" + key + "'");
}

TEST(KeyValueStore, ValuesRoundTripThroughTheFile) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    {
        KeyValueStore s;
        EXPECT_TRUE(s.Open(file));
        EXPECT_TRUE(s.SetInt("Money", 155));
        EXPECT_TRUE(s.SetFloat("Volume", 0.35f));
        EXPECT_TRUE(s.SetString("UsedSkinKey", "203"));
        EXPECT_TRUE(s.SetInt("Gone", 1));
        EXPECT_TRUE(s.Delete("Gone"));
        // Written at once: a second connection sees the values before any Save or Close.
        EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key = 'Money'"), "155");
        EXPECT_EQ(StoredType(file, "Money"), "integer");
        EXPECT_EQ(StoredType(file, "Volume"), "real");
        EXPECT_EQ(StoredType(file, "UsedSkinKey"), "text");
        EXPECT_EQ(StoredType(file, "Gone"), "<none>");
    }
    KeyValueStore s;
    s.Open(file);
    EXPECT_EQ(s.GetInt("Money"), 155);
    EXPECT_FLOAT_EQ(s.GetFloat("Volume"), 0.35f);
    EXPECT_EQ(s.GetString("UsedSkinKey"), "203");
    EXPECT_TRUE(s.Has("Money"));
    EXPECT_FALSE(s.Has("Gone"));
    EXPECT_EQ(s.GetInt("Gone", -4), -4);
    // A real SQLite file in WAL mode.
    EXPECT_EQ(ReadBytes(file).substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(Query(file, "PRAGMA journal_mode"), "wal");
}

TEST(KeyValueStore, ReadsConvertOnlyWhereItIsSafe) {
    vxtest::TempDir dir;
    KeyValueStore s;
    s.Open(dir / "progress.db");
    s.SetInt("i", 7);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "abc");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"i", 7, 7.f, "7"},          // integers read as floats and as their text
        {"f", -1, 2.5f, "2.5"},      // a float is no integer
        {"s", -1, -1.f, "abc"},      // text is neither
        {"none", -1, -1.f, "dflt"},  // absent: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.GetInt(c.key, -1), c.asInt);
        EXPECT_FLOAT_EQ(s.GetFloat(c.key, -1.f), c.asFloat);
        EXPECT_EQ(s.GetString(c.key, "dflt"), c.asString);
    }
}

TEST(KeyValueStore, KeysAreDataNotSql) {
    vxtest::TempDir dir;
    const std::string evil = "x'); DROP TABLE prefs; --";
    {
        KeyValueStore s;
        s.Open(dir / "progress.db");
        s.SetInt("Money", 3);
        s.SetString(evil, "it's \"quoted\"");
    }
    KeyValueStore s;
    s.Open(dir / "progress.db");
    EXPECT_EQ(s.GetString(evil), "it's \"quoted\"");
    EXPECT_EQ(s.GetInt("Money"), 3);
}

TEST(KeyValueStore, SaveLeavesEverythingInTheDatabaseFile) {
    vxtest::TempDir dir;
    KeyValueStore s;
    s.Open(dir / "progress.db");
    s.SetInt("LatelyLevelIndex", 53);
    s.SetString("UsedPoleKey", "105");
    ASSERT_TRUE(s.Save());
    // The database file alone, without its journal, holds what was written.
    fs::copy_file(dir / "progress.db", dir / "copy.db");
    EXPECT_EQ(Query(dir / "copy.db", "SELECT value FROM prefs WHERE key = 'LatelyLevelIndex'"), "53");
    EXPECT_EQ(Query(dir / "copy.db", "SELECT value FROM prefs WHERE key = 'UsedPoleKey'"), "105");
}

// A damaged store is kept for the player under a new name, one error is logged, and the game goes on
// from defaults with a store that saves again.
TEST(KeyValueStore, DamagedStoreIsMovedAsideAndTheGameStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool isFile;
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& f) { WriteBytes(f, std::string(5000, 'x') + "not a save file"); }, true},
        {"a folder",
         [](const fs::path& f) {
             fs::create_directories(f);
             WriteBytes(f / "inside.txt", "keep me");
         },
         false},
        {"broken pages",
         [](const fs::path& f) {
             {
                 KeyValueStore s;
                 s.Open(f);
                 for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
             }
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 8192u);
             for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
             WriteBytes(f, bytes);
         },
         true},
        {"header only",
         [](const fs::path& f) { WriteBytes(f, std::string("SQLite format 3\0", 16) + "junk"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::TempDir dir;
        const fs::path file = dir / "progress.db";
        c.damage(file);
        const std::string before = c.isFile ? ReadBytes(file) : "";
        {
            vx::LogCapture log;
            KeyValueStore s;
            EXPECT_TRUE(s.Open(file));
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_EQ(log.Count(LogLevel::Error, "damaged"), 1);
            EXPECT_TRUE(s.All().empty());
            EXPECT_TRUE(s.SetInt("Money", 9));
        }
        const fs::path aside = dir / "progress.db.damaged-1";
        ASSERT_TRUE(fs::exists(aside));
        if (c.isFile)
            EXPECT_EQ(ReadBytes(aside), before);
        else
            EXPECT_EQ(ReadBytes(aside / "inside.txt"), "keep me");
        vx::LogCapture log;
        KeyValueStore s;
        s.Open(file);
        EXPECT_EQ(s.GetInt("Money"), 9);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST(KeyValueStore, EachDamageKeepsItsOwnCopy) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    WriteBytes(file, std::string(2000, '1'));
    KeyValueStore().Open(file);
    WriteBytes(file, std::string(2000, '2'));
    KeyValueStore().Open(file);
    EXPECT_EQ(ReadBytes(dir / "progress.db.damaged-1"), std::string(2000, '1'));
    EXPECT_EQ(ReadBytes(dir / "progress.db.damaged-2"), std::string(2000, '2'));
}

TEST(KeyValueStore, EmptyFileIsAFreshStoreNotADamagedOne) {
    vxtest::TempDir dir;
    WriteBytes(dir / "progress.db", "");
    vx::LogCapture log;
    KeyValueStore s;
    EXPECT_TRUE(s.Open(dir / "progress.db"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1"));
    EXPECT_TRUE(s.SetInt("Money", 1));
}

// A file that stops taking writes (read-only or full disk): one error, the run goes on with the values in
// memory, and what was saved before stays intact.
TEST(KeyValueStore, RefusedWritesKeepPlayingAndLoseNothingSaved) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    {
        vx::LogCapture log;
        KeyValueStore s;
        s.Open(file);
        ASSERT_TRUE(s.SetInt("Money", 100));
        ASSERT_TRUE(s.Save());
        s.RefuseWritesForTests();
        EXPECT_FALSE(s.SetInt("Money", 155));
        EXPECT_FALSE(s.SetString("UsedSkinKey", "205"));
        EXPECT_FALSE(s.Delete("Money"));
        EXPECT_FALSE(s.Save());
        EXPECT_FALSE(s.Persistent());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "cannot be written"), 1);
        EXPECT_FALSE(s.Has("Money"));  // memory follows the run
        EXPECT_EQ(s.GetString("UsedSkinKey"), "205");
    }
    KeyValueStore s;
    s.Open(file);
    EXPECT_EQ(s.GetInt("Money"), 100);
    EXPECT_FALSE(s.Has("UsedSkinKey"));
}

TEST(KeyValueStore, FolderThatCannotHoldTheFileRunsFromMemory) {
    vxtest::TempDir dir;
    WriteBytes(dir / "plain", "a file where a folder should be");
    vx::LogCapture log;
    KeyValueStore s;
    EXPECT_FALSE(s.Open(dir / "plain" / "progress.db"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(s.SetInt("Money", 5));
    EXPECT_EQ(s.GetInt("Money"), 5);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(KeyValueStore, EveryWriteIsTraced) {
    vxtest::TempDir dir;
    KeyValueStore s;
    s.Open(dir / "progress.db");
    ASSERT_TRUE(vx::Trace::Open((dir / "trace.jsonl").string()));
    s.SetInt("Money", 55);
    s.SetString("UsedSkinKey", "203");
    s.SetFloat("Volume", 0.5f);
    s.Delete("Money");
    vx::Trace::Close();
    const auto events = vxtest::TraceReader(dir / "trace.jsonl").Of("store");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["key"], "Money");
    EXPECT_EQ(events[0]["value"], 55);
    EXPECT_EQ(events[1]["value"], "203");
    EXPECT_FLOAT_EQ(events[2]["value"].get<float>(), 0.5f);
    EXPECT_EQ(events[3]["key"], "Money");
    EXPECT_TRUE(events[3]["value"].is_null());
    // Each write carries the file's change count after it, so a reader can tell which writes it holds.
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]["n"], i + 1) << i;
}

TEST(KeyValueStore, MainStoreFollowsTheFolderItIsPointedAt) {
    vxtest::TempDir a, b;
    KeyValueStore::OpenMain(a.Path());
    KeyValueStore::Main().SetInt("Money", 1);
    KeyValueStore::OpenMain(b.Path());
    EXPECT_FALSE(KeyValueStore::Main().Has("Money"));
    KeyValueStore::Main().SetInt("Money", 2);
    KeyValueStore::CloseMain();
    EXPECT_EQ(Query(a / "progress.db", "SELECT value FROM prefs WHERE key = 'Money'"), "1");
    EXPECT_EQ(Query(b / "progress.db", "SELECT value FROM prefs WHERE key = 'Money'"), "2");
}

TEST(KeyValueStore, MainStoreOpensInTheFolderItIsGivenOnlyWhenUsed) {
    vxtest::TempDir dir;
    const fs::path data = dir / "data";
    KeyValueStore::CloseMain();
    KeyValueStore::SetMainDir(data);
    EXPECT_FALSE(fs::exists(data));  // nothing is made before the store is used
    KeyValueStore::Main().SetInt("Money", 3);
    KeyValueStore::CloseMain();
    KeyValueStore::SetMainDir({});
    EXPECT_EQ(Query(data / "progress.db", "SELECT value FROM prefs WHERE key = 'Money'"), "3");
}

// Files that only keep a record of what the store asks of them, over the backend's own.
class RecordingFiles final : public vx::StoreFiles {
public:
    RecordingFiles() { vx::StoreFiles::Use(this); }
    ~RecordingFiles() { vx::StoreFiles::Use(nullptr); }
    bool MakeDir(const fs::path& dir) override {
        made.push_back(dir);
        return fs::create_directories(dir) || fs::is_directory(dir);
    }
    void Persist(const fs::path& file) override {
        // What is handed over is already whole in the database file.
        persisted.push_back(file);
        EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key = 'Money'"),
                  std::to_string(persisted.size()));
    }
    std::vector<fs::path> made, persisted;
};

// A file system that lives in memory (a browser's) keeps what a durable save wrote only when it is handed
// over: every Save that succeeded, and nothing else, hands the store file over.
TEST(KeyValueStore, EachDurableSaveIsHandedToLastingStorage) {
    vxtest::TempDir dir;
    RecordingFiles files;
    KeyValueStore::OpenMain(dir / "data");
    ASSERT_EQ(files.made, std::vector<fs::path>{dir / "data"});
    KeyValueStore& s = KeyValueStore::Main();
    s.SetInt("Money", 1);
    EXPECT_TRUE(files.persisted.empty()) << "a write alone is not durable yet";
    ASSERT_TRUE(s.Save());
    s.SetInt("Money", 2);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(files.persisted, (std::vector<fs::path>{dir / "data/progress.db", dir / "data/progress.db"}));
    s.RefuseWritesForTests();
    s.SetInt("Money", 3);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(files.persisted.size(), 2u) << "a save that failed hands nothing over";
    KeyValueStore::CloseMain();
}

// A copy of the store's files as a crash would leave them: the database and its journal, no index.
void Snapshot(const fs::path& from, const fs::path& to) {
    for (const char* suffix : {"", "-wal", KeyValueStore::CountSuffix}) {
        fs::path a = from / "progress.db";
        a += suffix;
        fs::path b = to / "progress.db";
        b += suffix;
        if (fs::exists(a)) fs::copy_file(a, b, fs::copy_options::overwrite_existing);
    }
}

// Names of the files in a folder, sorted.
std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A full disk at start-up is no damage: the save is read, kept in memory, and written once there is room.
TEST(KeyValueStore, FullDiskAtStartKeepsTheSaveAndWritesItOnceThereIsRoom) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    {
        KeyValueStore s;
        s.Open(file);
        s.SetInt("Money", 300);
        s.SetInt("LatelyLevelIndex", 7);
    }
    const std::string before = ReadBytes(file);
    vxtest::FullDisk disk;
    disk.SetFull(true);
    {
        vx::LogCapture log;
        KeyValueStore s;
        EXPECT_FALSE(s.Open(file));
        EXPECT_GT(disk.Refused(), 0);  // the disk really was full for it
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(log.Count(LogLevel::Warn, "cannot be written"), 1);
        EXPECT_EQ(s.GetInt("Money"), 300);
        EXPECT_EQ(s.GetInt("LatelyLevelIndex", 1), 7);
        EXPECT_FALSE(s.SetInt("Money", 355));
        EXPECT_EQ(s.GetInt("Money"), 355);
        EXPECT_FALSE(s.Save());
        EXPECT_EQ(log.Count(LogLevel::Warn) + log.Count(LogLevel::Error), 1);  // said once
        EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1"));
        EXPECT_EQ(ReadBytes(file), before);
        disk.SetFull(false);
        EXPECT_TRUE(s.Save());
        EXPECT_TRUE(s.Persistent());
    }
    KeyValueStore s;
    s.Open(file);
    EXPECT_EQ(s.GetInt("Money"), 300 + 55);
    EXPECT_EQ(s.GetInt("LatelyLevelIndex"), 7);
}

// Writes that fail are held in memory, logged once, retried, and traced only once they reach the file.
TEST(KeyValueStore, FullDiskMidRunHoldsWritesBackAndTracesThemWhenWritten) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    vxtest::FullDisk disk;
    vx::LogCapture log;
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    ASSERT_TRUE(vx::Trace::Open((dir / "trace.jsonl").string()));
    ASSERT_TRUE(s.SetInt("Money", 1));
    disk.SetFull(true);
    // Enough values that the file has to grow for them.
    for (int i = 0; i < 200; ++i) s.SetString("GoodsName_" + std::to_string(i), std::string(100, 'x'));
    EXPECT_FALSE(s.SetInt("Money", 2));
    EXPECT_FALSE(s.Persistent());
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be written"), 1);
    EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key = 'Money'"), "1");
    disk.SetFull(false);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key = 'Money'"), "2");
    EXPECT_EQ(Query(file, "SELECT count(*) FROM prefs"), "201");
    EXPECT_EQ(log.Count(LogLevel::Info, "written again"), 1);
    vx::Trace::Close();
    std::vector<int> money;
    size_t goods = 0;
    for (const auto& e : vxtest::TraceReader(dir / "trace.jsonl").Of("store")) {
        if (e["key"] == "Money")
            money.push_back(e["value"].get<int>());
        else
            ++goods;
    }
    // Each key is traced as what reached the file: the held-back ones once, when they got there.
    EXPECT_EQ(money, (std::vector<int>{1, 2}));
    EXPECT_EQ(goods, 200u);
}

// A full disk with a journal that cannot be read: the game may not write older values over newer ones.
TEST(KeyValueStore, FullDiskWithAnUnreadJournalLeavesTheFileAlone) {
    vxtest::TempDir live, crashed;
    KeyValueStore writer;
    writer.Open(live / "progress.db");
    writer.SetInt("Money", 100);
    ASSERT_TRUE(writer.Save());
    writer.SetInt("Money", 300);  // only in the journal
    Snapshot(live, crashed);
    const std::string db = ReadBytes(crashed / "progress.db");
    const std::string wal = ReadBytes(crashed / "progress.db-wal");
    {
        vxtest::FullDisk disk;
        disk.SetFull(true);
        vx::LogCapture log;
        KeyValueStore s;
        EXPECT_FALSE(s.Open(crashed / "progress.db"));
        EXPECT_EQ(log.Count(LogLevel::Warn, "not saved"), 1);
        s.SetInt("Money", s.GetInt("Money") + 1);
        disk.SetFull(false);
        EXPECT_FALSE(s.Save());
    }
    EXPECT_EQ(ReadBytes(crashed / "progress.db"), db);
    EXPECT_EQ(ReadBytes(crashed / "progress.db-wal"), wal);
    KeyValueStore s;
    s.Open(crashed / "progress.db");
    EXPECT_EQ(s.GetInt("Money"), 300);
}

// A stopped game leaves the only good copy of some pages in the journal; the database file alone then
// looks damaged. When the journal cannot be read (full disk) that is no reason to move the save aside.
TEST(KeyValueStore, DatabaseFileThatNeedsItsJournalIsNeverMovedAside) {
    vxtest::TempDir live, crashed;
    KeyValueStore writer;
    writer.Open(live / "progress.db");
    // A reader that keeps the oldest state open holds every fold of the journal back (the store folds it
    // every few pages otherwise).
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open((live / "progress.db").c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (int i = 0; i < 200; ++i) writer.SetString("GoodsName_" + std::to_string(i), std::string(60, 'g'));
    writer.SetInt("Money", 300);  // every page of the store is in the journal, none checkpointed
    Snapshot(live, crashed);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    std::string db = ReadBytes(crashed / "progress.db");
    ASSERT_GE(db.size(), 100u);
    // Past the header, the file's own pages are stale or half written: only the journal's are good.
    db.resize(std::max<size_t>(db.size(), 8192), '\0');
    for (size_t i = 100; i < db.size(); ++i) db[i] = static_cast<char>(0x5A ^ (i * 13));
    WriteBytes(crashed / "progress.db", db);
    {
        vxtest::FullDisk disk;
        disk.SetFull(true);
        vx::LogCapture log;
        KeyValueStore s;
        EXPECT_FALSE(s.Open(crashed / "progress.db"));
        EXPECT_EQ(log.Count(LogLevel::Error, "damaged"), 0);
        EXPECT_EQ(log.Count(LogLevel::Warn) + log.Count(LogLevel::Error), 1);
        s.SetInt("Money", 1);
        disk.SetFull(false);
        EXPECT_FALSE(s.Save());  // nothing read, so nothing may be written over the save
    }
    EXPECT_FALSE(fs::exists(crashed / "progress.db.damaged-1"));
    EXPECT_TRUE(ReadBytes(crashed / "progress.db") == db) << "the save was changed";
    vx::LogCapture log;
    KeyValueStore s;
    EXPECT_TRUE(s.Open(crashed / "progress.db"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(s.GetInt("Money"), 300);
    EXPECT_EQ(s.All().size(), 201u);
}

// Reading (the save editor's list and get) never creates, moves or changes a file, whatever the folder holds.
TEST(KeyValueStore, ReadingLeavesTheFolderAsItWas) {
    vxtest::TempDir live;
    KeyValueStore writer;
    writer.Open(live / "progress.db");
    writer.SetInt("Money", 100);
    ASSERT_TRUE(writer.Save());
    writer.SetInt("LatelyLevelIndex", 9);  // only in the journal
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool readable;
        std::map<std::string, int> values;
    };
    const Case cases[] = {
        {"closed cleanly",
         [&](const fs::path& d) {
             KeyValueStore s;
             s.Open(d / "progress.db");
             s.SetInt("Money", 100);
         },
         true,
         {{"Money", 100}}},
        {"a journal without its index",
         [&](const fs::path& d) { Snapshot(live, d); },
         true,
         {{"Money", 100}, {"LatelyLevelIndex", 9}}},
        {"not a database",
         [](const fs::path& d) { WriteBytes(d / "progress.db", std::string(3000, 'z')); },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::TempDir dir;
        c.make(dir);
        std::map<std::string, std::string> before;
        for (const std::string& n : Files(dir)) before[n] = ReadBytes(dir / n);
        KeyValueStore s;
        EXPECT_EQ(s.OpenForReading(dir / "progress.db"), c.readable);
        EXPECT_EQ(s.Problem().empty(), c.readable);
        for (const auto& [key, value] : c.values) EXPECT_EQ(s.GetInt(key), value) << key;
        EXPECT_EQ(s.All().size(), c.values.size());
        EXPECT_FALSE(s.SetInt("Money", 5));  // stays in memory
        s.Close();
        std::map<std::string, std::string> after;
        for (const std::string& n : Files(dir)) after[n] = ReadBytes(dir / n);
        EXPECT_EQ(after, before);
    }
}

// SQLite drops a damaged or cut end of the journal without a word; the store's change count notices.
TEST(KeyValueStore, JournalThatLostChangesIsReportedOnce) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> harm;
        int warnings;
    };
    const Case cases[] = {
        {"intact", [](const fs::path&) {}, 0},
        {"garbage in the middle",
         [](const fs::path& wal) {
             std::string bytes = ReadBytes(wal);
             for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
                 bytes[i] = static_cast<char>(i * 31);
             WriteBytes(wal, bytes);
         },
         1},
        {"cut in half", [](const fs::path& wal) { fs::resize_file(wal, fs::file_size(wal) / 2); }, 1},
        {"gone", [](const fs::path& wal) { fs::remove(wal); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::TempDir live, crashed;
        KeyValueStore writer;
        writer.Open(live / "progress.db");
        for (int i = 1; i <= 20; ++i) writer.SetInt("Money", i);
        Snapshot(live, crashed);
        c.harm(crashed / "progress.db-wal");
        {
            vx::LogCapture log;
            KeyValueStore s;
            EXPECT_TRUE(s.Open(crashed / "progress.db"));
            EXPECT_EQ(log.Count(LogLevel::Error), 0);  // the game goes on: a warning, not an error
            EXPECT_EQ(log.Count(LogLevel::Warn), c.warnings);
            EXPECT_EQ(log.Count(LogLevel::Warn, "went back"), c.warnings);
            EXPECT_EQ(s.GetInt("Money") == 20, c.warnings == 0);
            EXPECT_FALSE(fs::exists(crashed / "progress.db.damaged-1"));
        }
        vx::LogCapture log;
        KeyValueStore s;
        s.Open(crashed / "progress.db");
        EXPECT_EQ(log.Count(LogLevel::Warn) + log.Count(LogLevel::Error), 0);  // told once
    }
}

// Another tool may store numbers as text or write NULL: plain decimal text reads as the number, the rest
// reads as absent.
TEST(KeyValueStore, PlainDecimalTextReadsAsAnInteger) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    KeyValueStore().Open(file);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO prefs VALUES('a', '500'), ('b', '-7'), ('c', ' 40'), ('d', '+5'),"
                               "('e', '1e3'), ('f', '0x10'), ('g', ''), ('h', '1.5'), ('i', NULL),"
                               "('j', '99999999999'), ('k', '007')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    KeyValueStore s;
    s.Open(file);
    const std::pair<const char*, int> cases[] = {{"a", 500}, {"b", -7}, {"c", -1}, {"d", -1},
                                                 {"e", -1},  {"f", -1}, {"g", -1}, {"h", -1},
                                                 {"i", -1},  {"j", -1}, {"k", 7}};
    for (const auto& [key, value] : cases) EXPECT_EQ(s.GetInt(key, -1), value) << key;
    EXPECT_FALSE(s.Has("i"));
}

}  // namespace
