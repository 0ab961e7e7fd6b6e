/** @file fuzz_reader.cpp libFuzzer target of the client file reader: arbitrary bytes decoded in
 * memory, the decoded client encoded again and the encoding decoded, checking that what the
 * writer writes reads back to the same tables. */
#include "client_json.h"
#include "clientstore/reader.h"
#include "clientstore/scrambling.h"
#include "clientstore/writer.h"
#include "model/client_model.h"
#include "platform/codepage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

using namespace qv97;
using namespace qv97::model;
using namespace qv97::multipage;
using namespace qv97::store;
using clientjson::Workspace;

/// Options of a decoding as a dump makes it: the product check takes the file's own code, and the
/// texts are unscrambled unless the client is a model or the unnamed client. No message file or
/// initialisation file is read.
DecodeOptions OptionsFor(Workspace& ws, std::span<const FicClient> records) {
    if (!records.empty() && records.front().typ == kind::kFirst) {
        const FirstRecord first = ReadFirstRecord(records.front());
        ws.store.ProductCode = first.SoftWare;
        ws.client.NoClient = first.NoClient;
    }
    DecodeOptions options;
    options.DataCode = ClientValuesScrambled(ws.client.NoClient.view());
    options.ShowMessages = false;
    options.PrintCmdT1FromTP1 = false;
    return options;
}

/// Decodes the records into a workspace of a client with a Quebec return, so that every record
/// kind is read.
std::uint16_t Decode(Workspace& ws, std::span<const FicClient> records) {
    ws.client.Param[10] = 'J';
    MemoryNoteSink sink;
    const std::uint16_t status = DecodeClientFile(ws.store, records, sink, OptionsFor(ws, records));
    ws.notes = std::move(sink.notes);
    return status;
}

[[noreturn]] void Fault(const char* what, int field) {
    std::fprintf(stderr, "fuzz_reader: %s (field %d)\n", what, field);
    std::abort();
}

bool InWindow(int f, int first, int count) {
    return f > first && f <= first + count;
}

/// The table values that a save and a load must carry unchanged: every field outside the page
/// window. Federal text 541 is left out: a load fills it from the first record's e-filing status
/// when the tables leave it empty.
void CheckSameTables(const ClientModel& a, const ClientModel& b, bool texts) {
    const TableNumerique* numeric[][2] = {{a.NT1.get(), b.NT1.get()}, {a.NTp1.get(), b.NTp1.get()}};
    const TableAlpha* alpha[][2] = {{a.AT1.get(), b.AT1.get()}, {a.ATp1.get(), b.ATp1.get()}};
    const TableOveride* over[][2] = {{a.TableOverT1.get(), b.TableOverT1.get()},
                                     {a.TableOverTp1.get(), b.TableOverTp1.get()}};
    for (int r = 0; r < 2; ++r) {
        for (int f = 1; f <= kNumericFields; ++f) {
            if (InWindow(f, CteBN, kPageNumeric)) {
                continue;
            }
            for (int p = 1; p <= kPersons; ++p) {
                if (!((*numeric[r][0])[p][f] == (*numeric[r][1])[p][f])) {
                    Fault("a numeric value did not come back", f);
                }
            }
            if ((*over[r][0])[f] != (*over[r][1])[f]) {
                Fault("an override code did not come back", f);
            }
        }
        for (int f = 1; texts && f <= kAlphaFields; ++f) {
            if (InWindow(f, CteBA, kPageAlpha) || (r == 0 && f == 541)) {
                continue;
            }
            for (int p = 1; p <= kPersons; ++p) {
                if (!((*alpha[r][0])[p][f] == (*alpha[r][1])[p][f])) {
                    Fault("a text value did not come back", f);
                }
            }
        }
    }
    const TypInputArray* flags[][2] = {{a.TabInput.get(), b.TabInput.get()},
                                       {a.TabF9.get(), b.TabF9.get()},
                                       {a.TabInputTp1.get(), b.TabInputTp1.get()},
                                       {a.TabF9Tp1.get(), b.TabF9Tp1.get()}};
    for (const auto& pair : flags) {
        for (int p = 1; p <= kPersons; ++p) {
            for (int f = 1; f <= kFormNumbers; ++f) {
                if ((*pair[0])[p][f] != (*pair[1])[p][f]) {
                    Fault("a form flag did not come back", f);
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const platform::CodePage codepage(850);
    const std::vector<FicClient> records = RecordsFromBytes({data, size});

    // Each input gets workspaces of its own, so that no input depends on another.
    Workspace first(codepage);
    // Whatever the bytes, the decoding ends with a status; no status is wrong here.
    Decode(first, records);
    if (size % kRecordSize != 0) {
        // The bytes decoder on the same input, with its trailing part of a record.
        Workspace bytes(codepage);
        bytes.client.Param[10] = 'J';
        MemoryNoteSink sink;
        DecodeClientFile(bytes.store, std::span<const std::uint8_t>(data, size), sink,
                         OptionsFor(bytes, records));
    }

    // What was decoded is saved and loaded again as the program does.
    first.client.TypeProduit = first.store.ProductCode;
    const std::vector<FicClient> encoded = EncodeClientFile(first.store, first.notes);
    Workspace second(codepage);
    if (Decode(second, encoded) != 0) {
        Fault("a file the writer wrote did not load", 0);
    }
    // The unnamed client's texts are written scrambled but read as stored; the program never
    // saves under that number.
    const bool texts = IsModelClientNumber(first.client.NoClient.view()) ||
                       ClientValuesScrambled(first.client.NoClient.view());
    CheckSameTables(first.client, second.client, texts);
    return 0;
}
