#include <data/CoreDumps.h>
#include <data/DatabaseSettings.h>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

rlim_t coreLimit() {
    rlimit limit{};
    EXPECT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
    return limit.rlim_cur;
}

// The settings decide, in both directions; a dump allowed again gets the user's own limit back.
TEST(CoreDumps, UndumpableUnlessTheSettingsAskForDumps) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
    // A limit of the user's that is not 0, where the hard limit allows one.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(1) << 30 : limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &limit), 0);
    const rlim_t usersLimit = limit.rlim_cur;
    ASSERT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);

    const struct {
        const char *conf;
        bool dumps;
    } steps[] = {
        {"", false},
        {"[debug]\ncore_dumps = yes\n", true},
        {"[debug]\ncore_dumps = no\n", false},
        {"[debug]\ncore_dumps = no\n", false},
        {"[debug]\ncore_dumps = on\n", true},
    };
    for (const auto &step : steps) {
        DatabaseSettings::fromText(step.conf).applyCoreDumps();
        EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), step.dumps ? 1 : 0) << step.conf;
        EXPECT_EQ(core_dumps::allowed(), step.dumps) << step.conf;
        EXPECT_EQ(coreLimit(), step.dumps ? usersLimit : 0) << step.conf;
    }
}

} // namespace
