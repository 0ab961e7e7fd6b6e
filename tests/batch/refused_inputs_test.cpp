/** @file refused_inputs_test.cpp Inputs that are not files, as an attacker or a careless
 * administrator leaves them: every file the programs read as a pipe, a link to a device and an
 * oversized file, and client files reached through links. Each run must end by itself with the
 * status of its kind, name the file, and leave the host's lock free. */
#include "clientstore/client_files.h"
#include "clientstore/names.h"
#include "office_fixture.h"
#include "support/file_contents.h"

#include <sys/file.h>
#include <sys/stat.h>

namespace qv97::test {
namespace {

/// What is put under an input's name.
enum class Kind : std::uint8_t { Pipe, DeviceLink, Oversized };

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Pipe:
        return "a pipe";
    case Kind::DeviceLink:
        return "a link to /dev/zero";
    case Kind::Oversized:
        return "a 10 GiB file of zeros";
    }
    return "";
}

class RefusedInputTest : public OfficeTest {
protected:
    void SetUp() override { MakeOffice(2); }

    static void Put(const fs::path& file, Kind kind) {
        fs::remove(file);
        switch (kind) {
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            break;
        case Kind::DeviceLink:
            fs::create_symlink("/dev/zero", file);
            break;
        case Kind::Oversized:
            std::ofstream(file, std::ios::binary).put('\0');
            fs::resize_file(file, std::uintmax_t{10} << 30); // sparse: no disk is used
            break;
        }
    }

    /// qv97conv of `number` under a guard that only keeps a hang from stopping the suite.
    ProgramRun GuardedConv(const std::string& number) {
        return RunIn(host,
                     {"/usr/bin/timeout", "120", QV97CONV_PATH, host.string() + "/",
                      last.string() + "/", current.string() + "/", number},
                     root / "windows");
    }

    /// Whether the host's lock can be taken at once.
    bool LockFree() const {
        const int fd = ::open((host / "tmp" / "QV97CONV.LCK").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return true; // never made: nobody holds it
        }
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }
};

TEST_F(RefusedInputTest, EveryInputThatIsNoFileEndsTheRunWithTheStatusOfItsKind) {
    const std::string number = "123456789";
    const std::string newClient = "111111111"; // no file of last year: the model stands in
    const std::string side = store::NamesOfSave((current / "12345678.9J7").string()).backup;
    struct Input {
        fs::path file;
        std::string client;
        int status;    ///< for each kind
        bool named;    ///< the output names the file
        int oversized; ///< the status when the file is oversized
    };
    const std::vector<Input> inputs = {
        {host / "INFO97.PRM", number, 2, true, 2},
        {host / "FJ7TEMSG.IFX", number, 8, true, 8},
        {last / "12345678.9J6", number, 4, true, 4},
        {host / "DATA" / "MODEL1__._J7", number, 4, true, 4},
        {host / "DATA" / "MODEL1__._J6", newClient, 4, true, 4},
        {root / "windows" / "tavrel7.ini", number, 4, true, 4},
        {host / "FJ7TPMOD.CFG", number, 4, true, 4},
        // Files of this year beside the client's: never read as clients, only put in order.
        {side, number, 0, false, 0},
        {current / "12345678.9J7", number, 0, false, 0},
    };
    const std::string param = ReadFileText(host / "INFO97.PRM");
    for (const Input& input : inputs) {
        for (const Kind kind : {Kind::Pipe, Kind::DeviceLink, Kind::Oversized}) {
            SCOPED_TRACE(input.file.string() + " as " + KindName(kind));
            fs::remove_all(current);
            fs::create_directories(current);
            const fs::path saved = root / "saved";
            const bool existed = fs::exists(input.file);
            if (existed) {
                fs::copy_file(input.file, saved, fs::copy_options::overwrite_existing);
            }
            if (input.file.filename() == "FJ7TPMOD.CFG") {
                std::string withConfig = param;
                withConfig[9] = 'Y'; // the models' directory comes from the configuration
                std::ofstream(host / "INFO97.PRM", std::ios::binary) << withConfig;
            }
            Put(input.file, kind);

            const ProgramRun run = GuardedConv(input.client);
            EXPECT_EQ(run.status, kind == Kind::Oversized ? input.oversized : input.status)
                << run.out << run.err;
            if (input.named) {
                EXPECT_NE((run.out + run.err).find(input.file.string()), std::string::npos)
                    << run.out << run.err;
            }
            EXPECT_TRUE(LockFree());

            fs::remove(input.file);
            if (existed) {
                fs::rename(saved, input.file);
            }
            std::ofstream(host / "INFO97.PRM", std::ios::binary) << param;
        }
    }
    // The office is whole again: the client converts.
    EXPECT_EQ(GuardedConv(number).status, 0);
}

TEST_F(RefusedInputTest, ABatchWhoseModelIsAPipeEndsAndSaysWhy) {
    Put(host / "DATA" / "MODEL1__._J7", Kind::Pipe);
    const ProgramRun run =
        RunIn(root,
              {"/usr/bin/timeout", "120", QV97BATCH_PATH, host.string(), last.string(),
               current.string(), "--log", (root / "log.jsonl").string()},
              root / "windows");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("failed 3 of 3 clients"), std::string::npos) << run.out;
    for (const auto& [key, line] : Log(root / "log.jsonl")) {
        EXPECT_NE(line["reason"].get<std::string>().find("Not a regular file"), std::string::npos)
            << key;
    }
    EXPECT_TRUE(fs::is_empty(current));
    EXPECT_TRUE(LockFree());
}

TEST_F(RefusedInputTest, AClientFileLinkedOutOfItsDirectoryIsRefusedByBothPrograms) {
    // Another office's client under a number of this office, and a link within the directory,
    // which is the client's own file under a second name.
    const fs::path other = root / "other";
    fs::create_directories(other);
    fs::rename(last / "12345678.9J6", other / "12345678.9J6");
    fs::create_symlink(other / "12345678.9J6", last / "12345678.9J6");
    const std::string inside = office::ClientNumber(0);
    const std::string insideName = ClientFileName(inside, 'J', '6');
    fs::rename(last / insideName, last / "KEPT.BIN");
    fs::create_symlink("KEPT.BIN", last / insideName);

    const ProgramRun conv = GuardedConv("123456789");
    EXPECT_EQ(conv.status, 4) << conv.out;
    const std::string said = conv.out + conv.err;
    EXPECT_NE(said.find("a link to a file of another directory"), std::string::npos) << said;
    EXPECT_NE(said.find((last / "12345678.9J6").string()), std::string::npos) << said;
    EXPECT_EQ(GuardedConv(inside).status, 0);
    EXPECT_FALSE(fs::exists(current / "12345678.9J7"));

    fs::remove_all(current);
    fs::create_directories(current);
    const ProgramRun batch = Batch({"--log", (root / "log.jsonl").string()});
    EXPECT_EQ(batch.status, 1) << batch.out;
    const auto log = Log(root / "log.jsonl");
    const auto refused = log.find("|" + (last / "12345678.9J6").string());
    ASSERT_NE(refused, log.end()) << batch.out;
    EXPECT_NE(refused->second["reason"].get<std::string>().find("in another directory"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(current / "12345678.9J7"));
    EXPECT_TRUE(fs::exists(current / ClientFileName(inside, 'J', '7')));
}

} // namespace
} // namespace qv97::test
