/*
 * Turns a text script of timed pointer events into input for a run. Loading checks the file, reads
 * it whole and parses it into a list sorted by time; pumping then hands over the events that are
 * due and moves a cursor forward, so each event is queued once. Parsing clears the list and the
 * cursor, and takes the pointer position from the screen size held by Input, so that size must be
 * set before a script is loaded.
 */
#include "platform/app/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vx {

std::string InputScript::Refusal(const std::string& file) {
    // Opened without blocking, so that a named pipe nobody writes to is refused, not waited on.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot read " + file + ": " + std::strerror(errno);
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    // Opening a directory for reading succeeds, so the type check is what turns it away, along
    // with pipes and devices.
    if (!ok || !S_ISREG(st.st_mode)) return file + " is not a regular file";
    if (static_cast<uint64_t>(st.st_size) > MostBytes)
        return file + " is larger than " + std::to_string(MostBytes >> 20) + " MB";
    return {};
}

bool InputScript::Load(const std::string& file, std::string& error) {
    if (std::string why = Refusal(file); !why.empty()) {
        error = "input script: " + why;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read input script " + file;
        return false;
    }
    // At most one byte past the limit: a file that grew since it was looked at is refused as well.
    std::string text;
    char piece[65536];
    while (text.size() <= MostBytes && in.read(piece, sizeof piece).gcount() > 0)
        text.append(piece, static_cast<size_t>(in.gcount()));
    if (text.size() > MostBytes) {
        error = "input script " + file + " is larger than " + std::to_string(MostBytes >> 20) + " MB";
        return false;
    }
    return Parse(text, error);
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
        // The time must be zero or more: "-1 tap" is refused, as is "tap" without a time.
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
            // Trailing blanks and the carriage return of a CRLF file would otherwise become part
            // of the path. With nothing left, npos + 1 wraps to 0 and the target stays empty,
            // which the next check reports.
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
    // Lines may come in any time order, but Pump stops at the first event not yet due. The stable
    // sort keeps file order for equal times, so a press and release both at 2 stay in that order.
    std::stable_sort(_events.begin(), _events.end(),
                     [](const Timed& a, const Timed& b) { return a.at < b.at; });
    return true;
}

void InputScript::Pump(double now) {
    // The small tolerance absorbs rounding in summed frame times: an event at 0.5 still fires when
    // the clock reads 0.4999999999.
    while (_next < _events.size() && _events[_next].at <= now + 1e-9) {
        const Timed& t = _events[_next++];
        if (t.tap)
            Input::Get().QueueTap(t.e.x, t.e.y);
        else
            Input::Get().Queue(t.e);
    }
}

}  // namespace vx
