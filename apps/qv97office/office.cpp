/** @file office.cpp Varied clients made from the sample client. */
#include "office.h"

#include "clientstore/names.h"
#include "file_io.h"
#include "text_codec.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>

namespace qv97::office {

namespace {

using clientjson::Json;

constexpr std::array<std::string_view, 12> kLastNames = {
    "Tremblay", "Gagnon", "Roy",    "C\xC3\xB4t\xC3\xA9", "Bouchard", "Gauthier",
    "Morin",    "Lavoie", "Fortin", "Gagn\xC3\xA9",       "Ouellet",  "Smith"};
constexpr std::array<std::string_view, 12> kFirstNames = {"Jean-Fran\xC3\xA7ois",
                                                          "H\xC3\xA9l\xC3\xA8ne",
                                                          "Marc",
                                                          "Sophie",
                                                          "Andr\xC3\xA9",
                                                          "Julie",
                                                          "Pierre",
                                                          "Nathalie",
                                                          "Luc",
                                                          "Isabelle",
                                                          "Michel",
                                                          "Anne"};

constexpr int kDeceasedT1 = 49;   ///< federal: the person died last year (date)
constexpr int kDeceasedTp1 = 659; ///< Quebec: the same

std::string Base64(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return clientjson::Base64Encode({bytes, text.size()});
}

/// Every amount of a table scaled, whole numbers (numbers, dates, codes) left as they are.
void ScaleAmounts(Json& table, double factor) {
    for (auto& [field, value] : table.items()) {
        if (value.is_number_float()) {
            value = std::round(value.get<double>() * factor * 100) / 100;
        }
    }
}

} // namespace

std::string ClientNumber(std::size_t index) {
    return std::to_string(100000000 + (index * 7919) % 900000000);
}

namespace {

/// A single person, a spouse who died or a taxpayer who died, for some clients.
void VaryCouple(Json& c, std::size_t i) {
    if (i % 5 == 4) {
        // A single person: nothing of a spouse.
        for (const char* section : {"federal", "quebec"}) {
            c[section]["numeric"]["2"] = Json::object();
            c[section]["alpha"]["2"] = Json::object();
        }
        Json pages = Json::array();
        for (const Json& list : c["pages"]) {
            if (list["person"] != 2) {
                pages.push_back(list);
            }
        }
        c["pages"] = pages;
    } else if (i % 11 == 3) {
        // The spouse died last year.
        c["federal"]["numeric"]["2"][std::to_string(kDeceasedT1)] = 19960615;
        c["quebec"]["numeric"]["2"][std::to_string(kDeceasedTp1)] = 19960615;
    } else if (i % 13 == 6) {
        // The taxpayer died last year: the spouse takes the taxpayer's place.
        c["federal"]["numeric"]["1"][std::to_string(kDeceasedT1)] = 19961102;
        c["quebec"]["numeric"]["1"][std::to_string(kDeceasedTp1)] = 19961102;
    }
}

/// More pages of the business statement for some clients, no pages at all for others.
void VaryPages(Json& c, std::size_t i) {
    if (i % 3 == 1) {
        for (Json& list : c["pages"]) {
            if (list["form"] == 71) {
                Json page = list["pages"][0];
                page["numeric"]["10"] = 1000 + static_cast<double>(i);
                list["pages"].push_back(page);
            }
        }
    } else if (i % 7 == 2) {
        c["pages"] = Json::array();
    }
}

/// A note attached to a form, the persons' own notes or a long letter, for some clients.
void VaryNotes(Json& c, std::size_t i) {
    if (i % 4 == 0) {
        // A note attached to form 71, which is not carried into this year.
        c["notes"]["071BUSIN.NOT"] =
            Base64("Statement of business income: see the invoices.\r\n\x1A");
    }
    if (i % 6 == 1) {
        c["notes"]["IMPRL21A.NOT"] = Base64("The spouse's own note.\r\n\x1A");
        c["notes"]["IMPRL11A.NOT"] = Base64("The taxpayer's own note.\r\n\x1A");
    }
    if (i % 9 == 5) {
        std::string letter;
        for (int line = 0; line < 40; ++line) {
            letter += "Line " + std::to_string(line) + " of a long letter to the client.\r\n";
        }
        c["notes"]["LETTRE1.NOT"] = Base64(letter + "\x1A");
    }
}

} // namespace

Json VariedClient(const Json& sample, std::size_t i) {
    Json c = sample;
    const std::string number = ClientNumber(i);
    c["first"]["NoClient"] = number;
    const double factor = 0.5 + static_cast<double>(i % 17) * 0.125;
    for (const char* section : {"federal", "quebec"}) {
        for (const char* person : {"1", "2"}) {
            ScaleAmounts(c[section]["numeric"][person], factor);
        }
    }
    auto& fedAlpha = c["federal"]["alpha"];
    fedAlpha["1"]["2"] = kLastNames[i % kLastNames.size()];
    fedAlpha["1"]["282"] = kFirstNames[i % kFirstNames.size()];
    fedAlpha["2"]["2"] = kLastNames[(i / 3) % kLastNames.size()];
    fedAlpha["2"]["282"] = kFirstNames[(i + 5) % kFirstNames.size()];
    c["quebec"]["alpha"]["1"]["2"] = fedAlpha["1"]["2"];
    c["quebec"]["alpha"]["2"]["2"] = fedAlpha["2"]["2"];
    VaryCouple(c, i);
    VaryPages(c, i);
    VaryNotes(c, i);
    if (i % 10 == 7) {
        // No Quebec values this year.
        c["quebec"]["numeric"] = {{"1", Json::object()}, {"2", Json::object()}};
        c["quebec"]["alpha"] = {{"1", Json::object()}, {"2", Json::object()}};
        c["selections"] = Json::array();
    }
    return c;
}

void WriteOffice(const Json& sample, const std::string& directory, std::size_t count) {
    const std::filesystem::path dir(directory);
    for (std::size_t i = 0; i < count; ++i) {
        const Json client = VariedClient(sample, i);
        const std::vector<std::uint8_t> bytes = clientjson::PackClientFile(client);
        clientjson::WriteFileAtomically(
            (dir / store::ClientFileLastYear(ClientNumber(i), 'J')).string(), bytes);
    }
}

} // namespace qv97::office
