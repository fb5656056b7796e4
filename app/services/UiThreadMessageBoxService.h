#pragma once
// Shows the boxes of another service on the user-interface thread. A box asked for by a
// task's work on a worker thread is handed over, and the work waits until it is
// answered; on the user-interface thread the box is shown at once.
#include "platform/MessageBoxService.h"

class UiThreadMessageBoxService : public MessageBoxService {
public:
  explicit UiThreadMessageBoxService(MessageBoxService& target) : target_(target) {}
  int Show(void* owner, const std::u16string& caption, const std::u16string& text, int type) override;

private:
  MessageBoxService& target_;
};
