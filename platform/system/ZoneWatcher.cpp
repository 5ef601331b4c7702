#include "ZoneWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

ZoneWatcher::ZoneWatcher(std::function<void()> changed, const std::string& zoneFile) : changed_(std::move(changed)) {
    // The folder, not the file: a watch on the file would follow the
    // symlink to the zone it names and never see the symlink replaced.
    const std::size_t slash = zoneFile.rfind('/');
    name_ = zoneFile.substr(slash + 1);
    folder_ = slash == 0 ? "/" : zoneFile.substr(0, slash);
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0) {
        WatchFolder();
        folderNotifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
        QObject::connect(folderNotifier_.get(), &QSocketNotifier::activated, [this] { FolderChanged(); });
    }
    mounts_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (mounts_ >= 0) {
        mountsNotifier_ = std::make_unique<QSocketNotifier>(mounts_, QSocketNotifier::Exception);
        QObject::connect(mountsNotifier_.get(), &QSocketNotifier::activated, [this] { MountsChanged(); });
    }
}

ZoneWatcher::~ZoneWatcher() {
    folderNotifier_.reset();
    mountsNotifier_.reset();
    if (inotify_ >= 0) close(inotify_);
    if (mounts_ >= 0) close(mounts_);
}

// The folder the path names now: the same watch where it is the same
// folder, else a new one, and the covered folder's watch is removed.
void ZoneWatcher::WatchFolder() {
    const int watch = inotify_add_watch(inotify_, folder_.c_str(),
                                        IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM);
    if (watch_ >= 0 && watch != watch_) inotify_rm_watch(inotify_, watch_);
    watch_ = watch;
}

void ZoneWatcher::MountsChanged() {
    if (inotify_ >= 0) WatchFolder();
    changed_();
}

// Every other file of the folder (/etc holds many) passes unheard.
void ZoneWatcher::FolderChanged() {
    alignas(inotify_event) char buffer[4096];
    bool zone = false;
    ssize_t got;
    while ((got = read(inotify_, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Lost events may have been the zone file's.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && name_ == event->name)) zone = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (zone) changed_();
}
