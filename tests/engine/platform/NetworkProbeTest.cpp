/*
 * Checks how reachability is decided, at two levels. The route reader is pointed at a temporary
 * directory standing in for the system's network tables, so each case controls exactly which
 * tables exist and what they hold. The platform object is then checked for which of its two
 * switches has the last word. Both levels give a plain yes or no, and missing or malformed tables
 * count as no.
 */
#include <gtest/gtest.h>

#include "engine/platform/NetworkProbe.h"
#include "engine/platform/Platform.h"
#include "support/TempDir.h"

namespace {

// Tab-separated like the kernel's table. Each case's rows are appended after it, so an empty route
// string gives a table with a header and no routes.
const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(NetworkProbe, DefaultRouteOutsideLoopbackIsReachable) {
    struct Case {
        const char* name;
        const char* route;      // lines after the header of net/route, or null for no file
        const char* ipv6Route;  // net/ipv6_route, or null
        bool reachable;
    };
    const char* v6Default =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
        "00000400 00000001 00000000 00000003 wlan0\n";
    const char* v6Unreachable =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "ffffffff 00000001 00000000 00200200 lo\n";
    // In the IPv4 rows the fourth column holds the flags, whose lowest bit means the route is up:
    // 0003 passes, while 0002 is refused although its destination and mask are both zero.
    const Case cases[] = {
        {"ipv4 default via eth0", "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", nullptr, true},
        {"only a local subnet", "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", nullptr, false},
        {"default route that is down", "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", nullptr,
         false},
        {"default on loopback", "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", nullptr, false},
        {"ipv6 default only", "", v6Default, true},
        {"ipv6 unreachable route", "", v6Unreachable, false},
        {"no tables at all", nullptr, nullptr, false},
        {"garbage", "not a route table\n\n\t\t\n", "zzz\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::TempDir proc;
        // A null entry writes no file, so the reader meets a missing table rather than an empty
        // one.
        if (c.route) proc.Write("net/route", std::string(kRouteHeader) + c.route);
        if (c.ipv6Route) proc.Write("net/ipv6_route", c.ipv6Route);
        EXPECT_EQ(engine::SystemHasDefaultRoute(proc.path().c_str()), c.reachable);
    }
}

TEST(NetworkProbe, PlatformAsksTheSystemOnlyWhenToldAndOfflineWins) {
    engine::Platform p;
    EXPECT_TRUE(p.IsNetworkReachable());  // headless and tests: reachable
    p.networkReachable = false;
    // Set while networkReachable is still false, to show that asking the system cannot turn a
    // forced offline state back on.
    p.probeNetwork = true;
    EXPECT_FALSE(p.IsNetworkReachable());  // --offline holds even where the system is asked
    p.networkReachable = true;
    // Whatever this machine says, asking twice within the interval gives the same answer.
    bool first = p.IsNetworkReachable();
    EXPECT_EQ(p.IsNetworkReachable(), first);
}

}  // namespace
