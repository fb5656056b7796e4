#include "tests/main/CaseTimeLimit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace {

// What the alarm prints; written before the alarm is set, read only in its handler.
char Message[512];
size_t MessageLength = 0;

extern "C" void OnAlarm(int) {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, Message, MessageLength);
  std::abort();
}

// An alarm, not a watching thread: tests that count the process's threads or fork see
// the process as it would be without the limit, and a child made by fork does not inherit it.
class CaseTimeLimit : public testing::EmptyTestEventListener {
public:
  explicit CaseTimeLimit(unsigned seconds) : Seconds(seconds) {}

  void OnTestStart(const testing::TestInfo& info) override {
    const int length = std::snprintf(Message, sizeof Message, "\n%s.%s ran longer than %u s: stopped\n",
                                     info.test_suite_name(), info.name(), Seconds);
    MessageLength = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof Message - 1);
    alarm(Seconds);
  }
  void OnTestEnd(const testing::TestInfo&) override { alarm(0); }

private:
  unsigned Seconds;
};

}  // namespace

namespace testsupport {

void LimitCaseTime(unsigned seconds) {
  struct sigaction action{};
  action.sa_handler = OnAlarm;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  testing::UnitTest::GetInstance()->listeners().Append(new CaseTimeLimit(seconds));
}

}  // namespace testsupport
