// The marker group and marker editors; see edZnaczniki.h.
#include "accounts/windows/edZnaczniki.h"

#include "accounts/Znaczniki.h"
#include "app/DMServer.h"
#include "app/TableCatalogue.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"

namespace {
// Edits marker groups and the markers filed under them, both in the firm-year database. Each
// editor registers its name as unique and leaves the naming rules to a check function that returns
// a refusal text, empty when the name is accepted. The marker editor also turns typing into upper
// case and, on refusal, offers a cleaned name.
constexpr int kHelpGrupa = 3650;
constexpr int kHelpZnacznik = 3660;
} // namespace

TfrmEdGrupaZnacznikow::TfrmEdGrupaZnacznikow(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Grupa znaczników"), QStringLiteral("R00042QZ"),
                        QStringLiteral("dbFirmRok"), QStringLiteral("ssnFirmRok"), parent)
{
    setObjectName(QStringLiteral("frmEdGrupaZnacznikow"));
    setProperty("helpContext", kHelpGrupa);
    CounterKey = kMarkerGroupCounter;
    edtNazwa = AddEdit(QStringLiteral("Nazwa grupy :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
    AddUnique(QStringLiteral("NAZWA"), QStringLiteral("Grupa o tej nazwie już istnieje."), edtNazwa);
}

bool TfrmEdGrupaZnacznikow::ValidateData()
{
    if (!DM) return true;
    const QString refusal =
        SprawdzNazweGrupyZnacznikow(DM->dbFirmRok, tblEdit.fieldByName(QStringLiteral("NAZWA")).asString(),
                                    tblEdit.fieldByName(QStringLiteral("ID")).asInt());
    // Refuse is reached only with a text to show, and its result then becomes the answer.
    return refusal.isEmpty() || Refuse(refusal, edtNazwa);
}

TfrmEdZnacznik::TfrmEdZnacznik(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Znacznik"), QStringLiteral("R00043QZ"), QStringLiteral("dbFirmRok"),
                        QStringLiteral("ssnFirmRok"), parent)
{
    setObjectName(QStringLiteral("frmEdZnacznik"));
    setProperty("helpContext", kHelpZnacznik);
    CounterKey = kMarkerCounter;
    edtNazwa =
        AddEdit(QStringLiteral("Nazwa znacznika :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
    edtOpis = AddEdit(QStringLiteral("Opis :"), QStringLiteral("OPIS"), QStringLiteral("edtOpis"));
    // Typed in upper case.
    connect(edtNazwa, &QLineEdit::textEdited, edtNazwa, [this](const QString& text) {
        // The signal comes from the user's typing and not from setText, so the correction below
        // does not call this handler again.
        if (text == text.toUpper()) return;
        // setText moves the cursor to the end. Typing "x" between the letters of "AB" leaves the
        // cursor at 2; without restoring it, the next letter would land after the "B".
        const int at = edtNazwa->cursorPosition();
        edtNazwa->setText(text.toUpper());
        edtNazwa->setCursorPosition(at);
    });
    AddUnique(QStringLiteral("NAZWA"), QStringLiteral("Znacznik o tej nazwie już istnieje."), edtNazwa);
    tblEdit.onNewRecord = [this](db::Dataset& row) {
        // Read when the row is created, so the window has to set IdGrupy before that.
        row.fieldByName(QStringLiteral("ID_GRUPY")).setAsInt(IdGrupy);
    };
}

bool TfrmEdZnacznik::ValidateData()
{
    if (!DM) return true;
    db::Field& nazwa = tblEdit.fieldByName(QStringLiteral("NAZWA"));
    const QString name = nazwa.asString();
    const QString refusal =
        SprawdzNazweZnacznika(DM->dbFirmRok, name, tblEdit.fieldByName(QStringLiteral("ID")).asInt());
    if (refusal.isEmpty()) return true;
    // The field shows what would be accepted.
    const QString clean = OczyscNazweZnacznika(name);
    // The cleaned name is only an offer: the refusal still stands, and the user has to confirm
    // again to save it.
    if (clean != name) {
        nazwa.setAsString(clean);
        edtNazwa->setText(clean);
    }
    return Refuse(refusal, edtNazwa);
}
