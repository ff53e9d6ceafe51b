#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vx {

/// Loaded assets of one kind by key (an asset path, a file, or a content key), each loaded once and shared
/// with every user. Users keep what they hold after Clear(). Not locked: main thread only.
template <class T>
class AssetCache {
public:
    /// The cached asset at `key`, or nullptr when none is cached.
    std::shared_ptr<T> Find(std::string_view key) const {
        auto it = _items.find(key);
        return it == _items.end() ? nullptr : it->second;
    }
    /// The asset at `key`, made by `load()` (a std::shared_ptr<T>) on first use; a load that throws caches
    /// nothing and the exception passes on. `load` may load other keys, never `key` itself.
    template <class Load>
    std::shared_ptr<T> GetOrLoad(std::string_view key, Load&& load) {
        if (auto it = _items.find(key); it != _items.end()) return it->second;
        std::shared_ptr<T> item = load();
        _items.emplace(std::string(key), item);
        return item;
    }
    /// Caches `item` at `key` unless an asset is there already (then the first one stays).
    void Add(std::string key, std::shared_ptr<T> item) { _items.emplace(std::move(key), std::move(item)); }
    /// Forgets every asset; one a user still holds stays alive with that user.
    void Clear() { _items.clear(); }
    /// Number of cached assets.
    size_t Size() const { return _items.size(); }

private:
    std::map<std::string, std::shared_ptr<T>, std::less<>> _items;
};

}  // namespace vx
