/*
 * Holds callbacks until their real time comes and runs them from a frame hook. Post stamps each
 * with a due time and a running number and joins the frame once; Pump splits off what is due,
 * sorts it and calls it. The queue is static state without a lock.
 */
#include "platform/sdk/SdkDispatch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Frame.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace vx {

namespace {

struct Waiting {
    double due;
    unsigned long order;
    std::function<void()> callback;
};

std::vector<Waiting> s_queue;
std::vector<Waiting> s_due;
unsigned long s_order = 0;
bool s_hooked = false;

}  // namespace

void SdkDispatch::Post(double delay, std::function<void()> callback) {
    if (!callback) return;
    if (!s_hooked) {
        // Joined lazily: a run that never talks to an SDK keeps its frame as it was.
        Frame::Get().AddHook(FramePhase::Input, [] { SdkDispatch::Pump(); });
        s_hooked = true;
    }
    s_queue.push_back({Time::RealTime() + std::max(0.0, delay), s_order++, std::move(callback)});
}

void SdkDispatch::Pump() {
    if (s_queue.empty()) return;
    const double now = Time::RealTime() + 1e-9;
    s_due.clear();
    for (auto it = s_queue.begin(); it != s_queue.end();) {
        if (it->due <= now) {
            s_due.push_back(std::move(*it));
            it = s_queue.erase(it);
        } else {
            ++it;
        }
    }
    // Posted at 10.0 with delay 0.5 and at 10.2 with delay 0.1, two callbacks are due at 10.5 and
    // 10.3; a single frame at 10.6 runs the second first.
    std::stable_sort(s_due.begin(), s_due.end(), [](const Waiting& a, const Waiting& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Moved out first: a callback may post again or reset the queue.
    std::vector<Waiting> run = std::move(s_due);
    s_due.clear();
    for (Waiting& p : run) {
        try {
            p.callback();
        } catch (const std::exception& e) {
            Log::Error("sdk callback failed: {}", e.what());
        }
    }
}

size_t SdkDispatch::Pending() {
    return s_queue.size();
}

// The frame hook and s_hooked stay, so a later Post does not join the frame twice.
void SdkDispatch::Reset() {
    s_queue.clear();
}

}  // namespace vx
