/** @file titles.cpp Reading the question titles file, within its 1100 slots and 600-byte record
 * buffer whatever the file holds. */
#include "guidepanel/titles.h"

#include <algorithm>
#include <array>

namespace qv97::guidepanel {

namespace {

constexpr std::int64_t kIndexPositionOffset = 32;
constexpr std::size_t kIndexEntrySize = 12;

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

/// Where a record lies in the file; position 0 means no record.
struct Slot {
    std::uint32_t position = 0;
    std::uint32_t length = 0;
};

/// The title of one record: from two bytes after the first "T" at or after the 44th byte, up to
/// a carriage return or line feed, at most 80 characters, all within the bytes read. `marked`
/// tells whether the record holds the "T" at all.
std::string TitleOf(const std::uint8_t* record, std::size_t size, bool& marked) {
    std::size_t t = kTitleSearchFrom;
    while (t < size && record[t] != 'T') {
        ++t;
    }
    marked = t < size;
    std::string title;
    for (std::size_t i = t + 2; i < size && title.size() < kTitleMaxLength; ++i) {
        if (record[i] == '\r' || record[i] == '\n') {
            break;
        }
        title.push_back(static_cast<char>(record[i]));
    }
    return title;
}

} // namespace

QuestionTitles ReadQuestionTitles(platform::FileServices& files, const platform::CodePage& codepage,
                                  std::string_view path) {
    QuestionTitles result;
    files.ClearPending();
    platform::BinaryFile file(files, 1);
    file.Assign(path);
    file.Reset(true);
    const auto failed = [&files] { return files.Pending() != 0; };
    const auto finish = [&] {
        if (file.IsOpen()) {
            file.Close();
        }
        result.status = files.IoResult();
        return result;
    };
    if (failed()) {
        return finish();
    }

    // Reads take what is there; whatever a short read leaves unread stays zero. A short read
    // is no error, but the host hears that the file is cut.
    bool cut = false;
    bool damaged = false;
    const auto read = [&](void* into, std::size_t wanted) {
        const std::size_t got = file.BlockRead(into, wanted);
        cut = cut || got < wanted;
        return got;
    };
    const bool emptyFile = file.FileSize() == 0;
    std::array<std::uint8_t, 4> position{};
    file.Seek(kIndexPositionOffset);
    read(position.data(), position.size());
    std::array<std::uint8_t, 2> count{};
    file.Seek(Le32(position.data()));
    read(count.data(), count.size());
    if (failed()) {
        return finish();
    }
    const auto judged = [&] {
        if (emptyFile) {
            result.fault = TitlesFault::Empty;
        } else if (cut) {
            result.fault = TitlesFault::Cut;
        } else if (damaged) {
            result.fault = TitlesFault::Damaged;
        } else if (result.titles.empty()) {
            result.fault = TitlesFault::Empty;
        }
        return finish();
    };

    std::array<Slot, kTitleSlots + 1> slots{}; // slot 0 unused: record numbers start at 1
    for (unsigned i = 0; i < Le16(count.data()); ++i) {
        // A fresh entry each time: an entry cut short by the end of the file must not borrow
        // the previous entry's position and length, or its record would show another title.
        std::array<std::uint8_t, kIndexEntrySize> entry{};
        read(entry.data(), entry.size());
        if (failed()) {
            return finish();
        }
        const auto record = static_cast<std::int16_t>(Le16(entry.data() + 2));
        if (record >= 1 && record <= static_cast<int>(kTitleSlots)) {
            slots[static_cast<std::size_t>(record)] = {Le32(entry.data() + 4),
                                                       Le32(entry.data() + 8)};
        } else if (!cut) {
            damaged = true; // an entry cut short counts as cut, not as a wrong number
        }
    }

    // Record 1100 has a slot but is never listed.
    std::array<std::uint8_t, kRecordBufferSize> buffer{};
    for (std::size_t k = 1; k < kTitleSlots; ++k) {
        if (slots[k].position == 0) {
            continue;
        }
        file.Seek(slots[k].position);
        const std::size_t wanted = std::min<std::size_t>(slots[k].length & 0xFFFF, buffer.size());
        const std::size_t got = read(buffer.data(), wanted);
        if (failed()) {
            return finish();
        }
        bool marked = false;
        result.titles.push_back(codepage.OemToAnsi(TitleOf(buffer.data(), got, marked)));
        damaged = damaged || !marked;
    }
    return judged();
}

std::string IoErrorMessage(std::uint16_t status) {
    switch (status) {
    case platform::status::kFileNotFound:
        return "File not found";
    case platform::status::kPathNotFound:
        return "Path not found";
    case platform::status::kTooManyOpenFiles:
        return "Too many open files";
    case platform::status::kAccessDenied:
        return "File access denied";
    case platform::status::kInvalidHandle:
        return "Invalid file handle";
    case platform::status::kInvalidAccessCode:
        return "Invalid file access code";
    case platform::status::kDiskRead:
        return "Disk read error";
    case platform::status::kDiskFull:
        return "Disk write error";
    case platform::status::kFileNotAssigned:
        return "File not assigned";
    case platform::status::kFileNotOpen:
        return "File not open";
    case platform::status::kFileNotOpenForInput:
        return "File not open for input";
    case platform::status::kFileNotOpenForOutput:
        return "File not open for output";
    case platform::status::kDriveNotReady:
        return "Drive not ready";
    case platform::status::kHardwareFailure:
        return "Hardware failure";
    case platform::status::kNotAFile:
        return "Not a regular file";
    default:
        return "I/O error " + std::to_string(status);
    }
}

} // namespace qv97::guidepanel
