/*
 * Keeps one process-wide list of reset callbacks, appended to by registration and replayed front
 * to back.
 */
#include "platform/core/RunState.h"

#include <utility>
#include <vector>

#include "platform/core/Contract.h"

namespace vx {
namespace {

// Built on first use, so registrations from other files' static initialisers find it constructed.
std::vector<std::function<void()>>& Steps() {
    static std::vector<std::function<void()>> s_steps;
    return s_steps;
}

}  // namespace

bool RunState::OnStartAfresh(std::function<void()> step) {
    Steps().push_back(std::move(step));
    return true;
}

void RunState::StartAfresh() {
    VX_ASSERT(OnMainThread());
    for (const auto& step : Steps()) step();
}

}  // namespace vx
