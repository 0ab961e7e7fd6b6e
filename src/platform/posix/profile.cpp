/** @file profile.cpp Initialisation files parsed with inih from the bytes read of them. */
#include "platform/profile.h"

#include <algorithm>
#include <cstring>
#include <ini.h>
#include <strings.h>

namespace qv97::platform {

namespace {

struct Lookup {
    const char* section;
    const char* key;
    std::string value;
    bool found = false;
};

int OnEntry(void* user, const char* section, const char* name, const char* value) {
    auto* lookup = static_cast<Lookup*>(user);
    if (!lookup->found && strcasecmp(section, lookup->section) == 0 &&
        strcasecmp(name, lookup->key) == 0) {
        lookup->value = value;
        lookup->found = true;
    }
    return 1;
}

/// Hands out the lines of a text held in memory exactly as fgets hands out those of a file: at
/// most `size` - 1 characters, up to and with the line end.
char* NextLine(char* line, int size, void* stream) {
    auto& rest = *static_cast<std::string_view*>(stream);
    if (rest.empty() || size < 1) {
        return nullptr;
    }
    const std::size_t end = rest.find('\n');
    const std::size_t take = std::min(end == std::string_view::npos ? rest.size() : end + 1,
                                      static_cast<std::size_t>(size - 1));
    std::memcpy(line, rest.data(), take);
    line[take] = '\0';
    rest.remove_prefix(take);
    return line;
}

} // namespace

std::optional<std::string> ReadProfileString(std::string_view /*dosPath*/,
                                             std::span<const std::uint8_t> bytes,
                                             std::string_view section, std::string_view key,
                                             std::size_t maxLength) {
    const std::string sectionName(section);
    const std::string keyName(key);
    Lookup lookup{sectionName.c_str(), keyName.c_str(), {}, false};
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ini_parse_stream(NextLine, &rest, OnEntry, &lookup);
    if (!lookup.found) {
        return std::nullopt;
    }
    lookup.value.resize(std::min(lookup.value.size(), maxLength));
    return lookup.value;
}

} // namespace qv97::platform
