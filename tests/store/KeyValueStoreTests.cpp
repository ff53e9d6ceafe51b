/*
 * Exercises the key-value store through its public calls and checks the outcome from outside, by
 * querying the SQLite file on a separate read-only connection. The tests work in temporary folders
 * of their own. Several of them let one store go out of scope and open a second on the same path,
 * which proves that the values came from disk and not from memory. Damage and refused writes are
 * provoked on purpose, and a log capture created before the store counts the errors they raise.
 * The last tests cover the trace of writes and the shared main store.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/app/Trace.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "tests/FileBytes.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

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
    // Opening read-only means a query can never create the file: a wrong path gives "<cannot
    // open>" instead of a new empty database that would look like a missing row.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and that handle still has
        // to be closed. Closing a null handle does nothing.
        sqlite3_close(db);
        return "<cannot open>";
    }
    sqlite3_stmt* s = nullptr;
    // This text survives when the statement does not compile, for example because the table is
    // missing, or when the step ends in anything but a row or a clean finish.
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            out =
                sqlite3_column_text(s, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "NULL";
        else if (rc == SQLITE_DONE)
            out = "<none>";
    }
    // The column text belongs to the statement, so it has to be copied into out before this call.
    // The statement in turn has to be finalized before its connection can close.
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
        // The scope ends this store before the second one opens the file. Save is not called here,
        // so the values read back later rest on the individual writes alone.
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
    // The default of -4 differs from the 1 that was written and from zero, so the result can only
    // mean that the key is absent.
    EXPECT_EQ(s.GetInt("Gone", -4), -4);
    // A real SQLite file in WAL mode.
    EXPECT_EQ(ReadBytes(file).substr(0, 16), std::string("SQLite format 3\0", 16));
    // WAL mode is recorded in the database file itself, which is why a fresh connection that never
    // set it still reports it.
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
    // Each key is read as all three types with defaults that no stored value equals, so a fallback
    // cannot be mistaken for a conversion. For "f", the integer read gives the default -1 and not
    // a truncated 2.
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
    // Pasted into an INSERT, this key would close the string and the value list and then drop the
    // table. Reading both entries back after a reopen shows that the key was stored as plain text
    // and that the table survived.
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
    // In WAL mode committed changes may still sit in the journal beside the database, and a copy
    // of the database file alone would miss them. The store is still open when the copy is made,
    // so Save itself must have moved them over; closing cannot have helped.
    ASSERT_TRUE(s.Save());
    // The database file alone, without its journal, holds what was written.
    fs::copy_file(dir / "progress.db", dir / "copy.db");
    EXPECT_EQ(Query(dir / "copy.db", "SELECT value FROM prefs WHERE key = 'LatelyLevelIndex'"), "53");
    EXPECT_EQ(Query(dir / "copy.db", "SELECT value FROM prefs WHERE key = 'UsedPoleKey'"), "105");
}

// A damaged store is kept for the player under a new name, one error is logged, and the game goes on
// from defaults with a store that saves again.
TEST(KeyValueStore, DamagedStoreIsMovedAsideAndTheGameStartsFresh) {
    // The damage function receives the path where the store will be opened and creates whatever is
    // to be found there. The flag picks how the kept copy is checked: by its bytes for a file, by
    // the file inside it for a folder.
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
             // The store above has been closed by now, so its rows have been brought into the main
             // file and no open connection can write over the damage.
             std::string bytes = ReadBytes(f);
             // The size check guarantees that there is content past the first 4096 bytes to
             // damage. Inside a lambda a failed ASSERT leaves only the lambda, not the test.
             ASSERT_GT(bytes.size(), 8192u);
             // The first 4096 bytes keep their valid header, so the file still looks like a
             // database and the damage lies deeper. The pattern varies by position: index 4096
             // gives 0xA5 and index 4097 gives 0xA2.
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
        // Taken after the damage and before Open, so it is exactly what the file moved aside has
        // to contain.
        const std::string before = c.isFile ? ReadBytes(file) : "";
        {
            vx::LogCapture log;
            KeyValueStore s;
            EXPECT_TRUE(s.Open(file));
            // The two counts belong together: one error in total, and that same error is the one
            // about damage.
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
        // A new capture counts only what the second opening logs. The replacement store has to
        // open without an error and still hold the 9.
        vx::LogCapture log;
        KeyValueStore s;
        s.Open(file);
        EXPECT_EQ(s.GetInt("Money"), 9);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

// The temporary store dies at the end of its statement, which releases the file before the next
// damage is written. The fills of '1' and '2' tell the copies apart, so a second rescue that
// overwrote the first would be noticed.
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

// SQLite accepts a file of zero bytes as an empty database, so this case must not go down the path
// that moves a damaged file aside.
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
        // From here on each write reports false because it did not reach the file, yet it still
        // changes the values in memory, as the reads below show.
        EXPECT_FALSE(s.SetInt("Money", 155));
        EXPECT_FALSE(s.SetString("UsedSkinKey", "205"));
        EXPECT_FALSE(s.Delete("Money"));
        EXPECT_FALSE(s.Save());
        EXPECT_FALSE(s.Persistent());
        // Four calls have failed by this point but only one error is logged, so a long run on a
        // full disk does not flood the log.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "cannot be written"), 1);
        EXPECT_FALSE(s.Has("Money"));  // memory follows the run
        EXPECT_EQ(s.GetString("UsedSkinKey"), "205");
    }
    KeyValueStore s;
    s.Open(file);
    // The file still holds the saved 100: neither the refused 155 nor the refused deletion got
    // through to it.
    EXPECT_EQ(s.GetInt("Money"), 100);
    EXPECT_FALSE(s.Has("UsedSkinKey"));
}

TEST(KeyValueStore, FolderThatCannotHoldTheFileRunsFromMemory) {
    vxtest::TempDir dir;
    // A plain file takes the place of the parent folder, so neither the folder nor the database
    // can be created there.
    WriteBytes(dir / "plain", "a file where a folder should be");
    vx::LogCapture log;
    KeyValueStore s;
    EXPECT_FALSE(s.Open(dir / "plain" / "progress.db"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // False means that the value was not stored on disk; the next line shows that it can be read
    // all the same.
    EXPECT_FALSE(s.SetInt("Money", 5));
    EXPECT_EQ(s.GetInt("Money"), 5);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(KeyValueStore, EveryWriteIsTraced) {
    vxtest::TempDir dir;
    KeyValueStore s;
    s.Open(dir / "progress.db");
    // The trace starts after the store is open, so the events counted below come from the four
    // writes alone.
    ASSERT_TRUE(vx::Trace::Open((dir / "trace.jsonl").string()));
    s.SetInt("Money", 55);
    s.SetString("UsedSkinKey", "203");
    s.SetFloat("Volume", 0.5f);
    s.Delete("Money");
    // The trace is closed before it is read back, so that the reader sees the finished file.
    vx::Trace::Close();
    const auto events = vxtest::TraceReader(dir / "trace.jsonl").Of("store");
    // This stops the test when an event is missing, because the lines below index the list without
    // checking.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["key"], "Money");
    EXPECT_EQ(events[0]["value"], 55);
    EXPECT_EQ(events[1]["value"], "203");
    EXPECT_FLOAT_EQ(events[2]["value"].get<float>(), 0.5f);
    EXPECT_EQ(events[3]["key"], "Money");
    // A deletion is traced like a write, with null in place of the value.
    EXPECT_TRUE(events[3]["value"].is_null());
}

TEST(KeyValueStore, MainStoreFollowsTheFolderItIsPointedAt) {
    vxtest::TempDir a, b;
    KeyValueStore::OpenMain(a.Path());
    KeyValueStore::Main().SetInt("Money", 1);
    // Pointing the main store at another folder swaps its contents completely: the 1 from the
    // first folder is no longer visible, yet it stays in that folder's file, as the query at the
    // end confirms.
    KeyValueStore::OpenMain(b.Path());
    EXPECT_FALSE(KeyValueStore::Main().Has("Money"));
    KeyValueStore::Main().SetInt("Money", 2);
    KeyValueStore::CloseMain();
    EXPECT_EQ(Query(a / "progress.db", "SELECT value FROM prefs WHERE key = 'Money'"), "1");
    EXPECT_EQ(Query(b / "progress.db", "SELECT value FROM prefs WHERE key = 'Money'"), "2");
}

}  // namespace
