#pragma once
// Hears from the kernel when the machine's time zone may have changed, so
// that nothing is read or looked at while it stays: the zone file written,
// removed or replaced (timedatectl renames a new symlink over
// /etc/localtime), and any change of the mount table (a zone file mounted
// over it). After a mount over the zone file's folder (an overlay over
// /etc), the folder is watched anew where the mount put it.

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

class ZoneWatcher {
public:
    // `changed` runs on the event loop after each such change. Where the
    // system gives no signal of a kind, the watcher goes without it.
    explicit ZoneWatcher(std::function<void()> changed, const std::string& zoneFile = "/etc/localtime");
    ~ZoneWatcher();
    ZoneWatcher(const ZoneWatcher&) = delete;
    ZoneWatcher& operator=(const ZoneWatcher&) = delete;

private:
    void WatchFolder();
    void FolderChanged();
    void MountsChanged();

    std::function<void()> changed_;
    std::string folderPath_;
    std::string name_;  // of the zone file in its folder
    int folder_ = -1;   // inotify on the zone file's folder
    int watch_ = -1;    // its watch of the folder the path now names
    int mounts_ = -1;   // the mount table, which polls as "priority data" when it changed
    std::unique_ptr<QSocketNotifier> folderNotifier_, mountsNotifier_;
};
