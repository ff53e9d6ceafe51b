#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/ContentError.h"

/// Shared machinery of the game's read-only data tables. A table class `T` derives from ConfigTable<T>, has
/// public fields with the string `key` first, and defines `static void AddRows(Rows& rows)` which adds every
/// row in table order. The rows are built on first use and never change afterwards.
template <class T>
class ConfigTable {
public:
    /// The rows of a table in the order they were added, with lookup by key.
    class Rows {
    public:
        /// Makes room for `n` rows (large tables).
        void Reserve(size_t n) { _rows.reserve(n); }
        /// Adds a row at the end (only while the table fills).
        T& Add(T row) {
            _rows.push_back(std::move(row));
            return _rows.back();
        }
        /// The row stored under exactly `key`, or nullptr.
        const T* Find(std::string_view key) const {
            auto it = _index.find(key);
            return it == _index.end() ? nullptr : &_rows[it->second];
        }
        bool Contains(std::string_view key) const { return Find(key) != nullptr; }
        size_t size() const { return _rows.size(); }
        bool empty() const { return _rows.empty(); }
        /// Walks the rows in table order.
        auto begin() const { return _rows.cbegin(); }
        auto end() const { return _rows.cend(); }
        const T& operator[](size_t i) const { return _rows[i]; }

    private:
        friend class ConfigTable;
        struct Hash {
            using is_transparent = void;
            size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        };
        void BuildIndex() {
            _index.reserve(_rows.size());
            for (size_t i = 0; i < _rows.size(); ++i) _index.emplace(_rows[i].key, i);
        }
        std::vector<T> _rows;
        std::unordered_map<std::string, size_t, Hash, std::equal_to<>> _index;
    };

    /// Every row in table order; fills the table on its first call.
    static const Rows& Dic() {
        Rows& data = msData();
        if (!msIsInit) {
            msIsInit = true;
            T::AddRows(data);
            data.BuildIndex();
        }
        return data;
    }

    /// The row whose key is the parts joined by ":" (integers in decimal), or nullptr when there is none.
    template <class... K>
    static const T* Tem(const K&... parts) {
        static_assert(sizeof...(K) >= 1, "a table key needs at least one part");
        return Dic().Find(JoinKey(parts...));
    }

    /// Like Tem, but a missing row is a content error.
    template <class... K>
    static const T& Get(const K&... parts) {
        static_assert(sizeof...(K) >= 1, "a table key needs at least one part");
        const std::string key = JoinKey(parts...);
        if (const T* row = Dic().Find(key)) return *row;
        // A key from an edited save may be any length: the message names only its start.
        const std::string shown = key.size() > 64 ? key.substr(0, 64) + "..." : key;
        throw vx::ContentError("no row \"" + shown + "\" in the table " + std::string(T::TableName));
    }

    /// Every row, in table order, whose key followed by ":" begins with the parts, each followed by ":".
    /// With no parts every row is taken.
    template <class... K>
    static std::vector<const T*> Lis(const K&... parts) {
        std::string prefix;
        ((AppendPart(prefix, parts), prefix += ':'), ...);
        std::vector<const T*> out;
        for (const T& row : Dic())
            if (KeyColonStartsWith(row.key, prefix)) out.push_back(&row);
        return out;
    }

    /// The parts joined by ":" (integers in decimal), as Tem forms a key.
    template <class... K>
    static std::string JoinKey(const K&... parts) {
        std::string key;
        bool first = true;
        ((first ? (void)(first = false) : (void)(key += ':'), AppendPart(key, parts)), ...);
        return key;
    }

    /// True once the rows have been added.
    static bool IsInit() { return msIsInit; }

protected:
    /// One part of a key as text.
    static void AppendPart(std::string& out, std::string_view part) { out += part; }
    template <class I>
    requires std::integral<I> &&
        (!std::same_as<I, bool>)&&(!std::same_as<I, char>)static void AppendPart(std::string& out, I part) {
        out += std::to_string(part);
    }

private:
    // True when `key` followed by ":" begins with `prefix`.
    static bool KeyColonStartsWith(const std::string& key, const std::string& prefix) {
        if (prefix.size() > key.size() + 1) return false;
        if (prefix.size() == key.size() + 1)
            return prefix.back() == ':' && prefix.compare(0, key.size(), key) == 0;
        return key.compare(0, prefix.size(), prefix) == 0;
    }
    static Rows& msData() {
        static Rows rows;  // exists, empty, from the first touch of the class
        return rows;
    }
    static inline bool msIsInit = false;
};
