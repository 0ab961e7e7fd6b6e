/** @file driver_test.cpp What each phase of a conversion hands to the next: the load phase keeps
 * last year's override marks of fields 508 and 2180 before it clears the override tables and
 * empties the Alt-Q selections; a pass gives the current person and return back as it found them
 * and starts the federal return with no widowed survivor. */
#include "clientstore/reader.h"
#include "clientstore/writer.h"
#include "conversion/context/conversion_context.h"
#include "conversion/driver/driver.h"
#include "messages/message_builder.h"
#include "model/well_known_fields.h"
#include "support/file_contents.h"
#include "support/real.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv97::conversion {
namespace {

namespace fs = std::filesystem;

using test::R;

class HandOverTest : public ::testing::Test {
protected:
    HandOverTest() {
        for (const char* dir : {"host/tmp", "host/DATA", "96", "97", "prog", "windows"}) {
            fs::create_directories(root / dir);
        }
        test::WriteFileBytes(
            root / "prog" / "FJ7TEMSG.IFX",
            messages::BuildMessageFile({{32, 1, "Sauvegarde", "Saving"},
                                        {121, 1, "Chargement", "Loading"},
                                        {122, 1, "Client mod\xE8le", "Model client"}},
                                       ctx.sys.codepage));
        ctx.rep.ProgPath = (root / "prog").string() + "/";
        ctx.store.ExecutePath = (root / "host").string();
        ctx.store.SwapFile = ctx.store.ExecutePath + "\\tmp\\";
        ctx.store.WindowsDir = (root / "windows").string();
        ctx.store.ProductCode = 'Q';
        ctx.client.Param[7] = 'A';  // English
        ctx.client.Param[10] = 'J'; // a client with a Quebec return
        ctx.PathLastYear = (root / "96").string() + "/";
        ctx.PathCurrentYear = (root / "97").string() + "/";
        ctx.PathModelCurrentYear = ctx.PathCurrentYear;
        ctx.client.NoClient.Assign("123456789");
    }

    /// Writes the client `number` that `fill` makes to `path`, as the host would have saved it.
    void WriteClient(const fs::path& path, std::string_view number,
                     const std::function<void(ClientModel&)>& fill) {
        ClientModel model;
        PageStore pages;
        ClientStore store(ctx.rep, model, pages);
        model.AllocateTables();
        model.Param = ctx.client.Param;
        model.NoClient.Assign(number);
        model.TypeProduit = 'Q';
        fill(model);
        test::WriteFileBytes(path, BytesFromRecords(EncodeClientFile(store, {})));
    }
    void WriteModel(const std::function<void(ClientModel&)>& fill) {
        WriteClient(root / "host" / "DATA" / "MODEL1__._J7", "MODEL1   ", fill);
    }
    void WriteLastYear(const std::function<void(ClientModel&)>& fill) {
        WriteClient(root / "96" / "12345678.9J6", "123456789", fill);
    }

    /// The current return and person are these, with their tables.
    void ExpectSelection(char TypDeclar, std::uint8_t person) const {
        const ClientModel& c = ctx.client;
        const bool federal = TypDeclar == kFederal;
        EXPECT_EQ(c.TypDeclar, TypDeclar);
        EXPECT_EQ(c.N, federal ? c.NT1.get() : c.NTp1.get());
        EXPECT_EQ(c.A, federal ? c.AT1.get() : c.ATp1.get());
        EXPECT_EQ(c.CJ, person);
        EXPECT_EQ(c.SP, 3 - person);
    }

    static bool NoSelection(const TransfertSel& selections) {
        for (const TypTransfert& t : selections.items) {
            if (t.AltQPressed || t.cj != 0 || t.NoForm != 0 || t.NoElem != 0 ||
                !t.Valeur.IsZero()) {
                return false;
            }
        }
        return true;
    }

    test::TempDir temp{"qv97-handover"};
    const fs::path root = temp.path();
    ConversionContext ctx{std::make_unique<platform::ScriptedUserInterface>()};
};

TEST_F(HandOverTest, TheLoadKeepsTheOverridesOf508And2180ThenClearsOverridesAndSelections) {
    WriteModel([](ClientModel& m) {
        (*m.NT1)[1][10] = R(7);
        (*m.TableOverT1)[508] = override_code::kBoth;
    });
    WriteLastYear([](ClientModel& c) {
        (*c.NT1)[1][10] = R(5);
        (*c.TableOverT1)[508] = override_code::kTaxpayer;
        (*c.TableOverT1)[2180] = override_code::kSpouse;
        (*c.TableOverT1)[100] = override_code::kBoth;
        (*c.TableOverTp1)[100] = override_code::kBoth;
        (*c.TransSel)[1] = {true, 1, 2, 71, 300, R(4)};
    });
    Chargement(ctx);

    const ClientModel& c = ctx.client;
    auto model = std::make_unique<TableNumerique>(); // this year's model, kept
    ctx.NT1Model.CopyInto(*model);
    EXPECT_EQ((*model)[1][10].ToDouble(), 7);
    EXPECT_EQ((*c.NT1)[1][10].ToDouble(), 5); // last year's client, loaded over it
    EXPECT_EQ(ctx.federal.TabOver508, override_code::kTaxpayer);
    EXPECT_EQ(ctx.federal.TabOver2180, override_code::kSpouse);
    for (int f = 1; f <= kNumericFields; ++f) {
        ASSERT_EQ((*c.TableOverT1)[f], override_code::kNone) << f;
        ASSERT_EQ((*c.TableOverTp1)[f], override_code::kNone) << f;
    }
    EXPECT_EQ(c.NbTrans, 0);
    EXPECT_TRUE(NoSelection(*c.TransSel));
    EXPECT_TRUE(NoSelection(*ctx.quebec.ConvAltQ));
    // The tables named current are the federal ones; TypDeclar stays on the last return whose
    // pages the clean-up went through, and each pass selects its own return first.
    EXPECT_EQ(c.N, c.NT1.get());
    EXPECT_EQ(c.A, c.AT1.get());
    EXPECT_EQ(c.TableOver, c.TableOverT1.get());
    EXPECT_EQ(c.TypDeclar, kQuebec);
    EXPECT_EQ(c.CJ, 1);
    EXPECT_EQ(c.SP, 2);
}

TEST_F(HandOverTest, APassGivesThePersonBackAndStartsWithNoWidowedSurvivor) {
    struct Case {
        const char* name;
        double taxpayerDied;
        double spouseDied;
        bool widowed;
    };
    const Case cases[] = {
        {"both alive", 0, 0, false},
        {"the spouse died", 0, 1, true},
        {"the taxpayer died", 1, 0, true},
    };
    WriteModel([](ClientModel&) {});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteLastYear([&k](ClientModel& c) {
            (*c.NT1)[1][kDeceasedT1] = R(k.taxpayerDied);
            (*c.NT1)[2][kDeceasedT1] = R(k.spouseDied);
        });
        Chargement(ctx);
        // The work tables a pass starts from (the pass itself takes the return's model copy).
        ctx.N2 = std::make_unique<TableNumerique>();
        ctx.A2 = std::make_unique<TableAlpha>();
        ctx.federal.Veuf = true; // as a former pass might have left it
        ctx.client.SelectDeclaration(kFederal);
        ctx.client.SetPerson(2);
        TransfertData(ctx);
        EXPECT_EQ(ctx.federal.Veuf, k.widowed);
        ExpectSelection(kFederal, 2);

        // The Quebec pass leaves the federal carry alone and gives the selection back too.
        ctx.client.SelectDeclaration(kQuebec);
        ctx.client.SetPerson(1);
        TransfertData(ctx);
        EXPECT_EQ(ctx.federal.Veuf, k.widowed);
        ExpectSelection(kQuebec, 1);
    }
}

} // namespace
} // namespace qv97::conversion
