#pragma once
// A message-box service for tests: records every box and answers from a queue of
// scripted answers (else OK, or Yes for a Yes/No question). Safe to call from any thread.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageBoxService.h"

namespace testsupport {

class FakeMessageBoxService : public MessageBoxService {
public:
  struct Shown {
    void* owner = nullptr;
    std::u16string caption;
    std::u16string text;
    int type = 0;
    std::thread::id thread;
  };

  int Show(void* owner, const std::u16string& caption, const std::u16string& text, int type) override;

  void QueueAnswer(int answer);
  std::vector<Shown> Calls() const;
  size_t Count() const;
  // Runs inside Show before the answer is given (for tests that look at the moment a
  // box is up).
  std::function<void(const Shown&)> OnShow;

  static int DefaultAnswer(int type);

private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<Shown> calls_;
};

// Installs a service for the scope and puts the previous one back.
class ScopedMessageBoxService {
public:
  explicit ScopedMessageBoxService(MessageBoxService* service) : previous_(GetMessageBoxService()) {
    SetMessageBoxService(service);
  }
  ~ScopedMessageBoxService() { SetMessageBoxService(previous_); }
  ScopedMessageBoxService(const ScopedMessageBoxService&) = delete;
  ScopedMessageBoxService& operator=(const ScopedMessageBoxService&) = delete;

private:
  MessageBoxService* previous_;
};

}  // namespace testsupport
