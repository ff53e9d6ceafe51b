#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vxtest {

/// A trace file read back whole: one JSON object a line, in the order the game wrote them.
class TraceReader {
public:
    /// Reads every line of `file`; a line that is not JSON throws, which fails the test.
    explicit TraceReader(const std::filesystem::path& file) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) _events.push_back(nlohmann::json::parse(line));
    }
    /// Every event, in order.
    const std::vector<nlohmann::json>& Events() const { return _events; }
    /// The events whose `ev` is `ev`, in order.
    std::vector<nlohmann::json> Of(std::string_view ev) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : _events)
            if (Is(e, ev)) out.push_back(e);
        return out;
    }
    /// Every event without its wall-clock `rt`: what the same seed and input must reproduce exactly.
    std::vector<nlohmann::json> WithoutWallClock() const {
        std::vector<nlohmann::json> out = _events;
        for (auto& e : out) e.erase("rt");
        return out;
    }
    /// True when event `e` is an `ev` event.
    static bool Is(const nlohmann::json& e, std::string_view ev) {
        const auto it = e.find("ev");
        return it != e.end() && it->is_string() && it->get_ref<const std::string&>() == ev;
    }

private:
    std::vector<nlohmann::json> _events;
};

}  // namespace vxtest
