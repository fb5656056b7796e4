/*
 * Each box is recorded first, then passed to OnShow, then answered from the front of the queue;
 * one mutex guards both the record and the queue.
 */
#include "tests/common/FakeMessageBoxService.h"

namespace testsupport {

int FakeMessageBoxService::DefaultAnswer(int type) {
  // The low four bits select the button set: a type of 0x24 gives 4, so its default answer is Yes.
  const int buttons = type & 0x0F;
  return buttons == 3 || buttons == 4 ? MB_ANSWER_YES : MB_ANSWER_OK;
}

int FakeMessageBoxService::Show(void* owner, const std::u16string& caption, const std::u16string& text, int type) {
  const Shown shown{owner, caption, text, type, std::this_thread::get_id()};
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(shown);
  }
  // The mutex is not held here, so the callback can call QueueAnswer or Count without a deadlock,
  // and an answer it queues can serve this same box.
  if (OnShow) OnShow(shown);
  std::lock_guard lock(mutex_);
  if (answers_.empty()) return DefaultAnswer(type);
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void FakeMessageBoxService::QueueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

std::vector<FakeMessageBoxService::Shown> FakeMessageBoxService::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

size_t FakeMessageBoxService::Count() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

}  // namespace testsupport
