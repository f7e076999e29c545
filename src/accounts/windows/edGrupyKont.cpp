// The account group editor; see edGrupyKont.h.
#include "accounts/windows/edGrupyKont.h"

#include "accounts/GrupyKont.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"

namespace {
constexpr int kGrupaCounter = 14;
constexpr int kHelpContext = 1500;
} // namespace

TfrmEditGrupyKont::TfrmEditGrupyKont(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Grupa kont"), QStringLiteral("R00009QZ"), QStringLiteral("dbFirmRok"),
                        QStringLiteral("ssnFirmRok"), parent)
{
    setObjectName(QStringLiteral("frmEditGrupyKont"));
    setProperty("helpContext", kHelpContext);
    CounterKey = kGrupaCounter;
    edtKod = AddEdit(QStringLiteral("Kod :"), QStringLiteral("KOD"), QStringLiteral("edtKod"));
    edtNazwa = AddEdit(QStringLiteral("Nazwa :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
    AddUnique(QStringLiteral("KOD"), QStringLiteral("Grupa kont o danym kodzie \"%1\" już istnieje!"),
              edtKod);
    onShow = [this] {
        // A form can be shown more than once. Reading KOD again on a later show could take a
        // half-edited code for the original, so the first reading is kept. Mode 1 has no earlier
        // code and stores an empty one.
        if (kodRead_) return;
        kodRead_ = true;
        kodPrzed_ = Mode() == 1 ? QString() : tblEdit.fieldByName(QStringLiteral("KOD")).asString();
    };
    // Every cancel asks, changed or not.
    onCloseQuery = [this, saving = onCloseQuery] {
        if (Mode() != 2 && modalResult() != mrOk && tblEdit.isActive())
            return SaveCachedUpdates({&tblEdit}, false, true);
        return saving();
    };
}

bool TfrmEditGrupyKont::ValidateData()
{
    db::Field& kod = tblEdit.fieldByName(QStringLiteral("KOD"));
    const QString code = kod.asString();
    // Trimming serves only the emptiness test; the comparisons below use the code with its spaces.
    if (code.trimmed().isEmpty())
        return Refuse(QStringLiteral("Pole \"Kod\" dla grupy kont musi być wypełnione!"), edtKod);
    // Saving a group whose code was left alone skips both the duplicate and the parameter check.
    const bool changed = Mode() == 1 || code != kodPrzed_;
    if (changed && DM &&
        GrupaKodZajety(DM->dbFirmRok, code, tblEdit.fieldByName(QStringLiteral("ID")).asInt()))
        return Refuse(QStringLiteral("Grupa kont o danym kodzie \"%1\" już istnieje!").arg(code), edtKod);
    if (changed && Mode() != 1) {
        // A group named in GRUPAKUP may not change its code. With GRUPAKUP and the opening code
        // both Z1, typing Z2 puts Z1 back in the field and refuses. An empty parameter blocks
        // nothing.
        QString grupaKup;
        GetRokParam(QStringLiteral("GRUPAKUP"), grupaKup);
        if (!grupaKup.isEmpty() && kodPrzed_ == grupaKup) {
            kod.setAsString(kodPrzed_);
            return Refuse(
                QStringLiteral(
                    "Nie można zmienić kodu grupy, gdyż ta grupa jest używana w parametrach programu."),
                edtKod);
        }
    }
    return true;
}
