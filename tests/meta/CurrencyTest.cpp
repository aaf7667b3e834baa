// The balance: its range, purchases that cannot be paid, and a purchase interrupted by a kill.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <random>

#include "../platform/prefs/TempDir.h"
#include "MetaGameFixture.h"

namespace metatest {

using game::CurrencyManager;

class Currency : public MetaGameFixture {
 protected:
  // The balance is stored before the component is created, because the manager takes its starting
  // value from the preferences.
  CurrencyManager* make(int stored) {
    prefs.setInt(CurrencyManager::CURRENCY_COUNT_CONFIG, stored);
    return engine.createObject("Currency")->addComponent<CurrencyManager>();
  }
};

TEST_F(Currency, BalanceNeverLeavesItsRange) {
  constexpr int MAX = CurrencyManager::MAX_BALANCE;
  struct Case {
    int stored, add, expected;
  };
  // The rows sit on the edges of the range. MAX + INT_MAX would overflow a plain int addition, so
  // the sum has to be limited without wrapping. For a stored INT_MAX the value is first brought
  // down to MAX and only then reduced by 1; adding first would give MAX instead.
  const Case cases[] = {
      {300, -1000, 0},       // spending more than the balance leaves 0
      {300, 50, 350},        // the completion reward
      {MAX - 10, 100, MAX},  // capped, never wrapping
      {MAX, INT_MAX, MAX},
      {5, INT_MIN, 0},
      {-40, 0, 0},  // a damaged store is read back within range
      {INT_MAX, -1, MAX - 1},
  };
  for (const Case& c : cases) {
    CurrencyManager* m = make(c.stored);
    m->addCurrency(c.add);
    EXPECT_EQ(m->getCurrencyCount(), c.expected) << c.stored << " + " << c.add;
    EXPECT_EQ(prefs.getInt(CurrencyManager::CURRENCY_COUNT_CONFIG), c.expected);
    EXPECT_FALSE(prefs.hasUnflushedChanges());
    // Removed at once, so that the next row's manager is the only one and starts from its own
    // stored value.
    engine.destroyImmediately(&m->sceneObject());
  }
}

TEST_F(Currency, APurchaseThatCannotBePaidChangesNothing) {
  struct Case {
    int balance, price;
    bool bought;
    int after;
  };
  // A negative price is refused, as paying it would add coins. A price equal to the balance is
  // allowed and leaves 0, and a price of 0 still records the item.
  const Case cases[] = {
      {100, 150, false, 100}, {100, -10, false, 100}, {100, 100, true, 0}, {100, 0, true, 100}};
  for (const Case& c : cases) {
    // Clears the item left by an earlier successful row, which would otherwise make a refused
    // purchase look like a successful one.
    prefs.deleteAll();
    prefs.flush();
    CurrencyManager* m = make(c.balance);
    // Starts the purchase with nothing pending, so the later check speaks only about what
    // tryPurchase() wrote.
    prefs.flush();
    int recorded = 0;
    // The callback writes the item as part of the purchase. It must run exactly once when the
    // price is paid and not at all when it is refused.
    const bool bought = m->tryPurchase(c.price, [&](platform::Preferences& p) {
      ++recorded;
      p.setInt("Item", 1);
    });
    EXPECT_EQ(bought, c.bought) << c.price;
    EXPECT_EQ(recorded, c.bought ? 1 : 0);
    EXPECT_EQ(m->getCurrencyCount(), c.after);
    EXPECT_EQ(prefs.getInt(CurrencyManager::CURRENCY_COUNT_CONFIG), c.after);
    EXPECT_EQ(prefs.hasKey("Item"), c.bought);
    EXPECT_FALSE(prefs.hasUnflushedChanges()) << "a purchase is on disk when it returns";
    engine.destroyImmediately(&m->sceneObject());
  }
}

// With prices of at most 11 this covers more than 90000 purchases, so the child is killed long
// before it runs out.
constexpr int START_BALANCE = 1000000;

// Prices run from 7 to 11, so a lost or doubled purchase shows in the total. Item 3, for example,
// costs 7 + 3 = 10.
int priceOf(int item) { return 7 + item % 5; }
std::string itemKey(int item) { return "Owned" + std::to_string(item); }

// Child: buy item after item, telling the parent each purchase once tryPurchase() returned.
[[noreturn]] void purchaseChild(const std::string& path, int reportFd) {
  platform::Preferences p = platform::Preferences::openFile(path);
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  engine.setService<platform::Preferences>(&p);
  // The fork copies the parent's memory, including a manager pointer that an earlier test may have
  // left there.
  CurrencyManager::Instance = nullptr;
  auto* m = engine.createObject("Currency")->addComponent<CurrencyManager>();
  // Continues after the items that earlier rounds already bought.
  int item = 0;
  while (p.getInt(itemKey(item), 0) == 1) ++item;
  for (;; ++item) {
    const bool ok = m->tryPurchase(
        priceOf(item), [item](platform::Preferences& s) { s.setInt(itemKey(item), 1); });
    // _exit ends the child without running the test program's exit handlers or destructors. Code 2
    // means a refused purchase, 3 a failed report.
    if (!ok) _exit(2);
    if (write(reportFd, &item, sizeof item) != sizeof item) _exit(3);
  }
}

// Whatever moment the kill lands, the coins on disk are the start balance less exactly the
// prices of the items on disk, and every purchase the child saw return is among them.
TEST(CurrencyKill, AKilledPurchaseNeverKeepsTheCoinsWithoutTheItem) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no second process to kill";
#endif
  platform::test::TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    // The inner scope closes this store before the child process opens the same file.
    platform::Preferences p = platform::Preferences::openFile(path);
    p.setInt(CurrencyManager::CURRENCY_COUNT_CONFIG, START_BALANCE);
    ASSERT_TRUE(p.flush());
  }
  std::mt19937 rng(4242);
  // Carried over all rounds, as the items on disk accumulate. Starting at -1 lets the later check
  // ask for at least 0 items.
  int lastReported = -1;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      purchaseChild(path, fds[1]);
    }
    // The parent must give up its write end, or the draining loop below would wait forever instead
    // of seeing the end of the pipe once the child is dead.
    close(fds[1]);
    // Waiting for 2 to 16 reports and then for up to 2.5 ms makes the kill land at varying points
    // of a purchase.
    const int reportsBeforeKill = 2 + int(rng() % 15);
    for (int i = 0; i < reportsBeforeKill; ++i) {
      int item = 0;
      ASSERT_EQ(read(fds[0], &item, sizeof item), ssize_t(sizeof item));
      lastReported = item;
    }
    usleep(useconds_t(rng() % 2500));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with " << WEXITSTATUS(status);
    // Reports written just before the kill are still in the pipe; they count as purchases that
    // returned.
    int item = 0;
    while (read(fds[0], &item, sizeof item) == ssize_t(sizeof item)) lastReported = item;
    close(fds[0]);

    platform::Preferences p = platform::Preferences::openFile(path);
    int owned = 0;
    long long paid = 0;
    while (p.getInt(itemKey(owned), 0) == 1) paid += priceOf(owned++);
    // The count stops at the first item not owned, so an item beyond that gap would be missed by
    // the sum of prices.
    EXPECT_FALSE(p.hasKey(itemKey(owned + 1))) << "items are bought in order";
    // Items are numbered from 0: if item 4 was reported, at least five must be on disk. One more
    // is possible when the kill came between saving and reporting.
    EXPECT_GE(owned, lastReported + 1) << "a purchase that returned is on disk";
    EXPECT_EQ(p.getInt(CurrencyManager::CURRENCY_COUNT_CONFIG), START_BALANCE - paid);
  }
}

}  // namespace metatest
