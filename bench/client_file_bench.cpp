/** @file client_file_bench.cpp Load and save of a rich client: the records encoded and decoded in
 * memory, and the whole save and load through the client files, note files and backup of a real
 * directory. With --write-rich-client FILE it writes the rich client's file instead. */
#include "client_json.h"
#include "clientstore/client_store.h"
#include "clientstore/reader.h"
#include "clientstore/writer.h"
#include "messages/message_builder.h"
#include "messages/reporting.h"
#include "model/client_model.h"
#include "multipage/page_store.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "support/rich_client.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace qv97;
using namespace qv97::model;
using namespace qv97::multipage;
using namespace qv97::store;
namespace fs = std::filesystem;

using clientjson::Workspace;

const platform::CodePage kOem850(850);

DecodeOptions ClientOptions() {
    DecodeOptions options;
    options.DataCode = true;
    options.ShowMessages = false;
    options.PrintCmdT1FromTP1 = false;
    return options;
}

/// A directory tree removed at the end: the host with its tmp and DATA directories, the
/// program's directory with the message file, and this year's client directory.
struct HostTree {
    fs::path root;
    HostTree() {
        const char* base = std::getenv("QV97_BENCH_DIR");
        std::string pattern =
            ((base != nullptr && *base != '\0') ? fs::path(base) : fs::temp_directory_path()) /
            "qv97benchXXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create " + pattern);
        }
        root = pattern;
        for (const char* sub : {"host/tmp", "host/DATA", "prog", "current"}) {
            fs::create_directories(root / sub);
        }
    }
    ~HostTree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    HostTree(const HostTree&) = delete;
    HostTree& operator=(const HostTree&) = delete;
};

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// ---------------------------------------------------------------------------------------------

/// Encode then decode: the records of a rich client made and read back, no file involved.
void BM_EncodeDecodeInMemory(benchmark::State& state) {
    Workspace source(kOem850);
    test::FillRichClient(source.client, source.pages);
    const std::vector<Note> notes = test::RichNotes();
    Workspace target(kOem850);
    target.client.Param = source.client.Param;
    target.client.NoClient = source.client.NoClient;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<FicClient> records = EncodeClientFile(source.store, notes);
        MemoryNoteSink sink;
        const std::uint16_t status = DecodeClientFile(target.store, records, sink, ClientOptions());
        if (status != 0) {
            state.SkipWithError("the encoded client did not decode");
            break;
        }
        bytes += records.size() * kRecordSize;
        benchmark::DoNotOptimize(sink.notes.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["records"] = static_cast<double>(EncodeClientFile(source.store, notes).size());
}
BENCHMARK(BM_EncodeDecodeInMemory)->Unit(benchmark::kMicrosecond);

void BM_EncodeInMemory(benchmark::State& state) {
    Workspace source(kOem850);
    test::FillRichClient(source.client, source.pages);
    const std::vector<Note> notes = test::RichNotes();
    for (auto _ : state) {
        const std::vector<FicClient> records = EncodeClientFile(source.store, notes);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeInMemory)->Unit(benchmark::kMicrosecond);

void BM_DecodeInMemory(benchmark::State& state) {
    Workspace source(kOem850);
    test::FillRichClient(source.client, source.pages);
    const std::vector<FicClient> records = EncodeClientFile(source.store, test::RichNotes());
    Workspace target(kOem850);
    target.client.Param = source.client.Param;
    target.client.NoClient = source.client.NoClient;
    for (auto _ : state) {
        MemoryNoteSink sink;
        DecodeClientFile(target.store, records, sink, ClientOptions());
        benchmark::DoNotOptimize(sink.notes.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMicrosecond);

/// LoadClient then SaveClient of this year's file of the rich client in a real directory: the
/// working files deleted, the notes recreated in tmp and packed again, the backup made and
/// removed, the new file flushed to the disk. QV97_BENCH_DIR chooses the disk (default: the
/// system's temporary directory).
void BM_LoadSaveFiles(benchmark::State& state) {
    HostTree tree;
    Workspace ctx(kOem850);
    ClientModel& c = ctx.client;
    ClientStore& s = ctx.store;
    ctx.rep.ProgPath = (tree.root / "prog").string() + "/";
    WriteBytes(tree.root / "prog" / "FJ7TEMSG.IFX",
               messages::BuildMessageFile({{32, 1, "Sauvegarde", "Saving"},
                                           {121, 1, "Chargement", "Loading"},
                                           {122, 1, "Chargement", "Loading the model"}},
                                          ctx.sys.codepage));
    s.ExecutePath = (tree.root / "host").string();
    s.SwapFile = s.ExecutePath + "/tmp/";
    s.WindowsDir = (tree.root / "prog").string();
    const std::string current = (tree.root / "current").string() + "/";

    test::FillRichClient(c, ctx.pages);
    for (const Note& n : test::RichNotes()) {
        WriteBytes(tree.root / "host" / "tmp" / n.name, n.bytes);
    }
    std::uint16_t rc = 0;
    SaveClient(s, current, "123456789", rc);
    if (rc != 0) {
        state.SkipWithError("the first save failed");
        return;
    }
    for (auto _ : state) {
        LoadClient(s, current, rc, 97);
        if (rc == 0) {
            SaveClient(s, current, "123456789", rc);
        }
        if (rc != 0) {
            state.SkipWithError("a load or save failed");
            break;
        }
        ctx.Ui().windowTexts.clear();
        ctx.Ui().boxes.clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadSaveFiles)->Unit(benchmark::kMicrosecond);

/// Writes the rich client's file, client 123456789 scrambled with code 77, so that scripts can time
/// whole runs on it.
int WriteRichClient(const std::string& path) {
    Workspace ctx(kOem850);
    test::FillRichClient(ctx.client, ctx.pages);
    const std::vector<FicClient> records = EncodeClientFile(ctx.store, test::RichNotes());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::vector<std::uint8_t> bytes = BytesFromRecords(records);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "client_file_bench: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write-rich-client") {
        return WriteRichClient(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
