// The desktop connectivity check reads the kernel's route tables; the stand-in configuration and
// --offline override it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdk/Connectivity.h"
#include "platform/sdk/SdkConfig.h"

using namespace platform;

namespace {
// The tests feed text in the layout of the kernel's IPv4 route table: one heading row, then one
// tab-separated row per route with its numbers in hex.
const char* V4_HEADER =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// The IPv6 table has no heading row. Zero destination and zero prefix length make this a default
// route, and the low bit of the flags field, 00000003, says it is up.
const std::string V6_DEFAULT =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fd000000000000000000000000000001 00000400 00000002 00000000 00000003 eth0\n";
}  // namespace

TEST(Connectivity, ADefaultRouteThroughAnInterfaceThatIsUpCountsAsOnline) {
  // A zero destination marks an IPv4 default route. Flags 0003 include the up bit and 0002 do not,
  // which is all that separates the wlan0 case from an online one. The lo row is up and still must
  // not count.
  struct Case {
    const char* what;
    std::string v4, v6;
    bool online;
  } cases[] = {
      {"default route",
       std::string(V4_HEADER) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       true},
      {"only the local network",
       std::string(V4_HEADER) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", "",
       false},
      {"default route that is down",
       std::string(V4_HEADER) + "wlan0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       false},
      {"loopback only",
       std::string(V4_HEADER) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       false},
      {"IPv6 default route", V4_HEADER, V6_DEFAULT, true},
      {"IPv6 unreachable placeholder", V4_HEADER,
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
       "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n",
       false},
      {"no tables at all", "", "", false},
      {"garbage", "x\ny z\n", "1 2 3\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Connectivity::hasDefaultRoute(c.v4, c.v6), c.online);
  }
}

TEST(Connectivity, ForcedModesWinOverTheTablesAndTheConfigurationSetsThem) {
  const auto dir = std::filesystem::temp_directory_path() / "marionette_connectivity_test";
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of the statement, so the row is on disk before it is
  // read.
  std::ofstream(dir / "route") << V4_HEADER
                               << "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  Connectivity c;
  c.ipv4RouteFile = (dir / "route").string();
  c.ipv6RouteFile = (dir / "missing").string();
  EXPECT_TRUE(c.isInternetReachable());
  c.setMode(Connectivity::Mode::Offline);
  EXPECT_FALSE(c.isInternetReachable());
  // With both tables now missing, only the forced mode can produce the true answer below.
  c.ipv4RouteFile = (dir / "missing").string();
  c.setMode(Connectivity::Mode::Online);
  EXPECT_TRUE(c.isInternetReachable());
  std::filesystem::remove_all(dir);

  std::vector<std::string> errors;
  EXPECT_EQ(SdkConfig::parse(R"({"connectivity": "offline"})", errors).connectivity,
            Connectivity::Mode::Offline);
  EXPECT_EQ(SdkConfig::parse(R"({})", errors).connectivity, Connectivity::Mode::Auto);
  EXPECT_TRUE(errors.empty());
  // The wrong type is reported and the mode falls back to Auto. The two parses before it added no
  // error, so the count of one belongs to this entry.
  EXPECT_EQ(SdkConfig::parse(R"({"connectivity": true})", errors).connectivity,
            Connectivity::Mode::Auto);
  EXPECT_EQ(errors.size(), 1u);
}
