// Started without a display, the program says so and ends with status 1, never with
// Qt's abort and its advice to reinstall.
#include <gtest/gtest.h>

#include <filesystem>

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/common/TestSupport.h"

// Runs the built program as a separate process, since an abort inside the test would end the test
// run too.
TEST(NoDisplay, SaysItNeedsADisplayAndExitsWithStatusOne) {
  const std::filesystem::path program = std::filesystem::path(KORVALIN_BINARY_DIR) / "bin" / "korvalin";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
  // An empty home folder, so the user's own settings neither affect the run nor are changed by it.
  testsupport::TempDir home;
  // Once with the X11 plugin named and once with Qt left to choose; for the empty string the
  // variable is not set at all.
  for (const char* platform : {"xcb", ""}) {
    // Starts empty instead of copying this process's variables, so no DISPLAY or WAYLAND_DISPLAY
    // reaches the program.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
    // A leak report at exit would change the exit status.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    if (*platform != '\0') environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(process.waitForFinished(60000)) << platform;
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    // An abort would be reported as CrashExit.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << platform;
    EXPECT_EQ(process.exitCode(), 1) << platform;
    EXPECT_TRUE(errors.contains(QStringLiteral("needs a graphical display"))) << errors.toStdString();
    // Without its first letter the word matches in both spellings, "Reinstall" and "reinstall".
    EXPECT_FALSE(errors.contains(QStringLiteral("einstall"))) << errors.toStdString();
  }
}
