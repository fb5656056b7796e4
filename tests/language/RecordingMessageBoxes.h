#pragma once
// A message-box service that records every box and answers with a set button, installed
// for as long as it lives.
#include <string>
#include <vector>

#include "platform/MessageBoxService.h"

class RecordingMessageBoxes : public MessageBoxService {
public:
  struct Box {
    void* owner;
    std::u16string caption;
    std::u16string text;
    int type;
  };

  RecordingMessageBoxes() : previous_(GetMessageBoxService()) { SetMessageBoxService(this); }
  ~RecordingMessageBoxes() override { SetMessageBoxService(previous_); }
  RecordingMessageBoxes(const RecordingMessageBoxes&) = delete;
  RecordingMessageBoxes& operator=(const RecordingMessageBoxes&) = delete;

  int Show(void* owner, const std::u16string& caption, const std::u16string& text, int type) override {
    Shown.push_back({owner, caption, text, type});
    return Answer;
  }

  std::vector<Box> Shown;
  int Answer = MB_ANSWER_OK;

private:
  MessageBoxService* previous_;
};
