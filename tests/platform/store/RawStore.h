#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace vxtest {

/// Runs `sql` on a store file the way another tool would, beside the game's store; a failure fails the
/// test.
inline void RawSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ADD_FAILURE() << "cannot open " << file;
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        ADD_FAILURE() << (err ? err : "") << ": " << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

/// The store file's own change counter (its table "meta"), or -1 when it cannot be read.
inline long long FileChanges(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'changes'", -1, &s, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

}  // namespace vxtest
