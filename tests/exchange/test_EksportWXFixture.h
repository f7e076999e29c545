// The module routines' runs on a fixture year (2024) and fixture sibling-module
// folders under the suite's root: the books' accounts and journals the routines
// post to, the module's location brought to its catalogue, posting schemes in the
// administration database, and an engine that keeps the WZOR rows its routine
// made before they are entered.
#pragma once

#include "DokumentFixture.h"
#include "app/DataPaths.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "exchange/Eksport.h"
#include "exchange/EksportBase.h"
#include "exchange/SchematyKs.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "support/books/Books.h"

#include <QDir>
#include <memory>

namespace zotest {

// An engine of class Base that keeps the rows of its run; Enter false stops
// before the books.
template <class Base>
class Przechwyt : public Base
{
public:
    explicit Przechwyt(const QString& User = QStringLiteral("JAN")) : Base(User)
    {
        this->Param.Ustawienia.RaportSave = false;
        this->Param.Ustawienia.RaportShow = false;
    }
    QVector<TWzorRow> Wiersze;
    bool Enter = true;
    // Without entering, nothing of the books is locked either.
    void BeforeExport(QString& Error) override
    {
        if (Enter) Base::BeforeExport(Error);
    }
    void AfterExport(QString& Summary) override
    {
        if (Enter) Base::AfterExport(Summary);
    }
    void ImportToQZ(QString& Errors) override
    {
        Wiersze = this->GetWzorData().Rows;
        if (Enter) Base::ImportToQZ(Errors);
    }
};

class EksportModulTest : public DokumentTest
{
protected:
    void SetUp() override
    {
        DokumentTest::SetUp();
        ASSERT_TRUE(UMConnect && UMConnect->Database());
        WpiszTypyKwot(admin());
    }
    void TearDown() override
    {
        moduly.clear();
        DokumentTest::TearDown();
    }

    db::Database& admin() { return *UMConnect->Database(); }

    // The module's location of firm 1, brought to its catalogue (Folder: another
    // folder of the module, e.g. its common folder).
    db::Database& modul(int Modul, const db::Schema& Schema, const QString& Folder = QString())
    {
        const QString folder = Folder.isEmpty() ? FolderModulu(DataDir, ZoFirm->Numer, Modul) : Folder;
        QDir().mkpath(folder);
        auto d = std::make_unique<db::Database>(QStringLiteral("dbTestModul%1").arg(moduly.size()),
                                                QStringLiteral("ssnTestModul"));
        d->setFolder(folder);
        d->setSchema(&Schema);
        d->open(true);
        db::bringToVersion(*d, Schema);
        moduly.push_back(std::move(d));
        return *moduly.back();
    }

    // The amount kind of a module with that symbol (and payroll column).
    static int typKwoty(int Modul, const QString& Symbol, int Wydarzenie = 0, const QString& Pole = QString())
    {
        for (const TTypKwoty& t : KatalogTypowKwot())
            if (t.ModulId == Modul && t.Symbol == Symbol && t.WydarzenieId == Wydarzenie &&
                (Pole.isEmpty() || t.NazwaPola.compare(Pole, Qt::CaseInsensitive) == 0))
                return t.Id;
        ADD_FAILURE() << "no amount kind " << Symbol.toStdString() << " " << Pole.toStdString();
        return 0;
    }

    // A scheme of the module for firm 1 with the templates; its id.
    int schemat(int Modul, QList<TWzorzecKs> Wzorce)
    {
        TSchematKs s;
        s.ModulId = Modul;
        s.FirmaId = ZoFirm->Numer;
        s.Nazwa = QStringLiteral("Schemat %1").arg(++schematy);
        const int id = ZapiszSchemat(admin(), s);
        for (TWzorzecKs& w : Wzorce) {
            w.SchematId = id;
            ZapiszWzorzec(admin(), Modul, w);
        }
        return id;
    }

    static TWzorzecKs wzorzec(const QString& Wn, const QString& Ma, int TypKwoty, const QString& Opis,
                              int Wydarzenie = 0, int Suma = -1, int TypRozrach = 0)
    {
        TWzorzecKs w;
        w.KontoWn = Wn;
        w.KontoMa = Ma;
        w.TypKwotyId = TypKwoty;
        w.OpisOperacji = Opis;
        w.Wydarzenie = Wydarzenie;
        w.Suma = Suma;
        w.TypRozrach = TypRozrach;
        return w;
    }

    // One run of module Modul with the keys marked in the grids.
    static bool uruchom(TEksport& E, int Modul, int Schemat, const QHash<QString, QList<int>>& Zaznaczone)
    {
        E.Wybierz = [Zaznaczone](TEksport& e) {
            for (auto it = Zaznaczone.cbegin(); it != Zaznaczone.cend(); ++it)
                for (int k : it.value())
                    e.Wybor.Zaznacz(it.key(), QString::number(k));
            return true;
        };
        QStringList bledy;
        E.PokazBlad = [&bledy](const QString& Numer, const QString& Tekst) { bledy << Numer + u' ' + Tekst; };
        const bool ok = E.Execute(Modul, ZoFirm->Numer, Schemat);
        E.PokazBlad = nullptr;
        if (!ok) ADD_FAILURE() << (bledy + E.Raport.PlainLines()).join(u'\n').toStdString();
        return ok;
    }

    // The report's lines of a style.
    static QStringList linie(const TEksport& E, int Styl)
    {
        QStringList out;
        for (const TRaportLinia& l : E.Raport.Lines())
            if (l.Style == Styl) out << l.Text;
        return out;
    }

    // "NUMERDOW|KODDEKR|Wn|Ma|KWOTA" of every posting of the year, by document and posting.
    QStringList dekrety()
    {
        db::Statement st(rok().connection(),
                         QStringLiteral("select d.NUMERDOW, d.KODDEKR, coalesce(z.KONTOWN, ''), coalesce(z.KONTOMA, ''), "
                                        "z.KWOTA from R00032QZ z join R00006QZ d on d.ID = z.IDDOK order by d.ID, z.ID"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(st.text(0), st.text(1), st.text(2), st.text(3))
                       .arg(st.real(4), 0, 'f', 2);
        return out;
    }

    std::vector<std::unique_ptr<db::Database>> moduly;
    int schematy = 0;
};

} // namespace zotest
