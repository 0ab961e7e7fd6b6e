/** @file panel_fixture.h What the guide panel tests share: a recording fake host window that
 * answers like a host and may change the block, expected-sequence rows, a builder of question
 * titles files and a fixture holding a fresh library and panel, in any window world. */
#pragma once

#include "guidepanel/library.h"
#include "guidepanel/message_names.h"
#include "guidepanel/stepl97.h"
#include "guidepanel/window_layer.h"
#include "platform/window/window_system.h"
#include "support/temp_dir.h"
#include "window_world.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qv97::guidepanel::testing {

enum class Delivery { Sent, Posted };
inline constexpr Delivery S = Delivery::Sent;
inline constexpr Delivery P = Delivery::Posted;

/// One message as the host received it.
struct Row {
    std::uint16_t message = 0;
    std::uint16_t wParam = 0;
    std::int32_t lParam = 0;
    Delivery delivery = S;
    friend bool operator==(const Row&, const Row&) = default;
};
using Sequence = std::vector<Row>;

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << (row.delivery == S ? "sent " : "posted ")
               << GuideMessageName(row.message, row.wParam) << " wParam=" << row.wParam
               << " lParam=" << row.lParam;
}

/// A fixed-size field of the block filled with a text (cut to the field).
template <std::size_t N>
void Fill(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

/// What a host puts into the block for one step.
struct StepState {
    int page = 0;
    int questionNo = 1;
    int kind = 0;
    std::string title;
    std::string text;
    std::uint8_t help = 1;
};

inline void Apply(TGuideBlock& block, const StepState& step) {
    block.PageNo = static_cast<std::int16_t>(step.page);
    block.QuestionNo = static_cast<std::int16_t>(step.questionNo);
    block.QuestionKind = static_cast<std::int16_t>(step.kind);
    block.HelpAvailable = step.help;
    Fill(block.StepTitle, step.title);
    Fill(block.StepText, step.text);
}

/// A host window that records every message, answers GM_PAGELEAVE with 1 (or what `answers`
/// says) and lets a test change the block while a message is handled.
class FakeHost {
public:
    FakeHost(WindowWorld& world, TGuideBlock& block) : block_(block) {
        handle = world.MakeHostWindow([this](const QvwMessage& m) { return Receive(m); });
        block.HostWnd = handle;
    }
    /// On a window system of the test's own.
    FakeHost(platform::WindowSystem& windows, TGuideBlock& block) : block_(block) {
        QvwCreateParams params{};
        params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
        params.width = 800;
        params.height = 600;
        handle = windows.CreateWindow(params, [this](const QvwMessage& m) { return Receive(m); });
        block.HostWnd = handle;
    }

    QvwHandle handle = 0;
    Sequence log;
    std::map<std::uint16_t, std::int32_t> answers{{GM_PAGELEAVE, 1}};
    /// Runs for a message before it is answered: the host's reaction.
    std::map<std::uint16_t, std::function<void(TGuideBlock&, const QvwMessage&)>> on;
    /// Runs for every message (after `on`), e.g. to look at the panel while the host is called.
    std::function<void(const QvwMessage&)> watch;

private:
    std::int32_t Receive(const QvwMessage& m) {
        if (m.message == QVW_WM_CREATE || m.message == QVW_WM_DESTROY) {
            return 0;
        }
        log.push_back(Row{m.message, m.wParam, m.lParam, m.posted != 0 ? P : S});
        if (const auto it = on.find(m.message); it != on.end()) {
            it->second(block_, m);
        }
        if (watch) {
            watch(m);
        }
        const auto answer = answers.find(m.message);
        return answer != answers.end() ? answer->second : 0;
    }

    TGuideBlock& block_;
};

/// A question titles file as the host writes it: 32 bytes of its own, the index position, the
/// records, then the index (a count and 12-byte entries).
class TitlesFileBuilder {
public:
    /// A record whose 44th byte is the "T" of its title line.
    static std::string Record(std::string_view title,
                              std::string_view after = "\r\nQuestion text") {
        return std::string(43, '.') + "T=" + std::string(title) + std::string(after);
    }

    /// Adds a record under a record number; entries stand in the index in the order added.
    TitlesFileBuilder& Add(std::int16_t number, std::string bytes) {
        records_.push_back({number, std::move(bytes), 0});
        return *this;
    }
    /// Adds an index entry with an explicit length (the record bytes are still written whole).
    TitlesFileBuilder& AddWithLength(std::int16_t number, std::string bytes, std::uint32_t length) {
        records_.push_back({number, std::move(bytes), length});
        return *this;
    }

    [[nodiscard]] std::string Bytes() const {
        std::string out(32, 'H');
        out.append(4, '\0'); // the index position, set below
        std::vector<std::uint32_t> positions;
        for (const Entry& e : records_) {
            positions.push_back(static_cast<std::uint32_t>(out.size()));
            out += e.bytes;
        }
        const auto indexAt = static_cast<std::uint32_t>(out.size());
        Put32(out, 32, indexAt);
        AppendLe(out, records_.size(), 2);
        for (std::size_t i = 0; i < records_.size(); ++i) {
            const Entry& e = records_[i];
            AppendLe(out, 0xABCD, 2); // not used by the panel
            AppendLe(out, static_cast<std::uint16_t>(e.number), 2);
            AppendLe(out, positions[i], 4);
            AppendLe(out, e.length != 0 ? e.length : e.bytes.size(), 4);
        }
        return out;
    }

    void WriteTo(const std::filesystem::path& path) const { WriteFile(path, Bytes()); }

    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    struct Entry {
        std::int16_t number;
        std::string bytes;
        std::uint32_t length;
    };
    static void AppendLe(std::string& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    }
    static void Put32(std::string& out, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    std::vector<Entry> records_;
};

using test::TempDir;

/// A library with its panel created as the host would, in a window world: the block known, the
/// panel made a child of the host's window. The titles file holds 90 titles under record numbers
/// 1, 2, ...
class PanelTest : public ::testing::Test {
protected:
    explicit PanelTest(World kind = World::Emulated) : world(MakeWorld(kind)) {
        TitlesFileBuilder builder;
        for (int i = 1; i <= 90; ++i) {
            builder.Add(static_cast<std::int16_t>(i),
                        TitlesFileBuilder::Record("Question " + std::to_string(i)));
        }
        builder.WriteTo(dir.path() / "IntrvA.r");
        library.titlesFile = (dir.path() / "IntrvA.r").string();
        world->RecordBoxes(boxes);
    }

    void SetUp() override {
        InitSltDll(library, &block);
        link = host.handle;
        CreateSltWndLink(library, &link);
        form = library.state.Form1.get();
        host.log.clear();
    }

    void TearDown() override {
        DestroySltWndLink(library);
        DoneSltDll(library);
    }

    /// Runs one action as the panel's handler, checks that nothing posted reached the host while
    /// it ran, then lets the event loop deliver what was posted; returns everything received.
    Sequence Act(const std::function<void()>& action) {
        host.log.clear();
        action();
        for (const Row& row : host.log) {
            EXPECT_EQ(row.delivery, S) << "posted message delivered inside the handler: " << row;
        }
        world->DeliverPosted();
        return host.log;
    }

    /// Makes the host answer the given step message with this state.
    void OnStep(std::uint16_t message, const StepState& step) {
        host.on[message] = [step](TGuideBlock& b, const QvwMessage&) { Apply(b, step); };
    }

    /// The picture on show (1 to 13), or 0 when none or more than one is.
    [[nodiscard]] int PictureOnShow() const {
        int shown = 0;
        for (int i = 0; i < kPictureCount; ++i) {
            if (form->Images[static_cast<std::size_t>(i)]->Visible()) {
                if (shown != 0) {
                    return 0;
                }
                shown = i + 1;
            }
        }
        return shown;
    }

    /// Whether all sixteen navigation controls are enabled (1), all disabled (0), or mixed (-1).
    [[nodiscard]] int NavigationState() const {
        int on = 0;
        for (int p = 0; p < 4; ++p) {
            on += form->NextButtons()[p]->Enabled() + form->PreviousButtons()[p]->Enabled() +
                  form->HelpButtons()[p]->Enabled() + form->TabSets()[p]->Enabled();
        }
        return on == 16 ? 1 : on == 0 ? 0 : -1;
    }

    TempDir dir{"qv97-panel"};
    std::unique_ptr<WindowWorld> world;
    TGuideBlock block{};
    FakeHost host{*world, block};
    Library library{world->Layer(), world->Views()};
    STEPL97_WindowWord link = 0;
    TForm1* form = nullptr;
    std::vector<std::string> boxes;
};

/// The same panel in each window world of the build, the world the test's parameter.
class PanelInWorld : public PanelTest, public ::testing::WithParamInterface<World> {
protected:
    PanelInWorld() : PanelTest(GetParam()) {}
};

} // namespace qv97::guidepanel::testing
