// The "Adobe PDF" printer's job-control value as one step per job: the lock
// is held from the write until the printer takes the value, and a job armed
// for a file never prints anywhere else.
#include "platform/spool/JobControl.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceErrors.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/spool/Spooler.h"
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using qr::spool::ArmJobControl;
using qr::spool::JobControlArmed;

class JobControl : public ::testing::Test {
protected:
    void SetUp() override {
        qr::spool::Start();
        std::filesystem::remove(qr::spool::PrintersFile());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        // The printer's own folder is the current one: a job that lost its
        // value would land here.
        m_cwd = std::filesystem::current_path();
        std::filesystem::current_path(m_cwdDir.path());
    }
    void TearDown() override {
        qr::spool::DisarmJobControl();
        std::filesystem::current_path(m_cwd);
        RegDeleteKey(HKEY_CURRENT_USER, qr::spool::kJobControlKey);
    }

    // Whether another open of the lock file could take the lock now; open
    // file descriptions exclude each other as other processes do.
    static bool lockIsFree() {
        const int fd = ::open(qr::spool::JobControlLockFile().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return true; // no lock file, no lock
        }
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool free = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
        ::close(fd);
        return free;
    }
    static HKEY openKey() {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegOpenKeyEx(HKEY_CURRENT_USER, qr::spool::kJobControlKey, 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
        return key;
    }
    static bool valueExists() {
        HKEY key = openKey();
        DWORD size = 0;
        const bool exists =
            RegQueryValueEx(key, app().c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        return exists;
    }
    static std::string app() { return qr::os::ExecutablePath(); }
    // Starts and ends a one-page document on the "Adobe PDF" printer.
    static int printDocument(const char* docName) {
        CDC dc;
        EXPECT_TRUE(dc.CreateDC(nullptr, qr::spool::kAdobePdfPrinter, nullptr, nullptr));
        if (dc.StartDoc(docName) <= 0) {
            return SP_ERROR;
        }
        dc.StartPage();
        dc.TextOut(100, 100, CString("page"));
        dc.EndPage();
        return dc.EndDoc();
    }

    qr::test::TempDir m_cwdDir;
    qr::test::TempDir m_out;
    std::filesystem::path m_cwd;
};

TEST_F(JobControl, TheLockIsHeldFromTheWriteUntilThePrinterTakesThePath) {
    const std::string pdf = m_out.file("report.pdf");
    std::string error;
    ASSERT_TRUE(ArmJobControl(app(), pdf, error)) << error;
    EXPECT_TRUE(JobControlArmed());
    EXPECT_TRUE(valueExists());
    EXPECT_FALSE(lockIsFree()) << "no other job may write or take the value now";
    ASSERT_TRUE(ArmJobControl(app(), pdf, error)) << "arming again keeps the lock: " << error;

    EXPECT_GT(printDocument("Ignored name"), 0) << qr::gdi::LastDeviceErrorMessage();
    EXPECT_FALSE(JobControlArmed());
    EXPECT_TRUE(lockIsFree());
    EXPECT_FALSE(valueExists()) << "the value steers one document";
    EXPECT_TRUE(qr::test::FileExists(pdf));
    EXPECT_TRUE(std::filesystem::is_empty(m_cwdDir.path()));

    // A job nobody armed takes no lock for longer than its own start and
    // names its file after the document.
    EXPECT_GT(printDocument("unarmed"), 0) << qr::gdi::LastDeviceErrorMessage();
    EXPECT_TRUE(qr::test::FileExists(m_cwdDir.file("unarmed.pdf")));
    EXPECT_TRUE(lockIsFree());
}

TEST_F(JobControl, AnArmedJobThatLostItsValueFailsAndWritesNothing) {
    const DWORD number = 7;
    const struct {
        const char* problem;
        std::function<void(HKEY)> spoil;
    } cases[] = {
        {"is missing", [](HKEY key) { RegDeleteValue(key, app().c_str()); }},
        {"is empty",
         [](HKEY key) {
             RegSetValueEx(key, app().c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
         }},
        {"is not a string",
         [&number](HKEY key) {
             RegSetValueEx(key, app().c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                           sizeof number);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        std::string error;
        ASSERT_TRUE(ArmJobControl(app(), m_out.file("report.pdf"), error)) << error;
        HKEY key = openKey();
        c.spoil(key);
        RegCloseKey(key);

        SetLastError(0);
        EXPECT_EQ(printDocument("stray"), SP_ERROR);
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
        const std::string& message = qr::gdi::LastDeviceErrorMessage();
        EXPECT_NE(message.find("cannot tell which file this job asked for"), std::string::npos)
            << message;
        EXPECT_NE(message.find(std::string("\"").append(app()).append("\"")), std::string::npos)
            << message;
        EXPECT_NE(message.find(qr::os::RegistryFile()), std::string::npos) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        EXPECT_TRUE(std::filesystem::is_empty(m_cwdDir.path())) << "no file nobody asked for";
        EXPECT_TRUE(std::filesystem::is_empty(m_out.path()));
        EXPECT_TRUE(lockIsFree());
        key = openKey();
        RegDeleteValue(key, app().c_str());
        RegCloseKey(key);
    }
}

TEST_F(JobControl, AJobThatEndsBeforeItsDocumentLeavesNoValueAndNoLock) {
    std::string error;
    ASSERT_TRUE(ArmJobControl(app(), m_out.file("report.pdf"), error)) << error;
    qr::spool::DisarmJobControl();
    EXPECT_FALSE(JobControlArmed());
    EXPECT_FALSE(valueExists());
    EXPECT_TRUE(lockIsFree());

    // Without the key the value cannot be written: nothing is held.
    RegDeleteKey(HKEY_CURRENT_USER, qr::spool::kJobControlKey);
    EXPECT_FALSE(ArmJobControl(app(), m_out.file("report.pdf"), error));
    EXPECT_EQ(error, "cannot open the registry key HKEY_CURRENT_USER\\" +
                         std::string(qr::spool::kJobControlKey) + " in " + qr::os::RegistryFile() +
                         ": there is no such key");
    EXPECT_FALSE(JobControlArmed());
    EXPECT_TRUE(lockIsFree());
}

} // namespace
