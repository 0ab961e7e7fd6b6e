/** @file texts_table.h The program's own texts in both languages, one row per text, in UTF-8. */
#pragma once

#include "messages/texts.h"
#include "messages/vocabulary.h"

#include <array>
#include <string_view>

namespace qv97::messages {

// Holds the wording of every text in both languages as constant UTF-8 rows and proves at compile
// time that a TextId can serve directly as an index into them. Text in texts.cpp casts the id to a
// position, picks one of the two forms by language, converts it to the Windows code page on each
// call and, in its second form, puts the arguments into the converted pattern. Since that lookup
// never compares ids, the row order carries the meaning: a new text needs its enumerator before
// Count and its row at the same position here.
struct TextRow {
    // Not read by the lookup in Text; it lets the order check below compare each row with its
    // position, and shows a reader which text the row is. A row moved without its enumerator
    // therefore stops the build instead of showing the wrong message.
    TextId id;
    // Chosen only when the language is exactly 'F'. The view points at a string literal, so it
    // owns nothing and stays valid for the whole run. The literals must be compiled as UTF-8,
    // because Utf8ToAnsi is given these bytes: "é" has to be the two bytes C3 A9 here to come out
    // as one character of a box.
    std::string_view french;  ///< UTF-8
    // Taken for every language other than 'F', a blank or a lower-case 'f' included. Both forms of
    // a row get the same argument list, so a number must mean the same thing in each, though the
    // order in the sentence may differ. Text recognises a single digit from 1 to 9 between braces:
    // "{2}" with two arguments takes the second, while "{3}" with two arguments and "{10}" are
    // shown as written.
    std::string_view english; ///< UTF-8
};

// Columns: the text, its French and its English form (UTF-8; converted to the Windows code page
// once, when a text is first asked for). "{1}", "{2}", ... stand for what the caller puts in;
// "\r\n" starts a new line of a box.
// clang-format off
inline constexpr std::array kTextTable = {
    // Captions and the common words of the error boxes.
    TextRow{TextId::ProductCaption, "Vardonne", "Tavrel"},
    TextRow{TextId::ErrorCaption, "Erreur", "Error"},
    TextRow{TextId::WarningCaption, "Avertissement", "Warning"},
    TextRow{TextId::OnFile, "Avec le fichier ", "On file "},
    // Refusals before anything is read or written.
    TextRow{TextId::NoParameters, "Vous ne pouvez pas accéder directement à ce programme.", "You can't access this program directly."},
    TextRow{TextId::NoteNameRefused, "Nom de note refusé : ", "Note name refused: "},
    TextRow{TextId::NoteNotRecreated, "La note n'est pas recréée.", "The note is not recreated."},
    TextRow{TextId::ClientNumberRefused, "Numéro de client refusé : ", "Client number refused: "},
    TextRow{TextId::NoFileReadOrWritten, "Aucun fichier n'est lu ni écrit.", "No file is read or written."},
    TextRow{TextId::ClientNumberNotAFileName, "Le numéro de client « {1} » ne peut pas servir de nom de fichier. Aucun fichier n'a été converti.", "The client number « {1} » cannot be used as a file name. No file was converted."},
    TextRow{TextId::ClientNumberEmpty, "Aucun numéro de client n'a été donné. Aucun fichier n'a été converti.", "No client number was given. No file was converted."},
    // Notes files that the clean-up could not handle.
    TextRow{TextId::NotesCannotDelete, "Impossible de supprimer le fichier de notes {1}.", "Cannot delete the notes file {1}."},
    TextRow{TextId::NotesCannotRename, "Impossible de renommer le fichier de notes {1} en {2}.", "Cannot rename the notes file {1} to {2}."},
    TextRow{TextId::NotesCannotList, "Impossible de lire le répertoire des notes {1}.", "Cannot list the notes directory {1}."},
    TextRow{TextId::NotesStopped, "La conversion du client {1} est arrêtée : rien n'a été enregistré.", "The conversion of client {1} stopped: nothing was saved."},
    // A message file that cannot serve a message.
    TextRow{TextId::RuntimeError, "Erreur d'exécution {1}", "Runtime error {1}"},
    TextRow{TextId::CannotReadMessage, " : impossible de lire le message {1}", ": cannot read message {1}"},
    TextRow{TextId::EmptyMessage, " : le message {1} du fichier {2} est vide ; le fichier est endommagé", ": message {1} of the message file {2} is empty; the file is damaged"},
    TextRow{TextId::FromMessageFile, " du fichier {1}", " from the message file {1}"},
    // A conversion that could not be done: {1} the client, {2} what went wrong, {3} the file.
    TextRow{TextId::NotConverted, "Le client {1} n'a pas été converti : {2}\r\nFichier : {3}\r\nRien n'a été enregistré ; le fichier de cette année est inchangé.", "Client {1} was not converted: {2}\r\nFile: {3}\r\nNothing was saved; this year's file is unchanged."},
    TextRow{TextId::NotSaved, "Le client {1} n'a pas été enregistré : {2}\r\nFichier : {3}\r\nLe fichier précédent de cette année est inchangé.", "Client {1} was not saved: {2}\r\nFile: {3}\r\nThe previous file of this year is unchanged."},
    TextRow{TextId::ModelWouldReplace, "Le client {1} n'a pas été converti : son fichier de l'an dernier est introuvable et son fichier de cette année existe déjà ; il n'est pas remplacé par le client modèle.\r\nAn dernier : {2}\r\nCette année : {3}", "Client {1} was not converted: last year's file does not exist and this year's file does; it is not replaced by the model client.\r\nLast year: {2}\r\nThis year: {3}"},
    // What went wrong with a file, when its status alone does not say it.
    TextRow{TextId::NotAClientFile, "ce n'est pas un fichier client complet", "it is not a whole client file"},
    TextRow{TextId::TooManyRecords, "le fichier a plus d'enregistrements qu'un fichier client ne peut en avoir (262 144) ; il n'a pas été lu", "the file holds more records than a client file can (262,144); it was not read"},
    TextRow{TextId::OtherProduct, "le fichier appartient à un autre produit", "the file belongs to another product"},
    TextRow{TextId::OtherClient, "le fichier contient un autre client", "the file holds another client"},
    TextRow{TextId::ParamEmpty, "le fichier de paramètres est vide", "the host's parameter file is empty"},
    TextRow{TextId::ParamTooShort, "la ligne du fichier de paramètres est trop courte", "the line of the host's parameter file is too short"},
    TextRow{TextId::ParamNotText, "le fichier de paramètres n'est pas du texte", "the host's parameter file is not text"},
    // Another run, and files that are not the client's notes.
    TextRow{TextId::HostBusy, "Le client {1} n'a pas été converti : une autre conversion utilise le répertoire {2}. Réessayez quand elle sera terminée.", "Client {1} was not converted: another conversion is using the host directory {2}. Try again when it has finished."},
    TextRow{TextId::NotesLeftOut, "Ces fichiers de {1} ne sont pas des notes du client et n'ont pas été enregistrés avec lui :\r\n{2}", "These files of {1} are not the client's notes and were not saved with it:\r\n{2}"},
    TextRow{TextId::NotesTooLarge, "Ces notes de {1} dépassent 1 Mio, le plus qu'un fichier client garde d'une note, et n'ont pas été enregistrées avec le client :\r\n{2}", "These notes of {1} are larger than 1 MiB, the most a client file keeps of one note, and were not saved with the client:\r\n{2}"},
    TextRow{TextId::NotesJoined, "Le fichier {1} contient deux notes que le dossier des notes ne peut garder que sous un seul nom (à la casse des lettres près) : {2}. Les deux textes y sont gardés, l'un après l'autre.", "The file {1} holds two notes that the notes directory can keep only under one name (but for the case of its letters): {2}. Both texts are kept in it, one after the other."},
    // Inputs refused for what they are.
    TextRow{TextId::FileTooLarge, "le fichier est plus grand que ne peut l'être un fichier de ce genre ; il n'a pas été lu", "the file is larger than a file of its kind can be; it was not read"},
    TextRow{TextId::LinkOutOfDirectory, "le fichier est un lien vers un fichier d'un autre répertoire ; un client n'est converti que depuis son propre répertoire", "the file is a link to a file of another directory; a client is converted only from its own directory"},
    TextRow{TextId::ConfigNotText, "la première ligne du fichier n'est pas un nom de répertoire (ce n'est pas du texte)", "the first line of the file is no directory name (it is not text)"},
    TextRow{TextId::DirectoryNotClientFile, "c'est un répertoire, pas un fichier client", "it is a directory, not a client file"},
    TextRow{TextId::UnexpectedFailure, "une erreur inattendue du programme l'a arrêté ({1})", "an unexpected fault of the program stopped it ({1})"},
    TextRow{TextId::SavedBeforeFault, "Le client {1} a été enregistré, puis une erreur inattendue du programme a arrêté l'exécution ({2})\r\nFichier : {3}\r\nLe fichier de cette année est celui qui vient d'être enregistré, complet.", "Client {1} was saved, then an unexpected fault of the program stopped the run ({2})\r\nFile: {3}\r\nThis year's file is the one just saved, whole."},
};
// clang-format on

static_assert(kTextTable.size() == kTextCount, "one row per text");
// The count check above is not enough: with two rows swapped the size is still right, yet each of
// the two ids would fetch the other's text. This lambda is called on the spot during compilation
// and costs nothing at run time. Together the two checks give every id below Count exactly one
// row, at its own position. The size of kTextTable is deduced from the rows written, so a
// forgotten row makes the array shorter rather than leaving an empty row at its end. Count itself
// has no row and must not be passed to Text.
static_assert(
    [] {
        // Bounded by the table's own size, not by kTextCount, so that the loop stays inside the
        // array even when the count check has failed too.
        for (std::size_t i = 0; i < kTextTable.size(); ++i) {
            // The enumerators have no explicit values and so count up from 0: ProductCaption is 0,
            // ErrorCaption 1, WarningCaption 2. If the rows of the last two were exchanged,
            // position 1 would hold id 2 and the comparison would fail there. The cast is needed
            // because a scoped enum does not convert to a number by itself.
            if (static_cast<std::size_t>(kTextTable[i].id) != i) {
                // One misplaced row is enough to stop the build; the message does not say which,
                // so look for the first row that departs from the enum.
                return false;
            }
        }
        // Reached only when each row's id equals its position, which is what the unchecked index
        // in Text relies on.
        return true;
    }(),
    "rows in the order of TextId");

} // namespace qv97::messages
