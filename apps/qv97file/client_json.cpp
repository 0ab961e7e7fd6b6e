/** @file client_json.cpp Dump and pack: a client file decoded in memory and shown as JSON, and a
 * client file built from its JSON form. */
#include "client_json.h"

#include "clientstore/names.h"
#include "clientstore/scrambling.h"
#include "clientstore/writer.h"
#include "multipage/form_map.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/settings.h"
#include "text_codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <variant>

namespace qv97::clientjson {

namespace {

// ---------------------------------------------------------------------------------------------
// Reading the JSON: every check names its place as a JSON pointer

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    // An empty path stands for the document itself, as PackClientFile passes it, and is printed as
    // "/". A document that is an array is thus reported as "/: expected an object, found array".
    throw Error((path.empty() ? std::string("/") : path) + ": " + what);
}

/// The pointer to a member: "~" and "/" in the key escaped as JSON pointers escape them.
std::string Child(const std::string& path, std::string_view key) {
    // Escaping goes character by character in one pass, so the "~" that an escape brings in is not
    // escaped again. The key "a/b~c" under "/first" gives "/first/a~1b~0c".
    std::string out = path + "/";
    for (const char ch : key) {
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}
// Array places count from 0 as in the JSON, although the tables and pages they fill count from 1:
// the first entry of "/pages" is "/pages/0".
std::string Child(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

// The text goes through the JSON writer, so quotes and control characters in a key come out
// escaped in the message. The writer throws on bytes that are not UTF-8, so a text in the code
// page must be converted with JsonTextFromAnsi before it is passed here.
std::string Quoted(std::string_view text) {
    return Json(std::string(text)).dump();
}

void ExpectObject(const Json& v, const std::string& path) {
    if (!v.is_object()) {
        Fail(path, std::string("expected an object, found ") + v.type_name());
    }
}
void ExpectArray(const Json& v, const std::string& path) {
    if (!v.is_array()) {
        Fail(path, std::string("expected an array, found ") + v.type_name());
    }
}

/// An object whose keys are all among `allowed`.
void ExpectKeys(const Json& v, std::initializer_list<std::string_view> allowed,
                const std::string& path) {
    // The object test comes first because items() also walks arrays, giving their indexes as keys,
    // and an array would then be reported as having the unknown key "0". A key that is absent is
    // no error here: callers look for optional members with find and fetch the others with
    // Required.
    ExpectObject(v, path);
    for (const auto& [key, value] : v.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string names;
            for (const std::string_view a : allowed) {
                names += (names.empty() ? "" : ", ") + std::string(a);
            }
            Fail(Child(path, key),
                 "unknown key " + Quoted(key) + " (expected one of " + names + ")");
        }
    }
}

/// The member `key` of an object that must have it.
const Json& Required(const Json& obj, std::string_view key, const std::string& path) {
    // The reference returned points into obj and lives no longer than it does.
    const auto it = obj.find(key);
    if (it == obj.end()) {
        Fail(path, "missing key " + Quoted(key));
    }
    return *it;
}

/// A number written as an object key ("12"): decimal digits without a leading zero, within
/// lo..hi.
int NumberKey(std::string_view key, int lo, int hi, std::string_view what,
              const std::string& path) {
    int value = 0;
    // from_chars accepts a minus sign and leading zeros and stops at the first character that is
    // not a digit, so each of these is tested apart. "12" gives 12; "12a" stops before the end and
    // is refused; "07" is refused so that "7" and "07" cannot both name one field.
    const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    const bool canonical = !key.empty() && ec == std::errc{} && ptr == key.data() + key.size() &&
                           key[0] != '-' && key[0] != '+' && (key[0] != '0' || key.size() == 1);
    if (!canonical && ec != std::errc::result_out_of_range) {
        Fail(path, "the key " + Quoted(key) + " is not a " + std::string(what) + " number");
    }
    // What is still not canonical here is a number too large for an int. from_chars leaves value
    // at 0 for it, which a range starting at 0 would let through, so the flag is tested beside the
    // bounds.
    if (!canonical || value < lo || value > hi) {
        Fail(path, std::string(what) + " " + std::string(key) + " is out of range (" +
                       std::to_string(lo) + ".." + std::to_string(hi) + ")");
    }
    return value;
}

std::int64_t WholeNumber(const Json& v, std::int64_t lo, std::int64_t hi, const std::string& path) {
    std::int64_t value = 0;
    // The parser keeps a number without a minus sign as unsigned and a negative one as signed, so
    // both kinds are taken. A number written with a fraction or an exponent is a floating one and
    // is refused even when it is whole, such as 3.0.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // Casting a value above the signed maximum would turn it negative: 9223372036854775808
        // would become the lowest 64-bit number and be reported as such. It is refused while it
        // can still be printed as written.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            Fail(path, "the number " + v.dump() + " is out of range (" + std::to_string(lo) + ".." +
                           std::to_string(hi) + ")");
        }
        value = static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        value = v.get<std::int64_t>();
    } else if (v.is_number()) {
        Fail(path, "expected a whole number, found " + v.dump());
    } else {
        Fail(path, std::string("expected a whole number, found ") + v.type_name());
    }
    if (value < lo || value > hi) {
        Fail(path, "the number " + std::to_string(value) + " is out of range (" +
                       std::to_string(lo) + ".." + std::to_string(hi) + ")");
    }
    return value;
}

// Nothing is converted: 1, 0 and "true" are refused.
bool Boolean(const Json& v, const std::string& path) {
    if (!v.is_boolean()) {
        Fail(path, std::string("expected true or false, found ") + v.type_name());
    }
    return v.get<bool>();
}

/// The largest and the smallest magnitude of a stored real: exponent byte 255 with a full
/// mantissa, and exponent byte 1 with an empty one.
const double kMaxStoredMagnitude = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
// Exponent bytes are offset by 129. Byte 1 gives 2 to the power 1 - 129 = -128, about 2.9e-39, and
// byte 255 gives the power 126, which with a full 39-bit mantissa ends just under 2 to the 127,
// about 1.7e38.
const double kMinStoredMagnitude = std::ldexp(1.0, -128);

/// A value of a table or a page. A number between two stored reals goes to the nearer one;
/// numbers beyond the range of the stored reals are refused rather than cut.
Real48 StoredValue(const Json& v, const std::string& path) {
    if (!v.is_number()) {
        Fail(path, std::string("expected a number, found ") + v.type_name());
    }
    const double d = v.get<double>();
    const double magnitude = std::fabs(d);
    // The test for a finite number is needed for a NaN, which compares false with every limit and
    // would pass the magnitude test.
    if (!std::isfinite(d) || magnitude > kMaxStoredMagnitude) {
        Fail(path, "the number " + v.dump() +
                       " is out of range: a stored value lies within -1.7e38..1.7e38");
    }
    // Zero itself is a valid value and is let through. For the others the magnitude is compared,
    // so -1e-40 is refused just as 1e-40 is.
    if (d != 0.0 && magnitude < kMinStoredMagnitude) {
        Fail(path, "the number " + v.dump() +
                       " is too close to zero: the smallest stored value is about 2.9e-39");
    }
    return Real48::FromDouble(d);
}

/// A text in the suite's code page (Windows-1252) of at most `capacity` characters.
std::string AnsiText(const Json& v, std::size_t capacity, const std::string& path) {
    if (!v.is_string()) {
        Fail(path, std::string("expected a text, found ") + v.type_name());
    }
    // The capacity is compared after the conversion because it counts stored bytes, one for each
    // character. "é" takes two bytes in the JSON text but one in the code page, so "été" counts as
    // 3 and not as 5.
    std::optional<std::string> ansi = AnsiFromJsonText(v.get_ref<const std::string&>());
    if (!ansi) {
        Fail(path, "the text " + v.dump() + " has a character that code page 1252 lacks");
    }
    if (ansi->size() > capacity) {
        Fail(path, "the text " + v.dump() + " has " + std::to_string(ansi->size()) +
                       " characters, more than the " + std::to_string(capacity) + " it may hold");
    }
    return *ansi;
}

// ---------------------------------------------------------------------------------------------
// The first record: shown and taken field by field, in the order of its layout

/// The password is never shown: "" when none is stored, "(set)" otherwise. A password given to
/// pack is stored (scrambled as the file keeps it) unless it is "(set)", which stores none.
template <std::size_t N>
Json ShowPassword(const PString<N>& stored) {
    // The same routine scrambles and unscrambles: TakePassword calls it on the clear text, this
    // function on the stored one. A password that unscrambles to nothing or to blanks counts as
    // none.
    const std::string clear = EncryptDecryptPswd(stored.view());
    const bool none = clear.find_first_not_of(' ') == std::string::npos;
    return none ? "" : std::string(kPasswordShown);
}
template <std::size_t N>
void TakePassword(const Json& v, PString<N>& stored, const std::string& path) {
    // The length is checked on the clear text, before scrambling. Because the placeholder is
    // compared with that clear text, "(set)" itself cannot be used as a password.
    const std::string clear = AnsiText(v, N, path);
    stored.Assign(clear == kPasswordShown ? std::string() : EncryptDecryptPswd(clear));
}

/// The packed form flags: {form: byte} for the forms with a flag set.
Json ShowTabInput(const std::array<std::uint8_t, kFormNumbers>& packed) {
    // Form numbers count from 1 and the array from 0, so the flags of form 12 lie in packed[11].
    // Forms whose byte is 0 are left out, and TakeTabInput gives them 0 again.
    Json j = Json::object();
    for (int form = 1; form <= kFormNumbers; ++form) {
        if (const std::uint8_t bits = packed[static_cast<std::size_t>(form - 1)]; bits != 0) {
            j[std::to_string(form)] = bits;
        }
    }
    return j;
}
void TakeTabInput(const Json& v, std::array<std::uint8_t, kFormNumbers>& packed,
                  const std::string& path) {
    ExpectObject(v, path);
    // Clearing first makes the JSON object the whole truth: a form it does not name ends with no
    // flag, whatever the array held before.
    packed.fill(0);
    for (const auto& [key, bits] : v.items()) {
        const std::string at = Child(path, key);
        const int form = NumberKey(key, 1, kFormNumbers, "form", at);
        packed[static_cast<std::size_t>(form - 1)] =
            static_cast<std::uint8_t>(WholeNumber(bits, 0, 255, at));
    }
}

// Tells a PString of any capacity from the other field types at compile time, so that ShowField
// and TakeField can choose their branch by the type of the field.
template <typename T>
struct IsText : std::false_type {};
template <std::size_t N>
struct IsText<PString<N>> : std::true_type {};

/// A field's value in the JSON: a text for the strings (the password hidden) and the product
/// code, true or false, the form flags by form, a number otherwise.
template <typename T>
Json ShowField(const FirstRecordRow& row, const T& value) {
    // The branches are chosen at compile time because each compiles for its own type alone: a
    // number has no view(). The char test must stand before the last branch, which would show the
    // product code as a number.
    if constexpr (IsText<T>::value) {
        return row.encoding == Encoding::Password ? ShowPassword(value)
                                                  : Json(JsonTextFromAnsi(value.view()));
    } else if constexpr (std::is_same_v<T, char>) {
        return JsonTextFromAnsi(std::string(1, value));
    } else if constexpr (std::is_same_v<T, std::array<std::uint8_t, kFormNumbers>>) {
        return ShowTabInput(value);
    } else {
        return value; // booleans and numbers as they are
    }
}

/// A field's value from the JSON, checked as ShowField shows it.
template <typename T>
void TakeField(const FirstRecordRow& row, const Json& v, T& value, const std::string& path) {
    // The tests for char and bool must come before the numeric branch. Both types have numeric
    // limits, so they would compile there, and a flag would then ask for 0 or 1 instead of the
    // true or false that ShowField writes.
    if constexpr (IsText<T>::value) {
        if (row.encoding == Encoding::Password) {
            TakePassword(v, value, path);
        } else {
            value.Assign(AnsiText(v, T::capacity, path));
        }
    } else if constexpr (std::is_same_v<T, char>) {
        // AnsiText sets an upper limit alone, so an empty text passes it. The size test that
        // follows refuses the empty text before code[0] is read.
        const std::string code = AnsiText(v, 1, path);
        if (code.size() != 1) {
            Fail(path, "expected one character, the product code");
        }
        value = code[0];
    } else if constexpr (std::is_same_v<T, bool>) {
        value = Boolean(v, path);
    } else if constexpr (std::is_same_v<T, std::array<std::uint8_t, kFormNumbers>>) {
        TakeTabInput(v, value, path);
    } else {
        // The field's own type sets the range, which makes the cast lossless: a one-byte unsigned
        // field takes 0..255, and 256 is refused rather than wrapped to 0.
        value = static_cast<T>(
            WholeNumber(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), path));
    }
}

/// Calls f with the member of `record` that holds the row's field; rows of unused bytes have
/// none.
template <typename Record, typename F>
void WithField(const FirstRecordRow& row, Record& record, F&& f) {
    // Each layout row holds a pointer to a member, and visiting it gives f the field with its real
    // type. Record may be const or not, so the same function serves FirstToJson to read and
    // FirstFromJson to write. For a row of unused bytes f is not called at all.
    std::visit(
        [&]<typename M>(M member) {
            if constexpr (!std::is_same_v<M, std::monostate>) {
                f(record.*member);
            }
        },
        row.member);
}

/// The row of the first record's field of that name, or null.
const FirstRecordRow* FindFirstField(std::string_view name) {
    // A row of unused bytes is skipped even when its name matches, so a JSON that names one gets
    // the unknown key error of FirstFromJson.
    for (const FirstRecordRow& row : kFirstRecordLayout) {
        if (row.name == name && row.encoding != Encoding::Unused) {
            return &row;
        }
    }
    return nullptr;
}

/// The first-record fields a JSON gives, to be laid over the record the writer builds.
struct FirstGiven {
    // Only the members whose rows stand in the list below come from the JSON. The others keep
    // their initial values, so Has must be asked before such a value is taken as given.
    FirstRecord values;
    // The rows are entries of kFirstRecordLayout and are not owned here.
    std::vector<const FirstRecordRow*> fields;

    [[nodiscard]] bool Has(std::string_view name) const {
        // Tells a field given as 0 or as an empty text from one left out. PackClientFile depends
        // on this for RandCode: a 0 that is given is kept, while a missing one is made by the
        // writer's rule.
        return std::any_of(fields.begin(), fields.end(),
                           [&](const FirstRecordRow* f) { return f->name == name; });
    }
    /// Puts the fields given into a first record.
    void CopyTo(FirstRecord& first) const {
        // Both visits use the same row, so at run time the two fields have the same type. The
        // compiler still builds the inner function for every pair of field types, and the type
        // test keeps it from compiling an assignment between, say, a text and a number.
        for (const FirstRecordRow* row : fields) {
            WithField(*row, first, [&](auto& to) {
                WithField(*row, values, [&](const auto& from) {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(to)>,
                                                 std::remove_cvref_t<decltype(from)>>) {
                        to = from;
                    }
                });
            });
        }
    }
};

FirstGiven FirstFromJson(const Json& v, const std::string& path) {
    ExpectObject(v, path);
    FirstGiven given;
    for (const auto& item : v.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        const FirstRecordRow* row = FindFirstField(key);
        if (row == nullptr) {
            Fail(Child(path, key), "unknown key " + Quoted(key) + " of the first record");
        }
        WithField(*row, given.values,
                  [&](auto& field) { TakeField(*row, value, field, Child(path, key)); });
        // The row is noted after TakeField has accepted the value, so the list holds checked
        // fields alone.
        given.fields.push_back(row);
    }
    return given;
}

Json FirstToJson(const FirstRecord& first) {
    Json j = Json::object();
    for (const FirstRecordRow& row : kFirstRecordLayout) {
        // Rows of unused bytes add no key, since WithField does not call the function for them.
        WithField(row, first,
                  [&](const auto& field) { j[std::string(row.name)] = ShowField(row, field); });
    }
    return j;
}

// ---------------------------------------------------------------------------------------------
// The tables of one return

constexpr int kWindowNumericFirst = CteBN + 1;
// The window is as many fields long as a page has numeric slots and starts just after CteBN. The
// alpha window below is built the same way from CteBA and the alpha slots. TableField refuses keys
// inside these bounds.
constexpr int kWindowNumericLast = CteBN + kPageNumeric;
constexpr int kWindowAlphaFirst = CteBA + 1;
constexpr int kWindowAlphaLast = CteBA + kPageAlpha;

std::string_view PersonKey(int person) {
    return person == 1 ? "1" : "2";
}

// Zero numbers, empty texts and fields without an override are left out, so a missing key means
// the empty value. Both persons appear under "numeric" and "alpha" even when they have no values.
// The overrides are not split by person: the table has one code for each field.
Json TablesToJson(const TableNumerique& n, const TableAlpha& a, const TableOveride& o) {
    Json numeric = Json::object();
    Json alpha = Json::object();
    for (int p = 1; p <= kPersons; ++p) {
        Json values = Json::object();
        for (int f = 1; f <= kNumericFields; ++f) {
            if (!n[p][f].IsZero()) {
                values[std::to_string(f)] = n[p][f].ToDouble();
            }
        }
        numeric[std::string(PersonKey(p))] = std::move(values);
        Json texts = Json::object();
        for (int f = 1; f <= kAlphaFields; ++f) {
            if (!a[p][f].empty()) {
                texts[std::to_string(f)] = JsonTextFromAnsi(a[p][f].view());
            }
        }
        alpha[std::string(PersonKey(p))] = std::move(texts);
    }
    Json overrides = Json::object();
    for (int f = 1; f <= kNumericFields; ++f) {
        if (o[f] != override_code::kNone) {
            overrides[std::to_string(f)] = o[f];
        }
    }
    Json j = Json::object();
    j["numeric"] = std::move(numeric);
    j["alpha"] = std::move(alpha);
    j["override"] = std::move(overrides);
    return j;
}

/// A field of a table: within the table and outside the page window, which a client file never
/// holds in its table records.
int TableField(std::string_view key, int last, int windowFirst, int windowLast,
               const std::string& path) {
    // The number is checked against the table first, so the window message is given for a real
    // field of the table alone. Both ends of the window are refused.
    const int f = NumberKey(key, 1, last, "field", path);
    if (f >= windowFirst && f <= windowLast) {
        Fail(path, "field " + std::to_string(f) + " lies in the page window (" +
                       std::to_string(windowFirst) + ".." + std::to_string(windowLast) +
                       "), which a client file does not hold; the pages hold those values");
    }
    return f;
}

/// Calls take(person, member value, member path) for each person of {"1": ..., "2": ...}.
template <typename Take>
void ForEachPerson(const Json& v, const std::string& path, Take take) {
    // Either person may be missing, and take is then not called for that one. After this check a
    // key other than "1" can be nothing but "2", which the choice of the person below relies on.
    ExpectKeys(v, {"1", "2"}, path);
    for (const auto& [key, value] : v.items()) {
        const std::string at = Child(path, key);
        ExpectObject(value, at);
        take(key == "1" ? 1 : 2, value, at);
    }
}

void TablesFromJson(const Json& v, TableNumerique& n, TableAlpha& a, TableOveride& o,
                    const std::string& path) {
    // All three parts are optional, and a field that is not named keeps what the table already
    // holds. Values are stored as they are read, so an error midway leaves the tables partly
    // filled; PackClientFile drops its whole workspace then.
    ExpectKeys(v, {"numeric", "alpha", "override"}, path);
    if (const auto it = v.find("numeric"); it != v.end()) {
        ForEachPerson(*it, Child(path, "numeric"), [&](int p, const Json& fields, const auto& at) {
            for (const auto& [key, value] : fields.items()) {
                const std::string fieldAt = Child(at, key);
                const int f = TableField(key, kNumericFields, kWindowNumericFirst,
                                         kWindowNumericLast, fieldAt);
                n[p][f] = StoredValue(value, fieldAt);
            }
        });
    }
    if (const auto it = v.find("alpha"); it != v.end()) {
        ForEachPerson(*it, Child(path, "alpha"), [&](int p, const Json& fields, const auto& at) {
            for (const auto& [key, value] : fields.items()) {
                const std::string fieldAt = Child(at, key);
                const int f =
                    TableField(key, kAlphaFields, kWindowAlphaFirst, kWindowAlphaLast, fieldAt);
                // The text is checked against the capacity before it is assigned, so one that is
                // too long is an error and not cut.
                a[p][f].Assign(AnsiText(value, TypAlpha::capacity, fieldAt));
            }
        });
    }
    if (const auto it = v.find("override"); it != v.end()) {
        const std::string at = Child(path, "override");
        ExpectObject(*it, at);
        for (const auto& [key, value] : it->items()) {
            const std::string fieldAt = Child(at, key);
            const int f =
                TableField(key, kNumericFields, kWindowNumericFirst, kWindowNumericLast, fieldAt);
            o[f] =
                static_cast<std::uint8_t>(WholeNumber(value, 0, override_code::kSpouse, fieldAt));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The Alt-Q selections

Json SelectionsToJson(const TransfertSel& sel) {
    // Free entries are skipped, so gaps close up: selections in entries 1 and 3 are shown as the
    // first two elements, and SelectionsFromJson puts them into entries 1 and 2.
    Json j = Json::array();
    for (int i = 1; i <= kTransferSelections; ++i) {
        const TypTransfert& t = sel[i];
        if (t.cj == 0) {
            continue; // a free entry
        }
        Json s = Json::object();
        s["cj"] = t.cj;
        s["NoPage"] = t.NoPage;
        s["NoForm"] = t.NoForm;
        s["NoElem"] = t.NoElem;
        s["Valeur"] = t.Valeur.ToDouble();
        j.push_back(std::move(s));
    }
    return j;
}

void SelectionsFromJson(const Json& v, TransfertSel& sel, const std::string& path) {
    ExpectArray(v, path);
    // The count is checked before the loop, which has no other guard on the entry number it writes
    // to.
    if (v.size() > static_cast<std::size_t>(kTransferSelections)) {
        Fail(path, std::to_string(v.size()) + " selections, more than the " +
                       std::to_string(kTransferSelections) + " a client holds");
    }
    int i = 1;
    // k counts the JSON elements from 0 and i the table entries from 1, so "/selections/0" fills
    // sel[1].
    for (std::size_t k = 0; k < v.size(); ++k, ++i) {
        const std::string at = Child(path, k);
        const Json& s = v[k];
        ExpectKeys(s, {"cj", "NoPage", "NoForm", "NoElem", "Valeur"}, at);
        TypTransfert& t = sel[i];
        // The JSON does not show this flag. Every selection taken from it is marked as pressed.
        t.AltQPressed = true;
        // The range starts at 1 because a cj of 0 marks a free entry, which SelectionsToJson
        // skips.
        t.cj = static_cast<std::uint8_t>(WholeNumber(Required(s, "cj", at), 1, 2, Child(at, "cj")));
        t.NoPage = static_cast<std::uint8_t>(
            WholeNumber(Required(s, "NoPage", at), 0, 255, Child(at, "NoPage")));
        // The form goes into the file as a value, and a zero value would end the record.
        t.NoForm = static_cast<std::uint8_t>(
            WholeNumber(Required(s, "NoForm", at), 1, kFormNumbers, Child(at, "NoForm")));
        t.NoElem = static_cast<std::int16_t>(
            WholeNumber(Required(s, "NoElem", at), 1, kNumericFields, Child(at, "NoElem")));
        t.Valeur = StoredValue(Required(s, "Valeur", at), Child(at, "Valeur"));
    }
}

// ---------------------------------------------------------------------------------------------
// The multipage pages

/// The three sections of the page records: the federal forms ('I', 'J'), the forms whose pages
/// both returns share ('M', 'N') and the Quebec forms ('K', 'L').
struct Section {
    std::string_view name;
    char declaration; ///< the return whose lists the section reads
    bool shared;      ///< the section of the lists both returns share
};
// The federal and the common section both ask for the lists of the federal return, and the shared
// flag then divides those lists between them. Names are what the "section" member of the JSON
// holds.
constexpr Section kSections[] = {
    {"federal", kFederal, false},
    {"common", kFederal, true},
    {"quebec", kQuebec, false},
};

/// The list of a form and person within a section, or kNoList when the section has none.
HeadIndex SectionHead(const Section& section, std::uint8_t form, std::uint8_t person) {
    // A list belongs to one section at most for a given return: a form whose pages are shared is
    // found under "common" and gives kNoList under "federal" and "quebec". kNoList is tested first
    // because it is not a list that IsCommonHead could be asked about.
    const HeadIndex head = HeadFor(form, section.declaration, person);
    if (head == kNoList || IsCommonHead(head) != section.shared) {
        return kNoList;
    }
    return head;
}

// Empty groups are left out, so a blank page becomes {}. PagesToJson still puts it in the array,
// because a page's place there is its number: without it the later pages would move up by one.
Json PageToJson(const Forms& page) {
    Json j = Json::object();
    Json numeric = Json::object();
    for (int k = 1; k <= kPageNumeric; ++k) {
        if (!page.N[k].IsZero()) {
            numeric[std::to_string(k)] = page.N[k].ToDouble();
        }
    }
    Json alpha = Json::object();
    for (int k = 1; k <= kPageAlpha; ++k) {
        if (!page.A[k].empty()) {
            alpha[std::to_string(k)] = JsonTextFromAnsi(page.A[k].view());
        }
    }
    Json overrides = Json::array();
    for (int k = 1; k <= kPageOverrides; ++k) {
        // An entry with element 0 is free. The others are written as pairs, so element 12 with
        // code 1 is shown as [12,1], and gaps between used entries are closed.
        if (page.O[k].NoElem() != 0) {
            overrides.push_back(Json::array({page.O[k].NoElem(), page.O[k].Cod}));
        }
    }
    if (!numeric.empty()) {
        j["numeric"] = std::move(numeric);
    }
    if (!alpha.empty()) {
        j["alpha"] = std::move(alpha);
    }
    if (!overrides.empty()) {
        j["overrides"] = std::move(overrides);
    }
    return j;
}

Json PagesToJson(const PageStore& store) {
    Json j = Json::array();
    for (const Section& section : kSections) {
        for (std::uint8_t person = 1; person <= kPersons; ++person) {
            for (int form = 1; form <= kFormNumbers; ++form) {
                const HeadIndex head =
                    SectionHead(section, static_cast<std::uint8_t>(form), person);
                // kNoList must be tested before it could be used as an index into the heads.
                if (head == kNoList || store.heads[head] == nullptr) {
                    continue;
                }
                Json pages = Json::array();
                // The walk starts from what FirstPage gives and follows Next to the end. The place
                // a page takes in the array is the index by which PagesFromJson seeks it.
                for (TypFormsPtr p = FirstPage(store.heads[head]); p != nullptr; p = p->Next) {
                    pages.push_back(PageToJson(p->Page));
                }
                Json entry = Json::object();
                entry["section"] = section.name;
                entry["person"] = person;
                entry["form"] = form;
                entry["pages"] = std::move(pages);
                j.push_back(std::move(entry));
            }
        }
    }
    return j;
}

/// Merges one page of the JSON into a page of a list, as the reader merges a page that a file
/// holds twice: the values given replace those of the page, the overrides given fill its
/// override entries from the first.
void MergePage(const Json& v, Forms& page, const std::string& path) {
    // The page may already hold values, since two entries of the JSON can name the same list. A
    // slot or group that is not given is therefore left alone and not cleared.
    ExpectKeys(v, {"numeric", "alpha", "overrides"}, path);
    if (const auto it = v.find("numeric"); it != v.end()) {
        const std::string at = Child(path, "numeric");
        ExpectObject(*it, at);
        for (const auto& [key, value] : it->items()) {
            const std::string slotAt = Child(at, key);
            page.N[NumberKey(key, 1, kPageNumeric, "slot", slotAt)] = StoredValue(value, slotAt);
        }
    }
    if (const auto it = v.find("alpha"); it != v.end()) {
        const std::string at = Child(path, "alpha");
        ExpectObject(*it, at);
        for (const auto& [key, value] : it->items()) {
            const std::string slotAt = Child(at, key);
            const int slot = NumberKey(key, 1, kPageAlpha, "slot", slotAt);
            const std::string text = AnsiText(value, TypAlpha::capacity, slotAt);
            // The page records tell their markers by these texts.
            if (text == page_marker::kFormText || text == page_marker::kPageText ||
                text == page_marker::kPersonText) {
                Fail(slotAt, "the text " + Quoted(text) +
                                 " marks forms, pages and persons in the page records and "
                                 "cannot be a value");
            }
            page.A[slot].Assign(text);
        }
    }
    if (const auto it = v.find("overrides"); it != v.end()) {
        const std::string at = Child(path, "overrides");
        ExpectArray(*it, at);
        if (it->size() > static_cast<std::size_t>(kPageOverrides)) {
            Fail(at, std::to_string(it->size()) + " overrides, more than the " +
                         std::to_string(kPageOverrides) + " a page holds");
        }
        // Entries are placed by position: element k of the array goes to O[k + 1]. A page that
        // already had three overrides and is given one has its first replaced and keeps the other
        // two.
        for (std::size_t k = 0; k < it->size(); ++k) {
            const std::string entryAt = Child(at, k);
            const Json& e = (*it)[k];
            // The size is checked before e[0] and e[1] are read, since reading past the end of a
            // const JSON array is undefined.
            if (!e.is_array() || e.size() != 2) {
                Fail(entryAt, "expected [NoElem, Cod]");
            }
            OverrideEntry& o = page.O[static_cast<int>(k) + 1];
            // The reader takes page overrides of slots 1..kMaxPageOverrideSlot only.
            o.SetNoElem(static_cast<std::int16_t>(
                WholeNumber(e[0], 1, store::kMaxPageOverrideSlot, Child(entryAt, 0))));
            o.Cod = static_cast<std::uint8_t>(
                WholeNumber(e[1], 0, override_code::kSpouse, Child(entryAt, 1)));
        }
    }
}

/// The pages of the JSON put into the page lists. Returns true when a page of the Quebec
/// section was given.
bool PagesFromJson(const Json& v, Workspace& ws, const std::string& path) {
    ExpectArray(v, path);
    bool quebec = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string at = Child(path, i);
        const Json& entry = v[i];
        ExpectKeys(entry, {"section", "person", "form", "pages"}, at);
        const Json& sectionName = Required(entry, "section", at);
        const Section* section = nullptr;
        // A name that is not a text matches nothing, so it ends in the same message as an unknown
        // name, with the value found printed as JSON.
        for (const Section& s : kSections) {
            if (sectionName.is_string() && sectionName.get_ref<const std::string&>() == s.name) {
                section = &s;
            }
        }
        if (section == nullptr) {
            Fail(Child(at, "section"),
                 "expected \"federal\", \"common\" or \"quebec\", found " + sectionName.dump());
        }
        const auto person = static_cast<std::uint8_t>(
            WholeNumber(Required(entry, "person", at), 1, kPersons, Child(at, "person")));
        const auto form = static_cast<std::uint8_t>(
            WholeNumber(Required(entry, "form", at), 1, kFormNumbers, Child(at, "form")));
        // A form named under the wrong section stops here: a shared form under "federal" has a
        // list, but not in that section.
        const HeadIndex head = SectionHead(*section, form, person);
        if (head == kNoList) {
            Fail(Child(at, "form"), "form " + std::to_string(form) + " has no page list in the " +
                                        std::string(section->name) + " section");
        }
        // The row is used without a null test. That relies on a form that has just been found to
        // have a page list also having a row in the form map.
        if (FindFormMapRow(form)->cls == FormClass::NotWritten) {
            Fail(Child(at, "form"), "the pages of form " + std::to_string(form) +
                                        " are held in memory only: a client file written by "
                                        "this system never carries them");
        }
        const Json& pages = Required(entry, "pages", at);
        const std::string pagesAt = Child(at, "pages");
        ExpectArray(pages, pagesAt);
        if (pages.size() > static_cast<std::size_t>(kMaxPagesPerForm)) {
            Fail(pagesAt, std::to_string(pages.size()) + " pages, more than the " +
                              std::to_string(kMaxPagesPerForm) + " a form may have");
        }
        // GetPtrMultiPage takes no person: it gets the client, so the person has to be set there
        // before the list is asked for.
        ws.client.SetPerson(person);
        for (std::size_t k = 0; k < pages.size(); ++k) {
            TypFormsPtr list =
                GetPtrMultiPage(ws.pages, ws.client, form, section->declaration, false);
            // The list is first asked for as it is, and again with the last argument true when it
            // has too few pages for index k. On an empty list k = 0 finds 0 pages and asks again.
            // When an earlier entry already gave the form three pages, k = 0..2 find them and are
            // merged into them.
            if (NbPageOfMultipage(list) <= static_cast<std::int32_t>(k)) {
                list = GetPtrMultiPage(ws.pages, ws.client, form, section->declaration, true);
            }
            SeekPage(list, static_cast<std::int32_t>(k));
            MergePage(pages[k], list->Page, Child(pagesAt, k));
        }
        // A Quebec entry counts even when its "pages" array is empty.
        quebec = quebec || section->declaration == kQuebec;
    }
    // Person 1 is selected again, so the code that runs after this does not depend on which entry
    // came last.
    ws.client.SetPerson(1);
    return quebec;
}

// ---------------------------------------------------------------------------------------------
// The notes

Json NotesToJson(const std::vector<Note>& notes) {
    Json j = Json::object();
    for (const Note& n : notes) {
        // Names are turned into UTF-8 because they become JSON keys. The contents are kept as
        // bytes in base64, so they return unchanged whatever they hold.
        j[JsonTextFromAnsi(n.name)] = Base64Encode(n.bytes);
    }
    return j;
}

void NotesFromJson(const Json& v, std::vector<Note>& notes, const std::string& path) {
    ExpectObject(v, path);
    for (const auto& [key, value] : v.items()) {
        const std::string at = Child(path, key);
        const std::optional<std::string> name = AnsiFromJsonText(key);
        // A note record keeps the first eight characters of the name, from which the reader
        // makes the name again.
        const std::string stored = name ? name->substr(0, 8) : std::string();
        // The name must survive the way through the record: it is cut to eight characters, rebuilt
        // by NoteFileName and compared with the name given. A name that cannot be converted stops
        // at the first test, before *name is read.
        if (!name || !IsSafeNoteName(stored) || NoteFileName(stored) != *name) {
            Fail(at, "the note name " + Quoted(key) +
                         " cannot be carried by a client file: one to eight characters "
                         "without separator, wildcard, control character or \"..\", then "
                         "\".NOT\" (\"CLIENT1.NOT\")");
        }
        if (!value.is_string()) {
            Fail(at,
                 std::string("expected the note's bytes in base64, found ") + value.type_name());
        }
        std::optional<std::vector<std::uint8_t>> bytes =
            Base64Decode(value.get_ref<const std::string&>());
        if (!bytes) {
            Fail(at, "the note's bytes are not valid base64");
        }
        // Base64 of an empty text decodes without error to no bytes, so this case needs its own
        // test.
        if (bytes->empty()) {
            Fail(at, "the note is empty: a client file holds no empty note");
        }
        // The host's notes directory, and the temporary directory a conversion recreates the
        // notes in, see such names as one file: one of the two texts would take the other's
        // place or run on after it.
        const std::string folded = platform::FoldedName(*name);
        // Each new note is compared with those already taken, in folded form: "Client1.NOT" after
        // "CLIENT1.NOT" is refused. The message shows both names as they were written, so the user
        // can tell which to rename.
        const auto same = std::find_if(notes.begin(), notes.end(), [&](const Note& n) {
            return platform::FoldedName(n.name) == folded;
        });
        if (same != notes.end()) {
            Fail(at, "the notes " + Quoted(JsonTextFromAnsi(same->name)) + " and " + Quoted(key) +
                         " differ only by the case of their letters, and the host's notes "
                         "directory holds one file for both: rename one of them, or join their "
                         "texts in one note");
        }
        notes.push_back({*name, std::move(*bytes)});
    }
}

// ---------------------------------------------------------------------------------------------
// Files

/// Throws Error unless the records are those of a client file.
void CheckClientFile(std::span<const std::uint8_t> bytes) {
    // The empty file needs its own test because 0 is a multiple of the record size and would pass
    // the next one. DumpClientFile relies on this when it takes the first of the records.
    if (bytes.empty()) {
        throw Error("not a client file: it is empty");
    }
    if (bytes.size() % kRecordSize != 0) {
        throw Error("not a client file: its length of " + std::to_string(bytes.size()) +
                    " bytes is not a whole number of 506-byte records");
    }
    // The first byte of each record is its kind. Record 0 must be a first record, and no later one
    // may be. Messages count from 1, so i = 1 is reported as record 2.
    for (std::size_t i = 0; i < bytes.size() / kRecordSize; ++i) {
        const auto typ = static_cast<char>(bytes[i * kRecordSize]);
        const bool known = kind::kAll.find(typ) != std::string_view::npos;
        if (i == 0 && typ != kind::kFirst) {
            throw Error("not a client file: it does not start with a first record (kind '1')");
        }
        if (i > 0 && (!known || typ == kind::kFirst)) {
            // The cast through unsigned char keeps a byte above 127 from being widened as a
            // negative number: byte 200 is printed as 200 and not as 4294967240.
            const auto byte = static_cast<unsigned>(static_cast<unsigned char>(typ));
            throw Error("not a client file: record " + std::to_string(i + 1) +
                        (typ == kind::kFirst ? " is a second first record"
                                             : " is of the unknown kind " + std::to_string(byte)));
        }
    }
}

bool HasQuebecRecords(std::span<const FicClient> records) {
    // Any one record of the four Quebec kinds is enough, be it of the tables or of the pages.
    // DumpClientFile decides by this whether the JSON gets a "quebec" member.
    return std::any_of(records.begin(), records.end(), [](const FicClient& r) {
        return r.typ == kind::kNumTp1 || r.typ == kind::kAlpTp1 || r.typ == kind::kPageNumTp1 ||
               r.typ == kind::kPageAlpTp1;
    });
}

void SetQuebecReturn(ClientModel& c, bool quebec) {
    c.SetEditionCode(quebec ? kEditionWithQuebecReturn : ' ');
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace {

/// The code page QV97_OEM_CODEPAGE names; an Error when it names none this system can convert.
platform::CodePage OemCodePageOfTheEnvironment() {
    platform::OemCodePageChoice chosen =
        platform::ChooseOemCodePage(platform::Settings::FromEnvironment());
    // The choice carries either a code page or the text of the problem, so the code page is read
    // after this test.
    if (!chosen.codepage) {
        throw Error(chosen.problem);
    }
    return *chosen.codepage;
}

} // namespace

Workspace::Workspace() : Workspace(OemCodePageOfTheEnvironment()) {}

Workspace::Workspace(const platform::CodePage& codepage)
    : sys{platform::FileServices{}, codepage, std::make_unique<platform::ScriptedUserInterface>()},
      rep{sys}, store{rep, client, pages} {
    // The tables are reached through pointers of the client, so they must exist before anything
    // reads or fills them. The destructor releases them.
    client.AllocateTables();
    store.ProductCode = ProductCodeFromEnvironment();
}

platform::ScriptedUserInterface& Workspace::Ui() {
    // The unchecked cast rests on the constructor, which puts a ScriptedUserInterface into sys.ui.
    // Code that sets another kind of interface there must not call this.
    return static_cast<platform::ScriptedUserInterface&>(*sys.ui);
}

Workspace::~Workspace() {
    // The pages go first, while the client that is passed along still has its tables.
    DetruitToutPtrMultipage(pages, client);
    client.ReleaseTables();
}

std::vector<std::string> Workspace::BoxLines() const {
    std::vector<std::string> lines;
    // Unlike Ui, this checks the type and returns no lines when another interface is in place.
    const auto* ui = dynamic_cast<const platform::ScriptedUserInterface*>(sys.ui.get());
    if (ui == nullptr) {
        return lines;
    }
    for (const auto& box : ui->boxes) {
        std::string line =
            platform::DisplayText(box.caption) + ": " + platform::DisplayText(box.text);
        // Line breaks inside a box become spaces, so each box gives exactly one line of the form
        // "caption: text".
        std::replace(line.begin(), line.end(), '\n', ' ');
        lines.push_back(std::move(line));
    }
    return lines;
}

// The first record is passed separately and shown as the caller read it, not rebuilt from the
// client. The member names are those PackClientFile accepts, so a dump can be given back to it.
Json ClientToJson(const Workspace& ws, const FirstRecord& first, bool quebec) {
    const ClientModel& c = ws.client;
    Json j = Json::object();
    j["first"] = FirstToJson(first);
    j["federal"] = TablesToJson(*c.NT1, *c.AT1, *c.TableOverT1);
    if (quebec) {
        j["quebec"] = TablesToJson(*c.NTp1, *c.ATp1, *c.TableOverTp1);
    }
    j["selections"] = SelectionsToJson(*c.TransSel);
    j["pages"] = PagesToJson(ws.pages);
    j["notes"] = NotesToJson(ws.notes);
    return j;
}

Json DumpClientFile(std::span<const std::uint8_t> bytes, std::vector<std::string>* warnings) {
    // The check must come before the bytes are cut into records: it makes sure of whole records
    // and of a first one to read.
    CheckClientFile(bytes);
    const std::vector<FicClient> records = RecordsFromBytes(bytes);
    const FirstRecord first = ReadFirstRecord(records.front());

    Workspace ws;
    ClientModel& c = ws.client;
    // Any product's file is shown: the product check takes the file's own code.
    ws.store.ProductCode = first.SoftWare;
    c.NoClient = first.NoClient;
    // The Quebec return is declared present before decoding, whatever the file holds. Whether it
    // is shown is decided at the end from the kinds of the records.
    SetQuebecReturn(c, true);
    c.SelectDeclaration(kFederal);

    MemoryNoteSink sink;
    const std::uint16_t status =
        DecodeClientFile(ws.store, records, sink, DecodeOptions::ToLookAt(first.NoClient.view()));
    if (status != 0) {
        throw Error("the client file cannot be read (status " + std::to_string(status) + ")");
    }
    // ClientToJson reads the notes from the workspace, so they are moved there from the sink
    // first.
    ws.notes = std::move(sink.notes);
    // The caller may pass null when it does not want the warnings. Lines are added after those
    // already in the vector, and none are added when decoding fails, since the error is thrown
    // before this.
    if (warnings != nullptr) {
        const std::vector<std::string> lines = ws.BoxLines();
        warnings->insert(warnings->end(), lines.begin(), lines.end());
    }
    return ClientToJson(ws, first, HasQuebecRecords(records));
}

std::vector<std::uint8_t> PackClientFile(const Json& doc) {
    // Every member is optional, so {} is accepted and packs a client with no values. An unknown
    // member is refused, which catches a misspelt name that would otherwise drop its whole part
    // unnoticed.
    ExpectKeys(doc, {"first", "federal", "quebec", "selections", "pages", "notes"}, "");
    Workspace ws;
    ClientModel& c = ws.client;

    FirstGiven given;
    if (const auto it = doc.find("first"); it != doc.end()) {
        given = FirstFromJson(*it, "/first");
    }
    // The client number must be set before the scrambling tests below, which depend on it.
    c.NoClient = given.values.NoClient;
    c.TypeProduit = given.Has("SoftWare") ? given.values.SoftWare : ws.store.ProductCode;
    if (given.Has("RandCode")) {
        c.RandCode = given.values.RandCode;
        // A code other than 0 is refused for a client whose values are stored plain, unless it is
        // a model client, which may carry one. A given 0 is accepted for every client.
        if (c.RandCode != 0 && !ClientValuesScrambled(c.NoClient.view()) &&
            !IsModelClientNumber(c.NoClient.view())) {
            Fail("/first/RandCode", "the values of the unnamed client \"?????????\" are read "
                                    "as stored, so its RandCode must be 0");
        }
    } else {
        // As a save does: a fresh code, except for the model clients and the unnamed client,
        // whose values are stored plain.
        c.RandCode = ClientValuesScrambled(c.NoClient.view()) ? Rand(0) : 0;
    }

    // Set by a "quebec" member, even an empty one, or by an entry of the Quebec section among the
    // pages.
    bool quebec = false;
    c.SelectDeclaration(kFederal);
    if (const auto it = doc.find("federal"); it != doc.end()) {
        TablesFromJson(*it, *c.NT1, *c.AT1, *c.TableOverT1, "/federal");
    }
    if (const auto it = doc.find("quebec"); it != doc.end()) {
        TablesFromJson(*it, *c.NTp1, *c.ATp1, *c.TableOverTp1, "/quebec");
        quebec = true;
    }
    if (const auto it = doc.find("selections"); it != doc.end()) {
        SelectionsFromJson(*it, *c.TransSel, "/selections");
    }
    if (const auto it = doc.find("pages"); it != doc.end()) {
        // The call must stand on the left of the "or". The other way round, a document with a
        // "quebec" member would skip it and lose all its pages.
        quebec = PagesFromJson(*it, ws, "/pages") || quebec;
    }
    if (const auto it = doc.find("notes"); it != doc.end()) {
        NotesFromJson(*it, ws.notes, "/notes");
    }
    // This waits until both the tables and the pages have been read, since either can bring in the
    // Quebec return, and it must precede the encoding.
    SetQuebecReturn(c, quebec);

    std::vector<FicClient> records = EncodeClientFile(ws.store, ws.notes);

    // The fields the JSON gives replace those the writer made.
    FirstRecord first = ReadFirstRecord(records.front());
    // The given fields are laid over the finished record, so they win over the writer's. SoftWare
    // and RandCode were also put into the client before encoding, so the record names the same
    // code the client had while its values were written.
    given.CopyTo(first);
    records.front() = WriteFirstRecord(first);
    return BytesFromRecords(records);
}

Json ParseJsonText(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // e.what() reads "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        std::string what = e.what();
        const std::size_t at = what.find("parse error");
        throw Error("bad JSON: " + (at == std::string::npos ? what : what.substr(at)));
    }
}

} // namespace qv97::clientjson
