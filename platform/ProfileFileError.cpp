/*
 * Carries the message twice: UTF-8 for what(), UTF-16 for Text().
 */
#include "platform/ProfileFileError.h"

#include "platform/Unicode.h"

ProfileFileError::ProfileFileError(std::u16string text) : std::runtime_error(ToUtf8(text)), text_(std::move(text)) {}
