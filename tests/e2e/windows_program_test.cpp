// What Windows itself reads from the program file: the version block Explorer shows, the icon it
// draws, the manifest and the GUI subsystem (no console window at each start).
#include "loopback.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

// The test binary sits in the same folder as the program, so that folder plus the program's file
// name gives the file every test reads.
std::wstring programPath() {
    return (QCoreApplication::applicationDirPath() + QStringLiteral("/" QUELMAR_DESKTOP_EXE)).toStdWString();
}

class ProgramFile : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring path = programPath();
        DWORD ignored = 0;
        // The size is 0 when the file has no version resource; otherwise it sizes block, which
        // every query in the fixture reads.
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version block";
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    }

    QString text(const wchar_t* name) {
        // The query names one string table by its language and code page pair, so a field stored
        // under any other pair reads as missing.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
            !value) {
            // A visible placeholder makes a failed EXPECT_EQ show the field as missing instead of
            // empty.
            return QStringLiteral("(missing)");
        }
        return QString::fromWCharArray(value);
    }

    std::vector<char> block;
};

TEST_F(ProgramFile, VersionBlockNamesTheProgramAndItsVersion) {
    const struct {
        const wchar_t* name;
        QString expected;
    } fields[] = {
        {L"FileDescription", QStringLiteral("Quelmar Desktop")},
        {L"ProductName", QStringLiteral("Quelmar Desktop")},
        {L"FileVersion", QStringLiteral(QUELMAR_VERSION)},
        {L"ProductVersion", QStringLiteral(QUELMAR_VERSION)},
        {L"InternalName", QStringLiteral("quelmar_desktop")},
        {L"OriginalFilename", QStringLiteral("quelmar_desktop.exe")},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(text(field.name), field.expected) << QString::fromWCharArray(field.name).toStdString();
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const QString numbers = QStringLiteral("%1.%2.%3")
                                .arg(HIWORD(fixed->dwFileVersionMS))
                                .arg(LOWORD(fixed->dwFileVersionMS))
                                .arg(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, QStringLiteral(QUELMAR_VERSION));
    // VFT_APP marks the file as an application, not a library or driver.
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(ProgramFileResources, IconGroupManifestAndGuiSubsystem) {
    // The program is mapped only as data to reach its resources, so none of its code runs.
    HMODULE image = LoadLibraryExW(programPath().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    // Types 14 and 24 are the Windows resource type numbers for icon groups and manifests; the ids
    // looked up are 101 for the icon group and 1 for the manifest.
    EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)), nullptr) << "icon group 101";
    EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr) << "manifest";
    FreeLibrary(image);

    // The subsystem is in the optional header; the file is read as it lies on disk.
    HANDLE file =
        CreateFileW(programPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The first 4096 bytes are read; the check below makes sure they reach past the PE headers.
    std::vector<char> head(4096);
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr));
    CloseHandle(file);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    // e_lfanew is the file offset of the PE headers, so the whole 64-bit header must lie inside
    // the bytes read before the cast below reads it.
    ASSERT_LT(static_cast<DWORD>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64), read);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(head.data() + dos->e_lfanew);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

} // namespace

namespace {

// The named mutex across processes: a second start of the desktop program hands over to the
// first and ends with exit code 0, while the first keeps serving.
TEST(DesktopProgram, ASecondStartEndsAtOnceAndTheFirstKeepsServing) {
    const int port = testsupport::freePort();
    // Wine drops QT_* variables from the environment; the platform goes on the command line.
    QProcess first;
    first.start(QStringLiteral(QUELMAR_DESKTOP_EXE),
                {"-platform", "offscreen", "--dry-run", "--minimized", "--port", QString::number(port)});
    ASSERT_TRUE(first.waitForStarted(5000));
    testsupport::PhoneClient check;
    // Connecting is retried in 200 ms attempts for up to 20 seconds, because the first program may
    // take a long time to start listening.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return check.connectTo(port, std::chrono::milliseconds(200)); }, 20000));
    check.send("checkServerStatus");
    ASSERT_TRUE(check.waitForClosed());
    EXPECT_EQ(check.received(), QByteArray("online"));

    QProcess second;
    second.start(QStringLiteral(QUELMAR_DESKTOP_EXE),
                 {"-platform", "offscreen", "--dry-run", "--port", QString::number(testsupport::freePort())});
    ASSERT_TRUE(second.waitForFinished(20000)) << "a second start must end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Killed so the first program does not outlive the test.
    first.kill();
    first.waitForFinished(5000);
}

} // namespace
