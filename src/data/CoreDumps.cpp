#include "CoreDumps.h"

#include <algorithm>
#include <optional>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace core_dumps {

namespace {

// The soft limit before the first forbid(); allow() puts it back.
std::optional<rlim_t> &limitBefore() {
    static std::optional<rlim_t> limit;
    return limit;
}

} // namespace

void forbid() {
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) == 0) {
        if (!limitBefore())
            limitBefore() = limit.rlim_cur;
        // A dump through a pipe (core_pattern "|...") ignores the limit: the undumpable flag
        // below stops that one too.
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &limit);
    }
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void allow() {
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    rlimit limit{};
    if (limitBefore() && getrlimit(RLIMIT_CORE, &limit) == 0) {
        limit.rlim_cur = std::min(*limitBefore(), limit.rlim_max);
        setrlimit(RLIMIT_CORE, &limit);
    }
}

bool allowed() {
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
}

} // namespace core_dumps
