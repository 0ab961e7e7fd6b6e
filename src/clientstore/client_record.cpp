/** @file client_record.cpp The first and the note records read and written field by field, as
 * their layouts place the fields. */
#include "clientstore/client_record.h"

#include <span>

namespace qv97 {

FirstRecord ReadFirstRecord(const FicClient& record) {
    FirstRecord first;
    DecodeFields<kFirstRecordLayout, kBodyOffset>(std::span(record.body), first);
    return first;
}

FicClient WriteFirstRecord(const FirstRecord& first) {
    FicClient record;
    record.typ = kind::kFirst;
    EncodeFields<kFirstRecordLayout, kBodyOffset>(std::span(record.body), first);
    return record;
}

NoteRecord ReadNoteRecord(const FicClient& record) {
    NoteRecord note;
    DecodeFields<kNoteRecordLayout, kBodyOffset>(std::span(record.body), note);
    return note;
}

FicClient WriteNoteRecord(const NoteRecord& note) {
    FicClient record;
    record.typ = kind::kNote;
    EncodeFields<kNoteRecordLayout, kBodyOffset>(std::span(record.body), note);
    return record;
}

} // namespace qv97
