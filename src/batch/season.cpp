/** @file season.cpp The season's record read, added to as clients are done, and written whole. */
#include "batch/season.h"

#include "platform/os/file_io.h"

#include <cstdint>
#include <fstream>

namespace qv97::batch {

namespace os = platform::os;

std::string SeasonRecord::PathFor(const std::string& thisYearDirectory) {
    std::string dir = thisYearDirectory;
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir + ".qv97season.jsonl";
}

SeasonRecord::~SeasonRecord() = default;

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
    // Opened once (never inherited by a program started later), and each line put at its end:
    // the batch holds the host's lock, so no other program adds to it meanwhile.
    if (!appended_.IsOpen()) {
        os::OpenMode mode;
        mode.access = os::Access::ReadWrite;
        mode.disposition = os::Disposition::OpenOrCreate;
        if (os::OpenFile(path_, mode, appended_).Failed()) {
            return false;
        }
    }
    std::int64_t end = 0;
    if (os::Seek(appended_, 0, os::From::End, end).Failed()) {
        return false;
    }
    // The line begins with a line feed: after a line cut short by a crash, it starts afresh.
    std::size_t put = 0;
    return !os::WriteAll(appended_, line.data(), line.size(), put).Failed();
}

bool SeasonRecord::Close(std::string& error) {
    appended_.Reset();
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
