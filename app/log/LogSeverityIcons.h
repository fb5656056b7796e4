#pragma once
// The 16 x 16 pictures of the four log levels: other, information, warning, error.
#include <QIcon>

// Level 0 for anything outside 0..3.
QIcon LogSeverityIcon(int level);
