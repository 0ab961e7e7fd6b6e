/** @file store_fixture.h A fresh client store for each test of the reader and the writer: host,
 * client and model directories in a temporary tree, scripted boxes, a message file with the
 * store's messages, builders of client file records and the entry streams of written records. */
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
#include "support/page_lists.h"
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
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qv97::store {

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

/// A (pos, value) entry of a numeric record, the value as a number.
using NumPair = std::pair<std::int16_t, double>;
/// A (pos, text) entry of a text record.
using AlpPair = std::pair<std::int16_t, std::string>;

/// The entries of a numeric record up to the end of its list.
inline std::vector<NumPair> NumEntriesOf(const FicClient& rec) {
    std::vector<NumPair> entries;
    for (int k = 1; k <= kNumEntries; ++k) {
        if (k > 1 && rec.NumValeur(k).IsZero()) {
            break;
        }
        entries.emplace_back(rec.NumPos(k), rec.NumValeur(k).ToDouble());
    }
    return entries;
}

/// The entries of a text record up to the end of its list.
inline std::vector<AlpPair> AlpEntriesOf(const FicClient& rec) {
    std::vector<AlpPair> entries;
    for (int k = 1; k <= kAlphaEntries; ++k) {
        if (k > 1 && rec.AlpValeur(k).empty()) {
            break;
        }
        entries.emplace_back(rec.AlpPos(k), rec.AlpValeur(k).str());
    }
    return entries;
}

/// The records of one kind, in file order.
inline std::vector<FicClient> OfKind(const std::vector<FicClient>& records, char kind) {
    std::vector<FicClient> result;
    for (const FicClient& rec : records) {
        if (rec.typ == kind) {
            result.push_back(rec);
        }
    }
    return result;
}

/// The kinds of the records, one character each.
inline std::string Kinds(const std::vector<FicClient>& records) {
    std::string kinds;
    for (const FicClient& rec : records) {
        kinds += rec.typ;
    }
    return kinds;
}

/// The stream of a kind: the entries of all its records, each up to the end of its list, as
/// `entriesOf` gives them for one record.
template <typename EntriesOf>
auto StreamOf(const std::vector<FicClient>& records, char kind, EntriesOf entriesOf) {
    decltype(entriesOf(FicClient{})) stream;
    for (const FicClient& rec : OfKind(records, kind)) {
        const auto entries = entriesOf(rec);
        stream.insert(stream.end(), entries.begin(), entries.end());
    }
    return stream;
}
inline std::vector<NumPair> NumStream(const std::vector<FicClient>& records, char kind) {
    return StreamOf(records, kind, NumEntriesOf);
}
inline std::vector<AlpPair> AlpStream(const std::vector<FicClient>& records, char kind) {
    return StreamOf(records, kind, AlpEntriesOf);
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
    return test::ReadFileBytes(p);
}

using test::WriteFileBytes;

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
        WriteFileBytes(root / "prog" / "FJ7TEMSG.IFX",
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
        return test::PagesOf(pages, person, form, declaration);
    }

    /// Appends a page to a person's list of a form and returns it for filling.
    Forms& AddPage(std::uint8_t form, char declaration, std::uint8_t person) {
        client.SetPerson(person);
        TypFormsPtr list = GetPtrMultiPage(pages, client, form, declaration, true);
        client.SetPerson(1);
        return LastPage(list)->Page;
    }

    /// LoadClient of the client named by NoClient from `path` (Annee 97: this year's name).
    std::uint16_t Load(std::string_view path, std::uint8_t annee) {
        std::uint16_t rc = 0xFFFF;
        LoadClient(store, path, rc, annee);
        return rc;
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

} // namespace qv97::store
