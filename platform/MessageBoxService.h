#pragma once
// The message-box service: the application installs a Qt implementation, tests a
// recording fake. Box types and answers follow the Windows values the program uses:
// 0 OK, 16 error, 48 warning, 64 information, 4160 information (system modal),
// 52 and 68 Yes/No questions (warning, information); answers 1 OK, 6 Yes, 7 No.
#include <string>

// A box type adds one button set, one icon and the flags.
constexpr int MB_OK = 0;
constexpr int MB_YESNO = 4;
constexpr int MB_ICONERROR = 16;
constexpr int MB_ICONQUESTION = 32;
constexpr int MB_ICONWARNING = 48;
constexpr int MB_ICONINFORMATION = 64;
constexpr int MB_SYSTEMMODAL = 0x1000;

constexpr int MB_ANSWER_OK = 1;
constexpr int MB_ANSWER_YES = 6;
constexpr int MB_ANSWER_NO = 7;

class MessageBoxService {
public:
  virtual ~MessageBoxService() = default;
  // `owner` is the owning window (a QWidget* in the application) or null; text is plain.
  virtual int Show(void* owner, const std::u16string& caption, const std::u16string& text, int type) = 0;
};

// The service in use; null until the application or a test installs one.
MessageBoxService* GetMessageBoxService();
void SetMessageBoxService(MessageBoxService* service);
