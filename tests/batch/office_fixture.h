/** @file office_fixture.h A small office for the tests of the batch: the host directory with its
 * parameters, message file and model clients, last year's directory of varied clients, and the
 * programs run on it as a person runs them. */
#pragma once

#include "client_json.h"
#include "clientstore/names.h"
#include "file_io.h"
#include "office.h"
#include "support/file_contents.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/vocabulary.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qv97::test {

namespace fs = std::filesystem;

/// Runs a program in `dir` with the office's environment, standard input empty, as the user
/// `user` when it is not 0. When `eachLine` is given it is called with each line of standard
/// output as it comes, with the program's process id.
inline ProgramRun RunIn(const fs::path& dir, const std::vector<std::string>& args,
                        const fs::path& windows,
                        const std::function<void(const std::string&, pid_t)>& eachLine = {},
                        uid_t user = 0) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        if ((user != 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ||
            ::chdir(dir.c_str()) != 0) {
            ::_exit(127);
        }
        ::setenv("QV97_UI", "console", 1);
        ::setenv("QV97_WINDIR", windows.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    // Standard error is read after the end: the programs write little there.
    std::string pending;
    std::array<char, 4096> buffer{};
    for (ssize_t n; (n = ::read(out[0], buffer.data(), buffer.size())) > 0;) {
        run.out.append(buffer.data(), static_cast<std::size_t>(n));
        pending.append(buffer.data(), static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            if (eachLine) {
                eachLine(pending.substr(0, eol), pid);
            }
            pending.erase(0, eol + 1);
        }
    }
    for (ssize_t n; (n = ::read(err[0], buffer.data(), buffer.size())) > 0;) {
        run.err.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    ::close(err[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

inline std::vector<std::uint8_t> Bytes(const fs::path& file) {
    return clientjson::ReadWholeFile(file.string());
}

inline clientjson::Json ReadJson(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = Bytes(file);
    return clientjson::ParseJsonText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

/// A client file decoded with the store, scrambling code aside: everything a client file holds
/// (values, texts, overrides, form flags, selections, pages, notes).
inline clientjson::Json Decoded(const std::vector<std::uint8_t>& bytes) {
    clientjson::Json j = clientjson::DumpClientFile(bytes);
    j["first"].erase("RandCode");
    return j;
}
inline clientjson::Json Decoded(const fs::path& file) {
    return Decoded(Bytes(file));
}

/// The host directory, last year's directory with `count` varied clients and last year's
/// model, and an empty directory for this year.
class OfficeTest : public ::testing::Test {
protected:
    void MakeOffice(std::size_t count) {
        for (const char* d : {"host/tmp", "host/DATA", "96", "97", "windows"}) {
            fs::create_directories(root / d);
        }
        const fs::path samples = QV97_SAMPLES_DIR;
        fs::copy_file(samples / "INFO97.PRM", host / "INFO97.PRM");
        fs::copy_file(samples / "tavrel7.ini", root / "windows" / "tavrel7.ini");
        ASSERT_EQ(RunIn(root,
                        {QV97MSG_PATH, (samples / "messages.txt").string(),
                         (host / "FJ7TEMSG.IFX").string()},
                        root / "windows")
                      .status,
                  0);
        Pack(samples / "model97.json", host / "DATA" / "MODEL1__._J7");
        Pack(samples / "model96.json", host / "DATA" / "MODEL1__._J6");
        fs::copy_file(host / "DATA" / "MODEL1__._J6", last / "MODEL1__._J6");
        sample = ReadJson(samples / "client96.json");
        Pack(samples / "client96.json", last / "12345678.9J6");
        office::WriteOffice(sample, last.string(), count);
        clients = count;
        // A note the host left in its own temporary directory: a batch leaves it alone.
        std::ofstream(host / "tmp" / "OLDNOTE.NOT") << "the host's own note\r\n";
    }

    static void Pack(const fs::path& json, const fs::path& file) {
        clientjson::WriteFileAtomically(file.string(), clientjson::PackClientFile(ReadJson(json)));
    }

    ProgramRun Batch(std::vector<std::string> options,
                     const std::function<void(const std::string&, pid_t)>& eachLine = {}) {
        std::vector<std::string> args = {QV97BATCH_PATH, host.string(), last.string(),
                                         current.string()};
        args.insert(args.end(), options.begin(), options.end());
        return RunIn(root, args, root / "windows", eachLine, user);
    }

    /// From now on the batch runs as a user without privileges, owner of the office, so that
    /// the rights a test takes away hold for it (root passes them by).
    void RunWithoutPrivileges() {
        if (::geteuid() != 0) {
            return;
        }
        user = 65534;
        ::chmod(root.c_str(), 0755);
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            ::lchown(e.path().c_str(), user, user);
        }
        ::lchown(root.c_str(), user, user);
    }

    ProgramRun Conv(const fs::path& thisYear, const std::string& number) {
        return RunIn(host,
                     {QV97CONV_PATH, host.string() + "/", last.string() + "/",
                      thisYear.string() + "/", number},
                     root / "windows");
    }

    /// The numbers of the office's clients: the sample client, then the varied ones.
    std::vector<std::string> Numbers() const {
        std::vector<std::string> numbers = {"123456789"};
        for (std::size_t i = 0; i < clients; ++i) {
            numbers.push_back(office::ClientNumber(i));
        }
        return numbers;
    }
    static std::string ThisYearName(const std::string& number) {
        return store::ClientFileName(number, 'J', '7');
    }
    static std::string LastYearName(const std::string& number) {
        return store::ClientFileName(number, 'J', '6');
    }

    /// The log's lines as JSON objects, by client number.
    std::map<std::string, clientjson::Json> Log(const fs::path& file) const {
        std::map<std::string, clientjson::Json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            clientjson::Json j = clientjson::ParseJsonText(line);
            lines[j["number"].get<std::string>() + "|" + j["file"].get<std::string>()] = j;
        }
        return lines;
    }

    static std::vector<std::string> Names(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir temp{"qv97-batch"};
    const fs::path root = temp.path();
    const fs::path host = root / "host";
    const fs::path last = root / "96";
    const fs::path current = root / "97";
    clientjson::Json sample;
    uid_t user = 0;          ///< the batch's user when not 0 (RunWithoutPrivileges)
    std::size_t clients = 0; ///< the varied clients MakeOffice wrote
};

} // namespace qv97::test
