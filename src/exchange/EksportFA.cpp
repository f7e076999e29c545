// The fixed-asset module's routine; see EksportFA.h.
#include "exchange/EksportFA.h"

#include "app/CodePages.h"
#include "app/TextUtils.h"
#include "exchange/EksportWX.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <QList>

namespace {

// Reads the list of notes first, then walks it in ID order and turns the items of a selected note
// into rows of the export's row table, one row per item. Fields for which the module has no data
// are filled with blanks of fixed width. Nothing is saved inside the loop: ZapiszWierszeWzor takes
// the collected rows after the last note, and the update that flags a note as booked waits in
// PoZapisie under the note's number. Selection, parameters, progress and report are all reached
// through the TEksport passed in.
struct Nota
{
    int Id = 0;
    QString Numer;
    QDate Data;
};

struct Pozycja
{
    QString Wn, Ma, Operacja, Info1;
    double Kwota = 0;
    int IdWyd = 0;
};

} // namespace

bool ExportFA(TEksport& E)
{
    if (!E.DaneModulu) return false;
    db::Database& fa = *E.DaneModulu;
    const int litery = E.Param.GetKonwersjaLiter();

    QList<Nota> noty;
    {
        db::Statement st(fa.connection(), QStringLiteral("select ID, NUMERDOK, DATAWYST from F00008FA order by ID"));
        while (st.step())
            noty.append({int(st.int64(0)), st.text(1), db::dateTimeFromStorage(st.text(2)).date()});
    }
    E.Progress = {QStringLiteral("Eksport dokumentów. Proszę czekać..."), 0, int(noty.size()), true};
    E.ShowProgress(E.Progress);
    // Stays false both when the table is absent and when the check itself throws, so the two cases
    // end in the same report and a false result.
    bool pozycjeDostepne = false;
    try {
        pozycjeDostepne = db::tableExists(fa, QStringLiteral("F00009FA"));
    } catch (const std::exception&) {
    }
    if (!pozycjeDostepne) {
        BladEksportu(E, QStringLiteral("Nie udało się otworzyć bazy danych pozycji PK."));
        E.Raport.AddLine(kEksportPrzerwany, 6);
        return false;
    }

    // The asset's name of an item's event; 70 blanks when it cannot be read.
    auto nazwaSrodka = [&](int idWyd) {
        // An exception here costs the row its name but not the run, because the lookup falls
        // through to the blanks.
        try {
            db::Statement st(fa.connection(), QStringLiteral("select s.OKRESLENIE from F00007FA w join F00004FA s on "
                                                             "s.ID = w.ID_SRODKA where w.ID = ?"));
            st.bind(1, idWyd);
            if (st.step()) return ConvertPolishLetters(litery, st.text(0));
        } catch (const std::exception&) {
        }
        return QString(70, u' ');
    };

    // The selection holds note ids as decimal text: the note with ID 17 is marked when the set
    // contains "17".
    const QSet<QString> zaznaczone = E.Wybor.Klucze.value(kSiatkaFAPk);
    const bool usunZera = E.Param.GetUsunZera();
    const bool dataWprow = E.Param.GetUseDataWprow();
    int wybrane = 0, pozycjeWszystkie = 0, wyeksportowane = 0, utworzone = 0;
    TWzorTable& wzor = E.GetWzorData();
    for (const Nota& n : noty) {
        ++E.Progress.Position;
        E.ShowProgress(E.Progress);
        if (!zaznaczone.contains(QString::number(n.Id))) continue;
        ++wybrane;
        QList<Pozycja> pozycje;
        {
            db::Statement st(fa.connection(), QStringLiteral("select KONTOWN, KONTOMA, OPERACJA, INFO1, KWOTA, IDWYD from "
                                                             "F00009FA where IDPK = ? order by ID"));
            st.bind(1, n.Id);
            while (st.step())
                pozycje.append({st.text(0), st.text(1), st.text(2), st.text(3), st.real(4), int(st.int64(5))});
        }
        pozycjeWszystkie += int(pozycje.size());
        const QString numer = usunZera ? StripNumberZeros(n.Numer) : n.Numer;
        for (const Pozycja& p : pozycje) {
            TWzorRow& r = wzor.Append();
            r.KOD_DEKRET = QStringLiteral("EFA");
            r.NR_DOWODU = numer;
            r.NR_DOKUM = QString(8, u' ');
            r.DZIENNIK = QString(3, u' ');
            r.NR_PIERW = QString(16, u' ');
            r.KONTO_WN = p.Wn;
            r.KONTO_MA = p.Ma;
            // The booking date is either the one date given for the whole run or the note's own
            // date; the document dates on the next line stay the note's in both cases.
            r.DATA_WPROW = dataWprow ? E.Param.GetDataWprow() : n.Data;
            r.DATA_TRANS = r.DATA_DOW = r.DATA_PLATN = n.Data;
            r.OPIS_TRANS = ConvertPolishLetters(litery, p.Operacja);
            r.KWOTA = p.Kwota;
            r.ROZL_WN = r.ROZL_MA = true;
            // An INFO1 made of the single character with code 1 asks for the asset's name through
            // IDWYD; any other content leaves the full name empty.
            r.NAZWA_FULL = p.Info1 == QString(QChar(1)) ? nazwaSrodka(p.IdWyd) : QString();
            r.NAZWA_SKR = QString(35, u' ');
            r.KOD_MIASTO = QString(25, u' ');
            r.ULICA_DOM = QString(35, u' ');
            r.REGON = r.BANK = r.NR_RACH = r.TEL_FAX = r.REPREZENT = QString(40, u' ');
            r.NR_NIP = QString(20, u' ');
            r.UWAGI = QString(50, u' ');
            r.KWOTA_WAL = 0.0;
            r.KOD_WAL = QStringLiteral("PZL");
            ++utworzone;
        }
        // A selected note without items is counted here too. Three selected notes with 2, 2 and 0
        // items give 3 exported notes and 4 created rows.
        ++wyeksportowane;
        // A note without items makes no document, so nothing marks it booked.
        if (!pozycje.isEmpty() && E.Param.GetOznaczZaksiegowane()) {
            // The action runs after this loop has moved on, so it takes a copy of the id. It holds
            // the module database by reference, which therefore has to stay open until the rows
            // are saved. The key is trimmed because the engine keeps a document's number trimmed.
            const int id = n.Id;
            E.PoZapisie(numer.trimmed(), [&fa, id] {
                db::Statement st(fa.connection(), QStringLiteral("update F00008FA set ZAKSIEGOWANE = 'T' where ID = ?"));
                st.bind(1, id);
                st.exec();
            });
        }
    }
    E.Progress.Position = E.Progress.Maximum;
    E.ShowProgress(E.Progress);
    if (!ZapiszWierszeWzor(E)) return false;

    E.Raport.AddLine(QStringLiteral("Podsumowanie:"), 1, 1);
    E.Raport.AddLine(
        QStringLiteral("Liczba dokumentów PK wybranych do eksportu: %1 (dekretów: %2)").arg(wybrane).arg(pozycjeWszystkie), 2);
    E.Raport.AddLine(QStringLiteral("Z tego:"), 2);
    E.Raport.AddLine(QStringLiteral("- wyeksportowano: %1 (dekretów: %2)").arg(wyeksportowane).arg(utworzone), 2);
    PodsumowaniePlikuWzor(E, utworzone);
    return true;
}
