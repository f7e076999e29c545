// The fixed-asset editor; see edSrodkiTrwale.h.
#include "accounts/windows/edSrodkiTrwale.h"

#include "accounts/KartotekiNumerowane.h"
#include "accounts/windows/KartotekaNumerCheck.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Field.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"

#include <QFormLayout>

namespace {

// Builds the fixed-asset form over table R00025QZ and hangs its behaviour on the dataset: amount
// formats on open, a proposed number on a new record, rounding of the initial value on change. The
// controls share one record through dseEdit and tblEdit. ValidateData stores what was typed,
// copies ID and NUMER into a TSrodekDane and passes the result of CheckSrodekTrwaly to
// ApplyKartotekaCheck for the answer.
constexpr int kSrodkiCounter = 21;

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The columns that afterOpen gives the amount formats. STAWKA is not among them, so the rate is
// left with its own format.
const char* const kAmounts[] = {"WARTOSCPOCZATKOWA", "WARTOSCZAKT", "UMORZENIEDOT", "UMORZENIEZAKT"};

} // namespace

TfrmEditSrodkiTrwale::TfrmEditSrodkiTrwale(QWidget* parent)
    : TfrmEditKartoteka(S("Środek Trwały"), QStringLiteral("R00025QZ"), QStringLiteral("dbFirmRok"),
                        QStringLiteral("ssnFirmRok"), parent)
{
    setObjectName(QStringLiteral("frmEditSrodkiTrwale"));
    CounterKey = kSrodkiCounter;
    Kind = 4;
    NameField = QStringLiteral("OKRESLENIE");
    tblEdit.setIndexFieldNames(QStringLiteral("NUMER"));
    // AddEdit hands back a DBEdit, so the date rows are built here with the same kind of binding.
    // Rows land in pnlPola in the order of the calls below.
    auto date = [this](const char* caption, const char* field, const char* name) {
        auto* edit = new widgets::DBDateEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDataSource(dseEdit);
        edit->setDataField(QLatin1String(field));
        pnlPola->addRow(S(caption), edit);
        return edit;
    };
    edtNumer = AddEdit(S("Numer :"), QStringLiteral("NUMER"), QStringLiteral("edtNumer"));
    edtOkreslenie = AddEdit(S("Określenie :"), QStringLiteral("OKRESLENIE"), QStringLiteral("edtOkreslenie"));
    edtKrst = AddEdit(S("KRŚT :"), QStringLiteral("KRST"), QStringLiteral("edtKrst"));
    edtDataPrzyjecia = date("Data przyjęcia do ewidencji :", "DATAPRZYJECIA", "edtDataPrzyjecia");
    edtDataNabycia = date("Data nabycia :", "DATANABYCIA", "edtDataNabycia");
    edtDokumentNabycia = AddEdit(S("Dokument nabycia :"), QStringLiteral("DOKUMENTNABYCIA"),
                                 QStringLiteral("edtDokumentNabycia"));
    edtWartoscPoczatkowa = AddEdit(S("Wartość początkowa :"), QStringLiteral("WARTOSCPOCZATKOWA"),
                                   QStringLiteral("edtWartoscPoczatkowa"));
    edtWartoscZakt = AddEdit(S("Wartość zaktualizowana :"), QStringLiteral("WARTOSCZAKT"),
                             QStringLiteral("edtWartoscZakt"));
    edtUmorzenieDot = AddEdit(S("Umorzenie dotychczasowe :"), QStringLiteral("UMORZENIEDOT"),
                              QStringLiteral("edtUmorzenieDot"));
    edtUmorzenieZakt = AddEdit(S("Umorzenie zaktualizowane :"), QStringLiteral("UMORZENIEZAKT"),
                               QStringLiteral("edtUmorzenieZakt"));
    edtStawka = AddEdit(S("Stawka amortyzacyjna :"), QStringLiteral("STAWKA"), QStringLiteral("edtStawka"));
    edtUwagi = AddEdit(S("Uwagi :"), QStringLiteral("UWAGI"), QStringLiteral("edtUwagi"));
    tblEdit.afterOpen = [](db::Dataset& ds) {
        for (const char* f : kAmounts) {
            db::Field& amount = ds.fieldByName(QLatin1String(f));
            amount.setDisplayFormat(QStringLiteral("### ### ### ### ##0.00"));
            amount.setEditFormat(QStringLiteral("##############.##"));
        }
    };

    AddUnique(QStringLiteral("NUMER"), S("Wpisany numer jest już zajęty."), edtNumer);
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        // The proposal starts one above the highest number: with 3, 7 and 41 stored it is 42, and
        // the gaps are not refilled. The cast holds because this handler is set on tblEdit alone.
        ProposeUnique(ds, QStringLiteral("NUMER"),
                      GetMaxValue(static_cast<db::Table&>(ds), QStringLiteral("NUMER")) + 1);
    };
    // The initial value is kept to the grosz as it is stored from the edit.
    dseEdit->onDataChange = [this](db::DataSource&, db::Field* field) {
        // A call without a field, for another column or for an empty amount is passed over, so an
        // empty value is not turned into 0.
        if (!field || field->name() != QLatin1String("WARTOSCPOCZATKOWA") || field->isNull()) return;
        const double rounded = double(RoundToDecimals(2, field->asDouble()));
        // Writing only on a difference lets the handler settle if the write raises another change:
        // 100.128 becomes 100.13, and rounding 100.13 again gives nothing to write.
        if (rounded != field->asDouble()) field->setAsDouble(rounded);
    };
    onShow = [this] {
        edtNumer->setFocus();
        leftControl_ = edtNumer;
    };
}

bool TfrmEditSrodkiTrwale::ValidateData()
{
    if (!DM) return false;
    // Must come before the reads below, which take their values from the record and not from the
    // controls.
    StoreTypedValues(*this);
    TSrodekDane d;
    d.Id = tblEdit.fieldByName(QStringLiteral("ID")).asInt();
    const db::Field& numer = tblEdit.fieldByName(QStringLiteral("NUMER"));
    d.Numer = numer.isNull() ? QString() : numer.asString();
    // The lambda ignores the field name it is given, so whatever the check finds leads to the
    // number edit.
    return ApplyKartotekaCheck(*this, CheckSrodekTrwaly(DM->dbFirmRok, d), QStringLiteral("R00025QZ"),
                               [this](const QString&) -> QWidget* { return edtNumer; });
}
