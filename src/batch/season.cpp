/** @file season.cpp The season's record read, added to as clients are done, and written whole. */
#include "batch/season.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace qv97::batch {

namespace {
// Appended to as bytes, and never inherited by a program started later.
#ifdef _WIN32
constexpr int kAppendFlags = O_WRONLY | O_CREAT | O_APPEND | O_BINARY | O_NOINHERIT;
#else
constexpr int kAppendFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
#endif
} // namespace

std::string SeasonRecord::PathFor(const std::string& thisYearDirectory) {
    std::string dir = thisYearDirectory;
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir + ".qv97season.jsonl";
}

SeasonRecord::~SeasonRecord() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool SeasonRecord::Open(const std::string& path, std::string& error) {
    path_ = path;
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            ClientSummary client;
            if (SummaryFromJson(line, client)) {
                lines_[client.number] = std::move(line);
            }
        }
    }
    writable_ = whole_.Create(path, "season's record", error);
    return writable_;
}

std::optional<ClientSummary> SeasonRecord::Find(const std::string& number) const {
    const auto it = lines_.find(number);
    ClientSummary client;
    if (it == lines_.end() || !SummaryFromJson(it->second, client)) {
        return std::nullopt;
    }
    return client;
}

bool SeasonRecord::Add(const ClientSummary& client) {
    std::string json = SummaryJson(client);
    const std::string line = "\n" + json + "\n";
    lines_[client.number] = std::move(json);
    added_ = true;
    if (!writable_) {
        return true; // told once, when the record was opened
    }
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), kAppendFlags, 0644);
        if (fd_ < 0) {
            return false;
        }
    }
    // The line begins with a line feed: after a line cut short by a crash, it starts afresh.
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool SeasonRecord::Close(std::string& error) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!writable_ || !added_) {
        return true;
    }
    std::string text;
    for (const auto& [number, json] : lines_) {
        text += json + "\n";
    }
    return whole_.Write(text) && whole_.Commit(error);
}

} // namespace qv97::batch
