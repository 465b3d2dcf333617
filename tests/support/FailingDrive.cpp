/*
 * Drives the preloaded failing-drive library from a test. arm() turns the chosen calls, error and
 * limits into BREVALON_FAIL_* variables and hands them to the loaded library through its exported
 * arm function; the destructor unsets them and hands over the cleared values. Both functions are
 * looked up with dlsym at run time, so this code runs with or without the library. preloaded()
 * tells which case holds, and runPreloaded() runs the current test again in a child with the
 * library in LD_PRELOAD.
 */
#include "support/FailingDrive.h"
#include "support/Preload.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <utility>
#include <dlfcn.h>

namespace {

using Reset = void (*)();
using Arm = void (*)(const char* dir, const char* after, const char* error, const char* calls, const char* bytes);

// RTLD_DEFAULT searches the symbols already loaded in the process; the result is null when the
// library is not preloaded.
Reset resetCount()
{
    return reinterpret_cast<Reset>(dlsym(RTLD_DEFAULT, "brevalon_failing_drive_reset"));
}

// The library reads the environment only as the program starts (a child started now takes it
// from there); the running program's library is armed by a call.
void armFromEnvironment()
{
    // Does nothing when the library is not loaded.
    if (auto arm = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "brevalon_failing_drive_arm")))
        arm(qgetenv("BREVALON_FAIL_DIR").constData(), qgetenv("BREVALON_FAIL_AFTER").constData(),
            qgetenv("BREVALON_FAIL_ERRNO").constData(), qgetenv("BREVALON_FAIL_CALLS").constData(),
            qgetenv("BREVALON_FAIL_BYTES").constData());
}

} // namespace

// Reads only, failing with EIO from the start; the range goes as "from-to", for example {100, 200}
// gives "100-200".
FailingDrive::FailingDrive(const QString& folder, BadBytes bad)
{
    arm(folder, 0, EIO, Reads, QByteArray::number(bad.from) + '-' + QByteArray::number(bad.to));
}

FailingDrive::FailingDrive(const QString& folder, qint64 after, int error, int calls)
{
    arm(folder, after, error, calls, {});
}

void FailingDrive::arm(const QString& folder, qint64 after, int error, int calls, const QByteArray& badBytes)
{
    QStringList which;
    // Each set bit adds its name; for example Writes | Closes (1 | 4) gives "write,close".
    if (calls & Writes)
        which << QStringLiteral("write");
    if (calls & Flushes)
        which << QStringLiteral("flush");
    if (calls & Closes)
        which << QStringLiteral("close");
    if (calls & Reads)
        which << QStringLiteral("read");
    if (calls & Locks)
        which << QStringLiteral("lock");
    if (calls & FolderSyncs)
        which << QStringLiteral("foldersync");
    qputenv("BREVALON_FAIL_AFTER", QByteArray::number(after));
    // The three known errors are passed by name, any other as its decimal number.
    qputenv("BREVALON_FAIL_ERRNO", error == ENOSPC ? QByteArray("ENOSPC")
                                   : error == EROFS ? QByteArray("EROFS")
                                   : error == EIO   ? QByteArray("EIO")
                                                    : QByteArray::number(error));
    qputenv("BREVALON_FAIL_CALLS", which.join(QLatin1Char(',')).toUtf8());
    qputenv("BREVALON_FAIL_BYTES", badBytes);
    // The library's reset runs before the new settings are handed over.
    if (Reset reset = resetCount())
        reset();
    // The library compares the paths the kernel gives, which have no symbolic links.
    const QString real = QFileInfo(folder).canonicalFilePath();
    qputenv("BREVALON_FAIL_DIR", (real.isEmpty() ? folder : real).toUtf8());
    // Runs last because it reads back every variable set above.
    armFromEnvironment();
}

// Unsetting first means armFromEnvironment reads the cleared values and passes those to the loaded
// library.
FailingDrive::~FailingDrive()
{
    qunsetenv("BREVALON_FAIL_DIR");
    qunsetenv("BREVALON_FAIL_AFTER");
    qunsetenv("BREVALON_FAIL_ERRNO");
    qunsetenv("BREVALON_FAIL_CALLS");
    qunsetenv("BREVALON_FAIL_BYTES");
    armFromEnvironment();
}

bool FailingDrive::preloaded()
{
    // True when the reset symbol is found, that is, when the library is loaded in this process.
    return resetCount() != nullptr;
}

void FailingDrive::runPreloaded()
{
    // A child already carries this variable; reaching here in a child means the preload did not
    // load, which stops the test from starting child after child.
    QVERIFY2(!qEnvironmentVariableIsSet("BREVALON_FAILING_DRIVE_CHILD"),
             "the failing drive library was preloaded but is not loaded");
    // "function:tag" is the command-line form that makes QtTest run just that function and data
    // row.
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag(); tag && *tag)
        test += QLatin1Char(':') + QString::fromUtf8(tag);
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), PreloadList(QStringLiteral(BREVALON_FAILING_DRIVE)));
    env.insert(QStringLiteral("BREVALON_FAILING_DRIVE_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {test});
    // The child may take up to 240 seconds.
    QVERIFY2(child.waitForFinished(240000), qPrintable(test + QStringLiteral(" did not end in time")));
    const QByteArray output = child.readAll();
    // A crash or a nonzero exit code fails the test here.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        // Whole, as a failure's message is cut short: a sanitizer's report is long.
        std::fputs(output.constData(), stderr);
        QFAIL(qPrintable(test + QStringLiteral(" failed in its preloaded run (its output is above)")));
    }
    // A child that skipped prints a "SKIP   : ...::function(" line; passing it to QSKIP reports a
    // skip here rather than a pass.
    const QByteArray function = "::" + QByteArray(QTest::currentTestFunction()) + "(";
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("SKIP   : ") && line.contains(function))
            QSKIP(line.constData());
    }
}
