// The watcher on a zone file in a folder of its own: each way a zone is set
// anew is heard, and another file of the folder is not. (The mount table's
// signal needs a mount namespace: the end-to-end tests mount zone files.)
#include "ZoneWatcher.h"
#include "NamedRows.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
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

class ZoneFileChanges : public testing::TestWithParam<ZoneFileChange> {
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
        if (!folder.empty()) fs::remove_all(folder);
    }

    fs::path folder;
};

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

}  // namespace
