// The watcher on a zone file in a folder of its own: each way a zone is set
// anew is heard, and another file of the folder is not; so is a change in
// a new folder mounted over it, in a mount namespace of the test's own.
#include "ZoneWatcher.h"
#include "NamedRows.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using rows::PrintTo;

namespace fs = std::filesystem;

const fs::path NewYork = "/usr/share/zoneinfo/America/New_York";
const fs::path Seoul = "/usr/share/zoneinfo/Asia/Seoul";

struct ZoneFileChange {
    const char* name;
    std::function<void(const fs::path& zoneFile)> change;
    bool heard;
};

// A zone file, a copy of Seoul's, in a folder of its own.
class ZoneFolder : public testing::Test {
protected:
    void SetUp() override {
        for (const fs::path& zone : {NewYork, Seoul})
            if (!fs::exists(zone))
                GTEST_SKIP() << "not installed: the zone file " << zone.string() << " (Debian's tzdata)";
        char name[] = "/tmp/zone-watcher-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        // A copy, so that nothing written through it reaches the system's.
        fs::copy_file(Seoul, folder / "localtime");
    }
    void TearDown() override {
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
        if (!folder.empty()) fs::remove_all(folder);
    }

    fs::path folder;
    bool mounted = false;
};

class ZoneFileChanges : public ZoneFolder, public testing::WithParamInterface<ZoneFileChange> {};

TEST_P(ZoneFileChanges, AreHeardForTheZoneFileOnly) {
    int heard = 0;
    const ZoneWatcher watcher([&] { ++heard; }, (folder / "localtime").string());
    GetParam().change(folder / "localtime");
    if (GetParam().heard)
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, 2'000));
    else {
        QTest::qWait(300);
        EXPECT_EQ(heard, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZoneWatcher, ZoneFileChanges,
    testing::Values(
        ZoneFileChange{"Control_AnotherFileOfTheFolder",
                       [](const fs::path& f) { std::ofstream(f.parent_path() / "adjtime") << "0.0 0 0\n"; }, false},
        // As timedatectl does: a new symlink beside it, renamed over it.
        ZoneFileChange{"SymlinkRenamedOverIt",
                       [](const fs::path& f) {
                           fs::create_symlink(NewYork, f.parent_path() / ".#localtime1a2b");
                           fs::rename(f.parent_path() / ".#localtime1a2b", f);
                       },
                       true},
        ZoneFileChange{"RemovedThenLinkedAnew",
                       [](const fs::path& f) {
                           fs::remove(f);
                           fs::create_symlink(NewYork, f);
                       },
                       true},
        ZoneFileChange{"CopiedOver",
                       [](const fs::path& f) { fs::copy_file(NewYork, f, fs::copy_options::overwrite_existing); },
                       true},
        // The C library then takes UTC.
        ZoneFileChange{"Removed", [](const fs::path& f) { fs::remove(f); }, true}),
    rows::ByName());

// Regression: after an overlay over /etc, the watch stayed on the folder
// it covered, and a zone set anew in the new one was not heard.
TEST_F(ZoneFolder, AChangeInAFolderMountedOverItIsHeard) {
    // The mount stays in the test's own namespace.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
    int heard = 0;
    const ZoneWatcher watcher([&] { ++heard; }, (folder / "localtime").string());
    ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    mounted = true;
    fs::create_symlink(Seoul, folder / "localtime");
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, 2'000)) << "the mount";
    QTest::qWait(100);
    heard = 0;
    fs::create_symlink(NewYork, folder / ".#localtime1a2b");
    fs::rename(folder / ".#localtime1a2b", folder / "localtime");
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, 2'000)) << "the zone set anew in the new folder";
}

}  // namespace
