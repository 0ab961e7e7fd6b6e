/** @file errno_status.cpp errno read as file status codes and failures. */
#include "platform/posix/errno_status.h"

#include <cerrno>
#include <cstring>

namespace qv97::platform {

std::uint16_t StatusFromErrno(int err) {
    switch (err) {
    case 0:
        return status::kOk;
    case ENOENT:
        return status::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return status::kPathNotFound;
    case EMFILE:
    case ENFILE:
        return status::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
        return status::kAccessDenied;
    case EBADF:
        return status::kInvalidHandle;
    case EINVAL:
        return status::kInvalidAccessCode;
    case EXDEV:
        return status::kNotSameDevice;
    case EROFS:
        return status::kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return status::kDiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return status::kDriveNotReady;
    case ENOMEM:
        return status::kInsufficientMemory;
    default:
        return status::kHardwareFailure;
    }
}

std::uint16_t ReadStatusFromErrno(int err) {
    return err == EIO ? status::kDiskRead : StatusFromErrno(err);
}

std::uint16_t WriteStatusFromErrno(int err) {
    return err == EIO ? status::kDeviceWriteFault : StatusFromErrno(err);
}

namespace posix {

os::Error ErrorOf(int err, Use use) {
    if (err == 0) {
        return {};
    }
    const std::uint16_t status = use == Use::Read    ? ReadStatusFromErrno(err)
                                 : use == Use::Write ? WriteStatusFromErrno(err)
                                                     : StatusFromErrno(err);
    switch (err) {
    case ENOENT:
        return {os::Failure::NotFound, status, err};
    case ENOTDIR:
        return {os::Failure::NotADirectory, status, err};
    case ELOOP:
        return {os::Failure::Link, status, err};
    case EEXIST:
        return {os::Failure::Exists, status, err};
    case EACCES:
        return {os::Failure::AccessDenied, status, err};
    default:
        return {os::Failure::Other, status, err};
    }
}

os::Error LastError(Use use) {
    return ErrorOf(errno, use);
}

} // namespace posix

std::string os::Describe(const Error& error) {
    if (error.failure == Failure::NotAFile) {
        return "not a regular file";
    }
    return std::strerror(error.native);
}

} // namespace qv97::platform
