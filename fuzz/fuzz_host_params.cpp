/** @file fuzz_host_params.cpp libFuzzer target of the host's parameter file INFO97.PRM: whatever
 * it holds, the parameters are either taken whole (100 characters, a known language) or refused
 * with the parameters left as they were. */
#include "client_json.h"
#include "clientstore/host_files.h"
#include "fuzz_files.h"
#include "platform/codepage.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv97;
    using namespace qv97::store;
    constexpr const char* kTarget = "fuzz_host_params";
    static const platform::CodePage codepage(850);
    qv97::fuzz::WriteInput("INFO97.PRM", data, size);
    clientjson::Workspace ws(codepage);
    ws.store.ExecutePath = qv97::fuzz::InputDirectory();
    ws.store.rep.holdFileErrors = true; // no box: the failure is kept for the run's report
    const std::string before = ws.client.Param;
    const std::uint16_t status = IOParam(ws.store, 1);
    if (status != 0) {
        if (ws.client.Param != before || !ws.store.rep.failure) {
            qv97::fuzz::Fault(kTarget, "a refused parameter file changed Param or went unreported");
        }
        return 0;
    }
    const std::string& param = ws.client.Param;
    if (param.size() != 100 || (param[7] != 'F' && param[7] != 'A')) {
        qv97::fuzz::Fault(kTarget, "Param is not 100 characters with a language");
    }
    if (ParamLineDamage(param)) {
        qv97::fuzz::Fault(kTarget, "a damaged line was taken");
    }
    return 0;
}
