// The currency dictionary editors; see edWaluty.h.
#include "accounts/windows/edWaluty.h"

#include "accounts/Waluty.h"
#include "accounts/windows/brWaluty.h"
#include "app/DMGServer.h"
#include "app/windows/ButtonGlyphs.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Edits three dictionaries of the global database: currencies, kinds of rate, and the rates
// themselves. The constructors bind the fields and set what a new row starts with; each
// ValidateData then refuses missing values and clashes with other rows. For kinds and rates the
// clash rule sits in Recheck, which answers with a message or an empty string, so ValidateData and
// a later repeat apply the same test. The clash queries receive the ID of the edited row along
// with its values.
const QString kGlobalDb = QStringLiteral("dbGlobal");
const QString kGlobalSession = QStringLiteral("ssnGlobal");

// Hands out a pointer into DMG, which stays the owner. It is null without DMG, and the clash
// checks below are then skipped.
db::Database* global()
{
    return DMG ? &DMG->dbGlobal : nullptr;
}

int idOf(db::Table& t)
{
    return t.fieldByName(QStringLiteral("ID")).asInt();
}

QString text(db::Table& t, const char* field)
{
    return t.fieldByName(QLatin1String(field)).asString();
}

const QString kKodPowtorzony = QStringLiteral("Pole \"KOD\" nie może się powtarzać!");
const QString kDomyslnyUstalony = QStringLiteral("Kurs domyślny został już ustalony.");
const QString kKursPowtorzony =
    QStringLiteral("Waluta o tym KODZIE dla tego KURSU jest już wprowadzona w tym dniu.");

} // namespace

// ---- currencies -------------------------------------------------------------------------

TfrmEditWaluty::TfrmEditWaluty(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Definicja waluty"), QStringLiteral("D00010QZ"), kGlobalDb,
                        kGlobalSession, parent)
{
    setObjectName(QStringLiteral("frmEditWaluty"));
    // No CounterKey is set in these editors: the global dictionaries number new rows from the
    // highest ID, not from a year's counter.
    GlobalKey = true;
    edtKod = AddEdit(QStringLiteral("Kod :"), QStringLiteral("KOD"), QStringLiteral("edtKod"));
    edtKraj = AddEdit(QStringLiteral("Kraj :"), QStringLiteral("KRAJ"), QStringLiteral("edtKraj"));
    edtNazwa = AddEdit(QStringLiteral("Nazwa :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
    AddUnique(QStringLiteral("KOD"), kKodPowtorzony, edtKod, true);
}

bool TfrmEditWaluty::ValidateData()
{
    // Trimmed first, so a code made of spaces counts as missing.
    if (text(tblEdit, "KOD").trimmed().isEmpty())
        return Refuse(QStringLiteral("Pole \"Kod\" musi być wypełnione!"), edtKod);
    // Another currency's code is refused to an edited currency too: two rows with
    // one code would make every account in that currency ambiguous.
    db::Database* g = global();
    if (g && WalutaKodZajety(*g, text(tblEdit, "KOD"), idOf(tblEdit))) return Refuse(kKodPowtorzony, edtKod);
    return true;
}

// ---- rate kinds -------------------------------------------------------------------------

TfrmEditRodzajeKursow::TfrmEditRodzajeKursow(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Rodzaj kursu"), QStringLiteral("D00007QZ"), kGlobalDb, kGlobalSession,
                        parent)
{
    setObjectName(QStringLiteral("frmEditRodzajeKursow"));
    GlobalKey = true;
    edtNazwa = AddEdit(QStringLiteral("Nazwa :"), QStringLiteral("NAZWA"), QStringLiteral("edtNazwa"));
    chkDomyslny = new widgets::DBCheck(this);
    chkDomyslny->setObjectName(QStringLiteral("chkDomyslny"));
    chkDomyslny->setText(QStringLiteral("Domyślny"));
    // AKT holds the letters "T" and "N", not a boolean. The new-row hook and Recheck use the same
    // two letters, so the three places must change together.
    chkDomyslny->setValueChecked(QStringLiteral("T"));
    chkDomyslny->setValueUnchecked(QStringLiteral("N"));
    chkDomyslny->setDataSource(dseEdit);
    chkDomyslny->setDataField(QStringLiteral("AKT"));
    pnlPola->addRow(QString(), chkDomyslny);
    // Starting from "N" gives the check box a definite state and keeps an untouched new kind out
    // of the single-default rule.
    tblEdit.onNewRecord = [](db::Dataset& ds) {
        ds.fieldByName(QStringLiteral("AKT")).setAsString(QStringLiteral("N"));
    };
}

bool TfrmEditRodzajeKursow::ValidateData()
{
    if (text(tblEdit, "NAZWA").trimmed().isEmpty())
        return Refuse(QStringLiteral("Nazwa musi zostać podana!"), edtNazwa);
    // On a clash the mark is taken back before the refusal, so the user can confirm again and save
    // the kind as an ordinary one.
    if (!Recheck().isEmpty()) {
        tblEdit.fieldByName(QStringLiteral("AKT")).setAsString(QStringLiteral("N"));
        return Refuse(kDomyslnyUstalony, chkDomyslny);
    }
    return true;
}

// Only a kind marked "T" can clash. The query returns the ID of another default kind, or 0 for
// none: if kind 3 is being marked while kind 1 is the default, it returns 1 and the message comes
// back; with AKT "N" the query is not made.
QString TfrmEditRodzajeKursow::Recheck()
{
    db::Database* g = global();
    if (!g || text(tblEdit, "AKT") != QLatin1String("T")) return {};
    return InnyDomyslnyRodzajKursu(*g, idOf(tblEdit)) != 0 ? kDomyslnyUstalony : QString();
}

// ---- rates ----------------------------------------------------------------------------------

TfrmEditTabelaKursow::TfrmEditTabelaKursow(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Kurs waluty"), QStringLiteral("D00006QZ"), kGlobalDb, kGlobalSession,
                        parent)
{
    setObjectName(QStringLiteral("frmEditTabelaKursow"));
    GlobalKey = true;
    // Built by hand instead of with AddEdit, because the edit shares its form row with the chooser
    // button.
    edtKodWaluty = new widgets::DBEdit(this);
    edtKodWaluty->setObjectName(QStringLiteral("edtKodWaluty"));
    edtKodWaluty->setDataSource(dseEdit);
    edtKodWaluty->setDataField(QStringLiteral("KODWALUTY"));
    sbnWaluta = new QToolButton(this);
    sbnWaluta->setObjectName(QStringLiteral("sbnWaluta"));
    SetSmallButtonGlyphs({sbnWaluta}, {bgChoose});
    auto* kod = new QHBoxLayout;
    kod->addWidget(edtKodWaluty, 1);
    kod->addWidget(sbnWaluta);
    pnlPola->addRow(QStringLiteral("Kod waluty :"), kod);
    edtKurs = AddEdit(QStringLiteral("Kurs :"), QStringLiteral("KURS"), QStringLiteral("edtKurs"));
    connect(sbnWaluta, &QToolButton::clicked, this, [this] {
        if (!DMG || ChooseWaluta() != mrOk) return;
        // The chooser leaves its result as the current row of this table, so the code is read from
        // there right after mrOk.
        const QString chosen = DMG->tblGlobalDLGWaluty.fieldByName(QStringLiteral("KOD")).asString();
        // A row being inserted or edited already accepts values; one that is only being browsed
        // has to be switched to editing first.
        if (tblEdit.state() == db::Dataset::State::Browse) tblEdit.edit();
        tblEdit.fieldByName(QStringLiteral("KODWALUTY")).setAsString(chosen);
    });
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        // Dzien and Rodzaj are read when the row is created, so the caller has to set them before
        // that. The date is stored as midnight of the day; a Dzien left unset is invalid and DATA
        // is not filled.
        if (Dzien.isValid()) ds.fieldByName(QStringLiteral("DATA")).setValue(QDateTime(Dzien, QTime(0, 0)));
        ds.fieldByName(QStringLiteral("IDRODZAJ")).setAsInt(Rodzaj);
    };
}

bool TfrmEditTabelaKursow::ValidateData()
{
    if (text(tblEdit, "KODWALUTY").trimmed().isEmpty())
        return Refuse(QStringLiteral("Kod waluty musi być podany!"), edtKodWaluty);
    // The clash is tested before the missing rate, so a currency already entered for the day is
    // reported even while the rate is still empty.
    if (!Recheck().isEmpty()) return Refuse(kKursPowtorzony, edtKodWaluty);
    if (tblEdit.fieldByName(QStringLiteral("KURS")).isNull())
        return Refuse(QStringLiteral("Wartość kursu musi zostać podana!"), edtKurs);
    return true;
}

QString TfrmEditTabelaKursow::Recheck()
{
    db::Database* g = global();
    if (!g) return {};
    // The time part is dropped, so the day counts and not the moment. Day, currency code and kind
    // go into the query together: the same currency may have a rate of kind 1 and one of kind 2 on
    // one day.
    const QDate day = tblEdit.fieldByName(QStringLiteral("DATA")).asDateTime().date();
    return KursZajety(*g, day, text(tblEdit, "KODWALUTY"),
                      tblEdit.fieldByName(QStringLiteral("IDRODZAJ")).asInt(), idOf(tblEdit))
               ? kKursPowtorzony
               : QString();
}
