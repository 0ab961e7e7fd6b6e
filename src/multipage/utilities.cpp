/** @file utilities.cpp Small helpers the conversion rules share. */
#include "multipage/utilities.h"

namespace qv97::multipage {

Real48 M(const Real48& Num1, const Real48& Num2, const Real48& Num3) {
    const double a = Num1.ToDouble();
    const double b = Num2.ToDouble();
    const double third = Num3.ToDouble();
    if (a > b) {
        return third < b ? Num3 : Num2;
    }
    return third < a ? Num3 : Num1;
}

Real48 PN(const Real48& Value) {
    return Value.ToDouble() < 0.0 ? Real48{} : Value;
}

std::string Space(std::uint8_t Nombre) {
    return std::string(Nombre, ' ');
}

bool ExistFichier(platform::FileServices& files, std::string_view Fichier) {
    return files.Exists(Fichier); // looks even past a pending status and leaves none behind
}

void InitNoFormInput(ClientModel& c) {
    if (c.NoFormInput == nullptr) {
        return;
    }
    for (auto& row : c.NoFormInput->items) {
        row.items.fill(false);
    }
}

} // namespace qv97::multipage
