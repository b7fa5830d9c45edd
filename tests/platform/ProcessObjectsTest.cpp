// The owner of the process-wide objects: each made once, on first use; released newest
// first, an object being destroyed still reaching the older ones it uses; made anew when
// asked for after the release.
#include "platform/runtime/ProcessObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gEnded;

struct Centre {
    ~Centre() { gEnded.push_back("centre"); }
    int observers = 0;
};

Centre& centre()
{
    return platform::ProcessObjects::shared<Centre>([] { return new Centre; });
}

// Like a window, it tells the centre as it goes.
struct Controller {
    Controller() { ++centre().observers; }
    ~Controller()
    {
        --centre().observers;
        gEnded.push_back("controller, leaving " + std::to_string(centre().observers));
    }
};

Controller& controller()
{
    return platform::ProcessObjects::shared<Controller>([] { return new Controller; });
}

TEST(ProcessObjects, MadeOnceReleasedNewestFirstAndMadeAnewAfterwards)
{
    gEnded.clear();
    Controller& first = controller();
    EXPECT_EQ(&controller(), &first);
    EXPECT_EQ(centre().observers, 1);

    platform::ProcessObjects::release();
    // The controller, made after the centre it uses in its constructor, goes first and
    // still finds the centre.
    EXPECT_EQ(gEnded, (std::vector<std::string> { "controller, leaving 0", "centre" }));

    EXPECT_EQ(centre().observers, 0);
    controller();
    EXPECT_EQ(centre().observers, 1);
    platform::ProcessObjects::release();
}

} // namespace
