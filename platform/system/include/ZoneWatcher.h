#pragma once
// ZoneWatcher tells when the machine's time zone may have changed, from the
// kernel's notices, so that nothing is polled while the zone stays the
// same. It hears the zone file written, removed or replaced (timedatectl
// renames a new symlink over /etc/localtime) and any change of the mount
// table (a zone file mounted over it). After a mount over the zone file's
// folder (an overlay over /etc), it watches the folder the mount put there.

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

class ZoneWatcher {
public:
    // Runs `changed` from the event loop after each such change. Where the
    // system refuses a kind of notice, the watcher does without it.
    explicit ZoneWatcher(std::function<void()> changed, const std::string& zoneFile = "/etc/localtime");
    ~ZoneWatcher();
    ZoneWatcher(const ZoneWatcher&) = delete;
    ZoneWatcher& operator=(const ZoneWatcher&) = delete;

private:
    void WatchFolder();
    void FolderChanged();
    void MountsChanged();

    std::function<void()> changed_;
    std::string folder_;  // the zone file's folder
    std::string name_;    // of the zone file in its folder
    int inotify_ = -1;    // an inotify descriptor on the zone file's folder
    int watch_ = -1;      // its watch of the folder that folder_ names now
    int mounts_ = -1;   // the mount table, which polls as "priority data" when it changed
    std::unique_ptr<QSocketNotifier> folderNotifier_, mountsNotifier_;
};
