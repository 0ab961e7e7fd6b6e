/** @file error.cpp Win32 errors read as file status codes and failures. */
#include "platform/win32/error.h"

#include <windows.h>

namespace qv97::platform {

namespace {

// Many errors share one status, so this reading loses detail, and ErrorOf keeps the Win32 number
// beside it. Read faults, CRC errors and write faults are not listed: they fall to the default,
// and ErrorOf refines them from its `use`.
std::uint16_t StatusFromWin32(DWORD err) {
    switch (err) {
    case ERROR_SUCCESS:
        return status::kOk;
    case ERROR_FILE_NOT_FOUND:
        return status::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_CANT_RESOLVE_FILENAME:
        return status::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return status::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    // An entry that already exists shares the status of a refused access; only the failure from
    // FailureOf tells the two apart.
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_CURRENT_DIRECTORY:
        return status::kAccessDenied;
    case ERROR_INVALID_HANDLE:
        return status::kInvalidHandle;
    case ERROR_INVALID_ACCESS:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
        return status::kInvalidAccessCode;
    case ERROR_NOT_SAME_DEVICE:
        return status::kNotSameDevice;
    case ERROR_WRITE_PROTECT:
        return status::kWriteProtected;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return status::kDiskFull;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return status::kDriveNotReady;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return status::kInsufficientMemory;
    default:
        return status::kHardwareFailure;
    }
}

// A second reading, independent of the status: ERROR_LOCK_VIOLATION has the status kAccessDenied
// but the failure Other, while ERROR_SHARING_VIOLATION is AccessDenied in both.
os::Failure FailureOf(DWORD err) {
    switch (err) {
    case ERROR_SUCCESS:
        return os::Failure::None;
    case ERROR_FILE_NOT_FOUND:
        return os::Failure::NotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return os::Failure::NotADirectory;
    case ERROR_CANT_RESOLVE_FILENAME:
        return os::Failure::Link;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return os::Failure::Exists;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return os::Failure::AccessDenied;
    default:
        return os::Failure::Other;
    }
}

} // namespace

namespace win32 {

// The use changes the status only, never the failure: ERROR_CRC gives kDiskRead for a read and
// kHardwareFailure otherwise, with the failure Other both times.
os::Error ErrorOf(unsigned long err, Use use) {
    if (err == ERROR_SUCCESS) {
        return {};
    }
    std::uint16_t status = StatusFromWin32(err);
    if (use == Use::Read && (err == ERROR_READ_FAULT || err == ERROR_CRC)) {
        // The local variable does not hide the namespace here, because a lookup before `::`
        // ignores variables.
        status = status::kDiskRead;
    } else if (use == Use::Write && err == ERROR_WRITE_FAULT) {
        status = status::kDeviceWriteFault;
    }
    return {FailureOf(err), status, static_cast<int>(err)};
}

// Call it straight after the failed call: another system call in between may overwrite the
// thread's last error.
os::Error LastError(Use use) {
    return ErrorOf(::GetLastError(), use);
}

} // namespace win32

namespace os {

std::string Describe(const Error& error) {
    // A native number of 0 marks an error the system did not report, such as the NotAFile of
    // OpenRegularFile, so there is no system text to fetch.
    if (error.native == 0) {
        return error.failure == Failure::NotAFile ? "not a regular file" : "no such file";
    }
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system writes the address of its own buffer into `text`, hence the
    // cast and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
    // arguments are passed for them.
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, static_cast<DWORD>(error.native), 0,
                                     reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string said;
    if (n > 0 && text != nullptr) {
        // The first conversion only measures. As `n` leaves out the terminator, `size` does too,
        // and the string gets exactly the text.
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0,
                                               nullptr, nullptr);
        said.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        if (size > 0) {
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), said.data(), size, nullptr,
                                  nullptr);
        }
    }
    if (text != nullptr) {
        ::LocalFree(text);
    }
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" loses
    // its last three characters.
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) {
        said.pop_back();
    }
    return said.empty() ? "Windows error " + std::to_string(error.native) : said;
}

} // namespace os

} // namespace qv97::platform
