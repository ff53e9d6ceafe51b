#include "platform/app/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vx {

bool InputScript::Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read input script " + file;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

bool InputScript::Parse(const std::string& text, std::string& error) {
    _events.clear();
    _next = 0;
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        if (line.find_first_not_of(" \t\r") == std::string::npos ||
            line[line.find_first_not_of(" \t")] == '#')
            continue;
        std::istringstream ls(line);
        double at = 0;
        std::string kind, target;
        if (!(ls >> at) || !(ls >> kind) || at < 0) {
            error = "input line " + std::to_string(n) + ": expected \"SECONDS EVENT\"";
            return false;
        }
        Timed t{at, {}, false};
        t.e.x = Input::Get().screenWidth / 2;
        t.e.y = Input::Get().screenHeight / 2;
        if (kind == "tap") {
            t.tap = true;
        } else if (kind == "press") {
            t.e.type = PointerType::Press;
        } else if (kind == "release") {
            t.e.type = PointerType::Release;
        } else if (kind == "click") {
            // The path is the rest of the line: widget names may hold spaces ("Scroll View").
            std::getline(ls >> std::ws, target);
            target.erase(target.find_last_not_of(" \t\r") + 1);
            if (target.empty()) {
                error = "input line " + std::to_string(n) + ": click needs a UI path";
                return false;
            }
            t.e.type = PointerType::Click;
            t.e.target = target;
        } else {
            error = "input line " + std::to_string(n) + ": unknown event \"" + kind + "\"";
            return false;
        }
        _events.push_back(std::move(t));
    }
    std::stable_sort(_events.begin(), _events.end(),
                     [](const Timed& a, const Timed& b) { return a.at < b.at; });
    return true;
}

void InputScript::Pump(double now) {
    while (_next < _events.size() && _events[_next].at <= now + 1e-9) {
        const Timed& t = _events[_next++];
        if (t.tap)
            Input::Get().QueueTap(t.e.x, t.e.y);
        else
            Input::Get().Queue(t.e);
    }
}

}  // namespace vx
