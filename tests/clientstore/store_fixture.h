/** @file store_fixture.h A fresh client store for each test of the reader and the writer: host,
 * client and model directories in a temporary tree, scripted boxes, a message file with the
 * store's messages, and builders of client file records. */
#pragma once

#include "clientstore/client_record.h"
#include "clientstore/client_store.h"
#include "clientstore/reader.h"
#include "messages/message_builder.h"
#include "model/values.h"
#include "multipage/page_store.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qv97 {

inline Real48 R(double value) {
    return Real48::FromDouble(value);
}

/// A record of a numeric kind with these (pos, value) entries from entry 1 on; the entries after
/// them stay zero.
inline FicClient NumRecord(char kind,
                           std::initializer_list<std::pair<std::int16_t, Real48>> entries) {
    FicClient rec;
    rec.typ = kind;
    int k = 1;
    for (const auto& [pos, value] : entries) {
        if (!rec.SetNum(k++, pos, value)) {
            throw std::logic_error("more entries than a numeric record holds");
        }
    }
    return rec;
}

/// A record of a text kind with these (pos, text) entries, texts stored as given.
inline FicClient AlpRecord(char kind,
                           std::initializer_list<std::pair<std::int16_t, std::string>> entries) {
    FicClient rec;
    rec.typ = kind;
    int k = 1;
    for (const auto& [pos, text] : entries) {
        TypAlpha value;
        value.Assign(text);
        if (!rec.SetAlp(k++, pos, value)) {
            throw std::logic_error("more entries than a text record holds");
        }
    }
    return rec;
}

/// A numeric record whose 63 entries are `head` from entry 1 on, `tail` at the end, and between
/// them the (pos, value) pairs that `filler(k)` gives for entry k.
template <typename F>
FicClient FullNumRecord(char kind, std::initializer_list<std::pair<std::int16_t, Real48>> head,
                        F&& filler,
                        std::initializer_list<std::pair<std::int16_t, Real48>> tail = {}) {
    FicClient rec;
    rec.typ = kind;
    const int tailFrom = kNumEntries - static_cast<int>(tail.size()) + 1;
    for (int k = 1; k <= kNumEntries; ++k) {
        const auto [pos, value] = k <= static_cast<int>(head.size()) ? *(head.begin() + (k - 1))
                                  : k >= tailFrom ? *(tail.begin() + (k - tailFrom))
                                                  : filler(k);
        rec.SetNum(k, pos, value);
    }
    return rec;
}

/// The filler of FullNumRecord that gives entry k the field `first + k` and the value k.
inline auto FieldsFrom(int first) {
    return [first](int k) {
        return std::pair<std::int16_t, Real48>{static_cast<std::int16_t>(first + k), R(k)};
    };
}

/// A first record of the product `software` with scrambling code `randCode`.
inline FicClient FirstRec(char software = 'Q', std::uint8_t randCode = 0) {
    FirstRecord f;
    f.SoftWare = software;
    f.RandCode = randCode;
    f.Version.Assign("V40   ");
    return WriteFirstRecord(f);
}

/// A note record of `fileName` with a chunk of `bytes` padded with blanks.
inline FicClient NoteRec(std::string_view fileName, std::string_view bytes) {
    NoteRecord note;
    note.FileName.Assign(fileName);
    note.Tab.fill(' ');
    std::copy_n(bytes.begin(), std::min(bytes.size(), kNoteChunk), note.Tab.begin());
    return WriteNoteRecord(note);
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
    return test::ReadFileBytes(p);
}

inline void WriteBytes(const std::filesystem::path& p, std::span<const std::uint8_t> bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

/// Message numbers of the store and their kinds: 32, 121 and 122 set the main window's text,
/// 1 and 245 show an OK box.
inline std::vector<messages::MessageSource> StoreMessages() {
    return {
        {1, 0, "Message un", "Message one"},
        {32, 1, "Sauvegarde du client", "Saving the client"},
        {121, 1, "Chargement du client", "Loading the client"},
        {122, 1, "Chargement du client mod\xE8le", "Loading the model client"},
        {245, 0, "Ce fichier appartient \xE0 un autre produit",
         "This file belongs to another product"},
    };
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        for (const char* sub : {"host/tmp", "host/DATA", "last", "current", "prog", "win"}) {
            std::filesystem::create_directories(root / sub);
        }
        sys.ui = std::make_unique<platform::ScriptedUserInterface>();
        ui = static_cast<platform::ScriptedUserInterface*>(sys.ui.get());
        rep.ProgPath = (root / "prog").string() + "/";
        WriteBytes(root / "prog" / "FJ7TEMSG.IFX",
                   messages::BuildMessageFile(StoreMessages(), sys.codepage));
        client.AllocateTables();
        store.ProductCode = 'Q';
        store.WindowsDir = (root / "win").string();
        store.ExecutePath = (root / "host").string();
        store.SwapFile = store.ExecutePath + "\\tmp\\";
        client.TypeProduit = 'Q';
    }

    /// A client with a Quebec return (edition code J).
    void QuebecClient() { client.Param[10] = 'J'; }

    std::filesystem::path Tmp() const { return root / "host" / "tmp"; }
    std::filesystem::path Data() const { return root / "host" / "DATA"; }
    std::string LastYear() const { return (root / "last").string() + "/"; }
    std::string CurrentYear() const { return (root / "current").string() + "/"; }

    /// Decodes records in memory with unscrambled texts and the print-command setting off.
    std::uint16_t Decode(const std::vector<FicClient>& records, bool dataCode = false) {
        DecodeOptions options;
        options.DataCode = dataCode;
        options.PrintCmdT1FromTP1 = false;
        return DecodeClientFile(store, records, notes, options);
    }

    /// The pages of a form's list for a return and a person, in list order.
    std::vector<Forms> PagesOf(std::uint8_t form, char declaration, std::uint8_t person) {
        const std::uint8_t savedCJ = client.CJ;
        client.CJ = person;
        std::vector<Forms> result;
        for (TypFormsPtr p = GetPtrMultiPage(pages, client, form, declaration, false); p != nullptr;
             p = p->Next) {
            result.push_back(p->Page);
        }
        client.CJ = savedCJ;
        return result;
    }

    double NT1(int person, int field) const { return (*client.NT1)[person][field].ToDouble(); }
    double NTp1(int person, int field) const { return (*client.NTp1)[person][field].ToDouble(); }
    std::string AT1(int person, int field) const { return (*client.AT1)[person][field].str(); }

    test::TempDir temp{"qv97-store"};
    const std::filesystem::path root = temp.path();
    platform::Services sys{platform::FileServices{}, platform::CodePage(850), nullptr};
    platform::ScriptedUserInterface* ui = nullptr;
    messages::Reporting rep{sys};
    ClientModel client;
    PageStore pages;
    ClientStore store{rep, client, pages};
    MemoryNoteSink notes;
};

} // namespace qv97
