/** @file main.cpp qv97office: writes a sample office of varied clients of last year.
 * Usage: qv97office SAMPLE.json DIRECTORY COUNT */
#include "file_io.h"
#include "office.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    // argc counts the program name too, so 4 means three arguments.
    if (argc != 4) {
        std::fputs("Usage: qv97office SAMPLE.json DIRECTORY COUNT\n"
                   "Writes COUNT clients of last year into DIRECTORY, each varied from the client\n"
                   "of SAMPLE.json (the JSON form of qv97file).\n",
                   stderr);
        return 2;
    }
    try {
        const std::vector<std::uint8_t> bytes = qv97::clientjson::ReadWholeFile(argv[1]);
        const auto sample = qv97::clientjson::ParseJsonText(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // stoul throws for a text that does not start with a number or is out of range; the
        // handler below reports it. A count of 0 writes no client.
        const std::size_t count = std::stoul(argv[3]);
        // Clients are written one by one, so a failure midway leaves the earlier files in the
        // directory.
        qv97::office::WriteOffice(sample, argv[2], count);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv97office: %s\n", e.what());
        return 1;
    }
    return 0;
}
