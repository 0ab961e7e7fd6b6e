/** @file stat.cpp A struct stat read as the kind and state of an entry. */
#include "platform/posix/stat.h"

namespace qv97::platform::posix {

os::EntryStatus StatusFromStat(const struct stat& st) {
    os::EntryStatus status;
    status.kind = S_ISREG(st.st_mode)   ? os::EntryKind::PlainFile
                  : S_ISDIR(st.st_mode) ? os::EntryKind::Directory
                  : S_ISLNK(st.st_mode) ? os::EntryKind::Link
                                        : os::EntryKind::Other;
    status.state.device = static_cast<std::uint64_t>(st.st_dev);
    status.state.inode = static_cast<std::uint64_t>(st.st_ino);
    status.state.size = static_cast<std::int64_t>(st.st_size);
    status.state.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    status.state.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return status;
}

} // namespace qv97::platform::posix
