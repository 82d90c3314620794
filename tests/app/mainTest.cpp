/*
 * Runs the built program with no display variables and expects it to exit normally with a non-zero
 * code and a message on standard error.
 */
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

TEST(VerlomeProgram, WithoutADisplaySaysHowToRunAndFails) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these three variables Qt has no display or platform to pick, so the program cannot
    // open a window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VERLOME_BIN_DIR "/verlome"), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardError().contains("no display: run under a desktop session"));
}

} // namespace
