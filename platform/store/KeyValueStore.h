#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vx {

/// The persistent key-value store: integers, floats and strings by key, kept in one SQLite file (WAL
/// journal, normal sync). Every write goes to the file at once; Save() makes it durable. Only a file that is
/// not a database or fails its integrity check is moved aside (the store then starts empty); a file that
/// cannot be written (read-only, full disk, I/O error) is read and its values live on in memory, with the
/// writes retried at the next write (the file reopened at most every 2 s) or Save. The journal is kept to
/// a few pages, and a write that meets a full disk folds it back and tries once more. Main thread only.
class KeyValueStore {
public:
    /// A stored value: an integer, a float or a string.
    using Value = std::variant<int, float, std::string>;

    /// A closed, empty store; Open gives it a file.
    KeyValueStore();
    /// Closes the store (a final Save).
    ~KeyValueStore();
    /// Not copyable: one store owns its open file.
    KeyValueStore(const KeyValueStore&) = delete;
    /// Not assignable, for the same reason.
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The store the game uses, alive until the program ends. Opens "<main dir>/progress.db" (creating the
    /// folder) whenever it is not open (first use, after CloseMain) unless OpenMain pointed it elsewhere.
    static KeyValueStore& Main();
    /// The folder Main() opens the store in from now on (the app's data folder, given at boot); until one is
    /// given (or given empty), DefaultDataDir(). Opens nothing by itself.
    static void SetMainDir(const std::filesystem::path& dir);
    /// Points the game's store at "<dir>/progress.db" now, creating `dir` if needed (boot, tests); closes the
    /// file it had.
    static void OpenMain(const std::filesystem::path& dir);
    /// The game's store when it is open, else null (never opens it).
    static KeyValueStore* MainIfOpen();
    /// Closes the game's store; the next Main() opens it again in the main dir (tests, shutdown).
    static void CloseMain();
    /// File name of the store inside the data directory.
    static constexpr const char* FileName = "progress.db";
    /// Journal pages after which the journal is folded back into the file, and the size it is cut back to
    /// after that: both small, so that the journal never needs much disk space.
    static constexpr int JournalPages = 16;
    static constexpr int JournalBytes = 64 * 1024;
    /// Suffix of the file beside the store that remembers how many changes the store has taken, so that a
    /// journal that lost some of them is noticed at the next Open.
    static constexpr const char* CountSuffix = "-count";

    /// Opens (creating if needed) the store file and loads its values. Never fails: a damaged file is
    /// moved aside (one error), an unwritable one is read and kept in memory (one warning), and a journal
    /// that lost changes it had taken is reported (one warning). Returns true when writes reach the file.
    /// Closes a file opened before.
    bool Open(const std::filesystem::path& file);
    /// Opens the store file only to read it (save editor): never creates, moves or writes anything in the
    /// data folder; every write stays in memory. False, with Problem() set, when the file cannot be read.
    bool OpenForReading(const std::filesystem::path& file);
    /// Why the last Open/OpenForReading could not read the file (damaged, unreadable), or empty.
    const std::string& Problem() const { return _problem; }
    /// Flushes (Save) and closes the file; the values are dropped. Nothing when not open.
    void Close();
    /// True between Open and Close.
    bool IsOpen() const { return _open; }
    /// True while writes reach the file and none is held back (false after a write failed, until one
    /// succeeds again, or when the file is read-only).
    bool Persistent() const;
    /// The file the store was last opened on (empty before the first Open).
    const std::filesystem::path& File() const { return _file; }

    /// Integer under `key`, or `def` when absent or not an integer; text that is a plain decimal integer
    /// (as another tool may store it) counts as that integer.
    int GetInt(std::string_view key, int def = 0) const;
    /// The number under `key` whatever way it was stored: an integer, a float, or text that is a decimal
    /// number (as another tool may store it); none when absent or not a number.
    std::optional<double> GetNumber(std::string_view key) const;
    /// Float under `key` (integers convert), or `def` when absent or a string.
    float GetFloat(std::string_view key, float def = 0.f) const;
    /// String under `key` (numbers as their text), or `def` when absent.
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    /// True when a value is stored under `key`.
    bool Has(std::string_view key) const;

    /// Stores an integer and writes it to the file at once; false when the file could not take it (the
    /// value is kept in memory and written with the next write or Save that succeeds; the failure is logged
    /// once). Each value is traced as a `store` event once it has reached the file, with `n` the file's
    /// change count after that write.
    bool SetInt(std::string_view key, int value);
    /// Stores a float, as SetInt.
    bool SetFloat(std::string_view key, float value);
    /// Stores a string, as SetInt.
    bool SetString(std::string_view key, std::string_view value);
    /// Removes `key` (absent: nothing to remove), traced as a `store` event with a null value once the file
    /// has taken it; false when the file could not take the change.
    bool Delete(std::string_view key);
    /// Durable flush: every value written so far survives a power loss once this returns true. Retries the
    /// writes held back so far (reopening a file that could not be written at Open). False when not open,
    /// when writes fail (logged once) or another program reading the file holds the flush back.
    bool Save();

    /// Folds the journal back into the file as far as no reader holds it back, so that it stays small (the
    /// game calls it after each race's writes). False when the file takes no writes or the fold failed.
    bool Checkpoint();
    /// Holds every write back until the matching CommitBatch, which writes them all in one transaction:
    /// a kill leaves the file with all of them or none. Batches nest; the outermost commit writes.
    void BeginBatch();
    /// Ends a batch; the outermost one writes its changes at once (as SetInt does for one value).
    bool CommitBatch();
    /// Keys whose last change has not reached the file: what a run that ends now would lose.
    std::vector<std::string> Unsaved() const;

    /// Every stored key and value, sorted by key; changes with every write.
    const std::map<std::string, Value, std::less<>>& All() const { return _values; }
    /// Text of a value as the save editor prints it (floats in the shortest form that reads back the same).
    static std::string ToText(const Value& v);

    /// Makes the open file refuse writes, as a read-only or full disk does (tests).
    void RefuseWritesForTests();
    /// How often the write path tries to reopen a file it could not open for writing (default 2 s; tests).
    static void SetReopenIntervalForTests(std::chrono::milliseconds interval);

    /// The open database file (defined where the store is implemented).
    struct Db;

private:
    void Reset(const std::filesystem::path& file);
    /// Open's careful read of an existing file that takes no writes: false once the store holds what could
    /// be read (or nothing, the file left untouched); true when the file proves damaged, `why` saying how.
    bool ReadUnwritable(const std::filesystem::path& file, std::string& why);
    /// Open's last resort for a damaged file: moved aside for the player and a fresh store started there.
    bool ReplaceDamaged(const std::filesystem::path& file, const std::string& why);
    bool Put(std::string_view key, Value value);
    bool Flush();
    bool WriteDirty();
    bool Reopen();
    bool ReopenNow();
    void CheckCount();
    void WriteCount();
    void ReportWriteFailure(const std::string& why);
    std::unique_ptr<Db> _db;
    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    std::set<std::string, std::less<>> _dirty;  // keys whose last change has not reached the file
    std::string _problem;
    long long _changes = 0;  // changes the file has taken, as its own counter says
    bool _open = false;
    bool _mayWrite = true;  // false when writing could overwrite progress this run has not read
    bool _writeFailureLogged = false;
    int _batch = 0;  // open batches: writes wait for the outermost CommitBatch
    std::optional<std::chrono::steady_clock::time_point> _lastReopen;  // last reopen try of the write path
    static inline std::chrono::milliseconds s_reopenInterval{2000};
};

}  // namespace vx
