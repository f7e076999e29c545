// Documents with postings, settlement items, allocations and VAT entries, stored
// in the year's tables or built in the document editor's working set, and the
// checks the settlement tests share: an item's amounts and the rule that every
// item's open amount is its amount less its allocations.
#pragma once

#include "DocumentsFixture.h"
#include "app/GlobalRoutines.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "support/gui/DialogHandler.h"

#include <map>
#include <optional>

namespace zotest {

// Builds the data the settlement tests run on, in two forms: rows inserted straight into the
// year's tables, and records appended to the document editor's datasets in DMDok. Table rows reach
// the editor's datasets through openDokument() or copyItemIn(), while newDokument() starts an
// empty document that post() and allocate() then fill. Ids in both forms come from the year's
// stored counters, so stored and edited records do not collide. The table helpers store the
// amounts they are given, whereas allocate() also lowers the open amounts of the items it joins.
// Snapshots of items as plain structs let a test compare values without moving through the dataset
// itself, and the two open-amount checks close the loop for either form.
struct RozrachItem
{
    QString strona;
    QString konto;
    double kwota = 0;
    double kwotaRozl = 0;
    double kwotaWal = 0;
    double kwotaWalRozl = 0;
    QDate platnosc;
    QString numerDow;
    QString opis;
};

class WorkingSetTest : public DocumentsTest
{
protected:
    // Accounts 201 to 203 have kind R, which makes post() attach a posting to a settlement item;
    // 203 is kept in EUR. The others are not settlement accounts, and 221 carries the VAT flag. A
    // derived fixture has to call this first, since its own accounts and its new document build on
    // the opened year.
    void SetUp() override
    {
        DocumentsTest::SetUp();
        addKonto(QStringLiteral("201"), QStringLiteral("R"));
        addKonto(QStringLiteral("202"), QStringLiteral("R"));
        addKonto(QStringLiteral("203"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("EUR"));
        addKonto(QStringLiteral("131"));
        addKonto(QStringLiteral("221"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("T"));
        addKonto(QStringLiteral("700"));
        addSymbol(QStringLiteral("FV"));
        addSymbol(QStringLiteral("RK"));
    }
    void TearDown() override
    {
        // A write failure armed by a test is switched off first, so that it can't strike during
        // the clean-up below or in the next test. The working set is emptied while the year is
        // still open, before the base class takes that down.
        db::testing::failNthWrite(0);
        ClearDokumentWorkingSet();
        DocumentsTest::TearDown();
    }

    TDM& dm() { return *DM; }
    // The kind selects the counter: 3 for documents, 4 postings, 5 settlement items, 6 VAT
    // entries, 8 allocations and 9 VAT rate rows. Taking a number advances the stored counter, so
    // a call made just to look at the next id uses that id up.
    int nextId(int kind) { return int(NextStoredNumber(rok(), kind)); }
    // Takes n ids of a counter at once (for large documents); the first of them.
    int reserveIds(int kind, int n)
    {
        // The counter holds the last number taken, hence the + 1. With 40 stored and n = 3 the
        // caller gets 41, the counter moves to 43, and 41 to 43 are the caller's to use. The read
        // has to come before the update, or the block would start after its own end.
        const int first =
            int(count(rok(), QStringLiteral("select NUMER from R00016QZ where ID = ?"), {kind})) + 1;
        exec(rok(), QStringLiteral("update R00016QZ set NUMER = NUMER + ? where ID = ?"), {n, kind});
        return first;
    }

    // ---- rows in the tables -----------------------------------------------------------
    int addDokument(const QString& symbol = QStringLiteral("FV"), const QString& zaks = QStringLiteral("N"),
                    const QDate& dataDowodu = QDate(2024, 3, 10))
    {
        // The id also serves as the document's number, so document 7 of symbol FV is stored as
        // "FV/7" with the outside number "DOW/7". Posting and operation dates are fixed at 15
        // March 2024; a test can vary just the date of the source document.
        const int id = nextId(3);
        exec(rok(),
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, DATAKS, DATAOPERACJI, "
                 "DATADOWODU, ZAKS, SAMVAT, KODOPER) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'JAN')"),
             {id, symbol, id, QStringLiteral("%1/%2").arg(symbol).arg(id), QStringLiteral("DOW/%1").arg(id),
              db::dateToStorage(QDate(2024, 3, 15)), db::dateToStorage(QDate(2024, 3, 15)),
              db::dateToStorage(dataDowodu), zaks});
        return id;
    }
    // An empty account is stored as null, which gives a one-sided posting, and idRozr = 0 as null,
    // meaning no settlement item. No item is created or changed here, unlike in post(), so a test
    // that wants one adds it with addRozrach() and passes its id. An id given explicitly bypasses
    // the counter and must not clash with one that nextId(4) hands out later.
    int addZapis(int idDok, const QString& wn, const QString& ma, double kwota, double kwotaWal = 0,
                 int idRozr = 0, int id = 0)
    {
        if (id == 0) id = nextId(4);
        exec(rok(),
             QStringLiteral(
                 "insert into R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS, "
                 "IDROZR, TYPROZR) values (?, ?, nullif(?, ''), nullif(?, ''), ?, ?, 'PLN', ?, "
                 "nullif(?, 0), 0)"),
             {id, idDok, wn, ma, kwota, kwotaWal, QStringLiteral("Dekret %1").arg(id), idRozr});
        return id;
    }
    // kwotaRozl and kwotaWalRozl are the open amounts and are stored as given, not worked out from
    // allocations. An item of 100 with 40 allocated therefore needs kwotaRozl = 60, or
    // expectOpenAmountsInTables() fails.
    int addRozrach(const QString& strona, const QString& konto, double kwota, double kwotaRozl,
                   double kwotaWal = 0, double kwotaWalRozl = 0, int id = 0)
    {
        if (id == 0) id = nextId(5);
        exec(rok(),
             QStringLiteral(
                 "insert into R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                 "KWOTAWAL, KWOTAWALROZL, DATAKS, DATADOW, KONTO, OPIS) "
                 "values (?, 'N', ?, ?, 'DOW', ?, ?, ?, ?, ?, ?, ?, 'pozycja')"),
             {id, strona, db::dateToStorage(QDate(2024, 4, 10)), kwota, kwotaRozl, kwotaWal, kwotaWalRozl,
              db::dateToStorage(QDate(2024, 3, 15)), db::dateToStorage(QDate(2024, 3, 10)), konto});
        return id;
    }
    // Writes the allocation alone and leaves both items' open amounts untouched, so the caller
    // must already have stored them reduced. An idDek of 0 becomes null: the allocation then
    // belongs to no posting.
    int addRozrPoz(int idWn, int idMa, double kwota, double kwotaWal = 0, int idDek = 0,
                   const QString& typ = QStringLiteral("N"))
    {
        const int id = nextId(8);
        exec(rok(),
             QStringLiteral("insert into R00021QZ (ID, IDWN, IDMA, KWOTA, KWOTAWAL, IDDEK, TYP, NOTA) "
                            "values (?, ?, ?, ?, ?, nullif(?, 0), ?, 'N')"),
             {id, idWn, idMa, kwota, kwotaWal, idDek, typ});
        return id;
    }
    // A sales entry of kind 1 without rate rows; its amounts come from addVatPoz(), which takes
    // the id returned here.
    int addVat(int idDok)
    {
        const int id = nextId(6);
        exec(rok(),
             QStringLiteral("insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR) "
                            "values (?, 'S', ?, ?, 1, 'N')"),
             {id, idDok, db::dateToStorage(QDate(2024, 3, 15))});
        return id;
    }
    int addVatPoz(int idVat, double netto, double vat)
    {
        const int id = nextId(9);
        exec(rok(),
             QStringLiteral("insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT, TAX_FREE) "
                            "values (?, ?, ?, 1, ?, 0)"),
             {id, idVat, netto, vat});
        return id;
    }
    // The table name and condition are pasted into the SQL text, so values belong in params, in
    // the order of the question marks. The default condition counts the whole table.
    qint64 rows(const QString& table, const QString& where = QStringLiteral("1 = 1"),
                const QVariantList& params = {})
    {
        return count(rok(),
                     QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where,
                     params);
    }
    // A sum over no rows is null and reads as 0, so an expected 0 does not tell an empty result
    // from amounts that cancel out.
    double amount(const QString& sql, const QVariantList& params)
    {
        return value(rok(), sql, params).toDouble();
    }

    // ---- the working set ----------------------------------------------------------------
    void openDokument(int id)
    {
        // The assertion leaves this helper when the header can't be loaded, so LoadDokument() does
        // not run on a missing document. The calling test still carries on after the failure is
        // recorded.
        ASSERT_TRUE(LoadDokumentHeader(id, false));
        LoadDokument(id, false, false);
    }
    // A new document in the working set, as the editor starts one.
    int newDokument(const QString& symbol = QStringLiteral("FV"),
                    const QDate& dataDowodu = QDate(2024, 3, 10))
    {
        // With the id -1 there is no stored header to find, so false is the expected answer here.
        // The load still runs, to prepare the datasets before the new record is appended.
        EXPECT_FALSE(LoadDokumentHeader(-1, true));
        LoadDokument(-1, true, false);
        db::Dataset& dok = DMDok->awcDok;
        const int id = nextId(3);
        dok.append();
        dok.fieldByName(QStringLiteral("ID")).setAsInt(id);
        dok.fieldByName(QStringLiteral("SYMBOL")).setAsString(symbol);
        dok.fieldByName(QStringLiteral("NUMERLICZBA")).setAsInt(id);
        dok.fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("%1/%2").arg(symbol).arg(id));
        dok.fieldByName(QStringLiteral("NUMERDOW")).setAsString(QStringLiteral("FA/%1").arg(id));
        dok.fieldByName(QStringLiteral("DATAKS")).setAsDate(QDate(2024, 3, 15));
        dok.fieldByName(QStringLiteral("DATAOPERACJI")).setAsDate(QDate(2024, 3, 15));
        dok.fieldByName(QStringLiteral("DATADOWODU")).setAsDate(dataDowodu);
        dok.fieldByName(QStringLiteral("ZAKS")).setAsString(QStringLiteral("N"));
        dok.fieldByName(QStringLiteral("SAMVAT")).setAsString(QStringLiteral("N"));
        // Posting the record completes the header that dokId() reads; post() and the VAT helpers
        // take their IDDOK from there, so they need this document to be current.
        dok.post();
        return id;
    }
    int dokId() { return DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt(); }
    // Reads the account's kind from the year's table. An empty or unknown account finds no row and
    // gives an empty string, which post() treats as not being a settlement account.
    QString rodzaj(const QString& konto)
    {
        return value(rok(), QStringLiteral("select RODZAJ from R00013QZ where NUMER = ?"), {konto})
            .toString();
    }
    // A posting entered in the working set, attached to its item as the posting
    // editor does when one of its accounts is a settlement account.
    int post(const QString& wn, const QString& ma, double kwota, double kwotaWal = 0,
             const QDate& platnosc = {}, const QString& opis = QStringLiteral("Faktura"), bool merge = true)
    {
        db::Dataset& z = DMDok->awcZapis;
        const int id = nextId(4);
        z.append();
        z.fieldByName(QStringLiteral("ID")).setAsInt(id);
        z.fieldByName(QStringLiteral("IDDOK")).setAsInt(dokId());
        z.fieldByName(QStringLiteral("KONTOWN")).setAsString(wn);
        z.fieldByName(QStringLiteral("KONTOMA")).setAsString(ma);
        z.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
        z.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(kwotaWal);
        z.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
        z.fieldByName(QStringLiteral("OPIS")).setAsString(opis);
        z.fieldByName(QStringLiteral("TYPROZR")).setAsInt(0);
        // The record is posted before the item update, which receives this dataset as its source
        // and needs the finished posting as the current record.
        z.post();
        // The credit account is tried first, so a posting between two settlement accounts is
        // attached on the credit side alone. For post("201", "731", 1000) the credit account is
        // not of kind R, so the debit account 201 is used, with side "W".
        if (rodzaj(ma) == QLatin1String("R"))
            UpdateRozrachFromDekret(dokId(), z, DMDok->mdRozrach, &DMDok->awcRozrPoz, DMDok->awcDok, ma,
                                    QStringLiteral("M"), merge, platnosc);
        else if (rodzaj(wn) == QLatin1String("R"))
            UpdateRozrachFromDekret(dokId(), z, DMDok->mdRozrach, &DMDok->awcRozrPoz, DMDok->awcDok, wn,
                                    QStringLiteral("W"), merge, platnosc);
        return id;
    }
    // An allocation between two items of the working set, as the item editor makes it.
    int allocate(int idWn, int idMa, double kwota, double kwotaWal = 0, int idDek = 0,
                 const QString& typ = QStringLiteral("N"))
    {
        db::Dataset& p = DMDok->awcRozrPoz;
        const int id = nextId(8);
        p.append();
        p.fieldByName(QStringLiteral("ID")).setAsInt(id);
        p.fieldByName(QStringLiteral("IDWN")).setAsInt(idWn);
        p.fieldByName(QStringLiteral("IDMA")).setAsInt(idMa);
        p.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
        p.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(kwotaWal);
        if (idDek) p.fieldByName(QStringLiteral("IDDEK")).setAsInt(idDek);
        p.fieldByName(QStringLiteral("TYP")).setAsString(typ);
        p.fieldByName(QStringLiteral("NOTA")).setAsString(QStringLiteral("N"));
        p.post();
        db::Dataset& r = DMDok->mdRozrach;
        const bool filtered = r.isFiltered();
        // Items hidden by the editor's filter must be found too, so the filter is lifted for the
        // search and put back as it was afterwards.
        r.setFiltered(false);
        for (int item : {idWn, idMa}) {
            // An allocation may name an item of another document that was not taken in with
            // copyItemIn(). Such an item is skipped, and the other one is still reduced.
            if (!r.locate(QStringLiteral("ID"), item)) continue;
            // Both open amounts fall by the allocated sum: an item with 100 open and an allocation
            // of 40 is left with 60. The amount is not checked against what is open, so a larger
            // allocation drives the item below zero.
            r.edit();
            r.fieldByName(QStringLiteral("KWOTAROZL"))
                .setAsDouble(r.fieldByName(QStringLiteral("KWOTAROZL")).asDouble() - kwota);
            r.fieldByName(QStringLiteral("KWOTAWALROZL"))
                .setAsDouble(r.fieldByName(QStringLiteral("KWOTAWALROZL")).asDouble() - kwotaWal);
            r.post();
        }
        r.setFiltered(filtered);
        return id;
    }
    // An item of another document taken into the working set, as the item editor
    // does with the partner it settles against.
    void copyItemIn(int id)
    {
        // The row is read from the year's table, so it carries the stored open amounts and not
        // changes that exist just in the editor. The query finds its connection by the names of
        // the database and session, and both have to match those of the open year.
        db::Query q;
        q.setDatabaseName(rok().name());
        q.setSessionName(rok().sessionName());
        q.setSql(QStringLiteral("select * from R00020QZ where ID = :ID"));
        q.paramByName(QStringLiteral("ID")).setValue(id);
        q.open();
        DMDok->mdRozrach.loadFrom(q);
    }
    // Gives 0 both when the posting is not in the working set and when it has no item; hasZapis()
    // tells the two apart.
    int idRozrOf(int zapis)
    {
        return DMDok->awcZapis.lookup(QStringLiteral("ID"), zapis, QStringLiteral("IDROZR")).toInt();
    }
    bool hasZapis(int zapis)
    {
        return !DMDok->awcZapis.lookup(QStringLiteral("ID"), zapis, QStringLiteral("ID")).isNull();
    }
    bool hasAllocation(int id)
    {
        return !DMDok->awcRozrPoz.lookup(QStringLiteral("ID"), id, QStringLiteral("ID")).isNull();
    }

    // Every item of the working set, whatever the editor shows.
    std::map<int, RozrachItem> items()
    {
        std::map<int, RozrachItem> out;
        db::Dataset& r = DMDok->mdRozrach;
        // The guard outlives the change of filter in both directions, so attached views don't
        // follow the walk. The filter is put back, but this function does not restore the current
        // record: a test that goes on reading mdRozrach should locate its item again.
        const bool filtered = r.isFiltered();
        db::ControlsDisabled quiet(r);
        r.setFiltered(false);
        for (r.first(); !r.eof(); r.next()) {
            RozrachItem i;
            i.strona = r.fieldByName(QStringLiteral("STRONA")).asString();
            i.konto = r.fieldByName(QStringLiteral("KONTO")).asString();
            i.kwota = r.fieldByName(QStringLiteral("KWOTA")).asDouble();
            i.kwotaRozl = r.fieldByName(QStringLiteral("KWOTAROZL")).asDouble();
            i.kwotaWal = r.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
            i.kwotaWalRozl = r.fieldByName(QStringLiteral("KWOTAWALROZL")).asDouble();
            i.platnosc = r.fieldByName(QStringLiteral("DATAPLATNOSCI")).asDate();
            i.numerDow = r.fieldByName(QStringLiteral("NUMERDOW")).asString();
            i.opis = r.fieldByName(QStringLiteral("OPIS")).asString();
            out[r.fieldByName(QStringLiteral("ID")).asInt()] = i;
        }
        r.setFiltered(filtered);
        return out;
    }
    // Takes a fresh snapshot on each call, so the result does not follow later edits; call it
    // again after a change.
    std::optional<RozrachItem> item(int id)
    {
        const auto all = items();
        const auto it = all.find(id);
        if (it == all.end()) return std::nullopt;
        return it->second;
    }
    // The item, which the working set must hold: a missing one fails the test and
    // reads as a blank item, never as whatever the memory holds.
    RozrachItem existingItem(int id)
    {
        const auto found = item(id);
        // The failure recorded here doesn't stop the test, since a function that returns a value
        // can't use a fatal assertion; the checks after it still run on the blank item.
        if (!found) ADD_FAILURE() << "item " << id << " is not in the working set";
        return found.value_or(RozrachItem{});
    }
    // The ids the editor's list of items shows.
    std::set<int> shownItems()
    {
        std::set<int> out;
        db::Dataset& r = DMDok->mdRozrach;
        db::ControlsDisabled quiet(r);
        db::KeepPosition keep(r);
        for (r.first(); !r.eof(); r.next())
            out.insert(r.fieldByName(QStringLiteral("ID")).asInt());
        return out;
    }

    // Open amount = amount less allocations, for every item of the working set
    // (whose allocations are all in the working set in these tests).
    void expectOpenAmountsInWorkingSet()
    {
        std::map<int, std::pair<double, double>> allocated;
        db::Dataset& p = DMDok->awcRozrPoz;
        db::ControlsDisabled quiet(p);
        db::KeepPosition keep(p);
        for (p.first(); !p.eof(); p.next()) {
            // An allocation counts in full for both its items. If 60 is allocated between a debit
            // item of 100 and a credit item of 60, the open amounts must be 40 and 0.
            for (const char* side : {"IDWN", "IDMA"}) {
                auto& a = allocated[p.fieldByName(QLatin1String(side)).asInt()];
                a.first += p.fieldByName(QStringLiteral("KWOTA")).asDouble();
                a.second += p.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
            }
        }
        // An item without allocations gets a zero pair from the map, so its open amount must equal
        // its whole amount. The tolerance absorbs rounding in binary fractions and still catches a
        // difference of one hundredth.
        for (const auto& [id, i] : items()) {
            EXPECT_NEAR(i.kwotaRozl, i.kwota - allocated[id].first, 0.001) << "item " << id;
            EXPECT_NEAR(i.kwotaWalRozl, i.kwotaWal - allocated[id].second, 0.001) << "item " << id;
        }
    }
    // The same over the year's tables.
    void expectOpenAmountsInTables()
    {
        // The query returns the amount less the open amount less the allocations, which must be 0:
        // 100 - 60 - 40, for instance. The coalesce is needed because the sum for an item without
        // allocations is null and would turn the whole difference into null.
        db::Statement st(
            rok().connection(),
            QStringLiteral("select R.ID, R.KWOTA - R.KWOTAROZL - coalesce((select sum(P.KWOTA) from "
                           "R00021QZ P where P.IDWN = R.ID or P.IDMA = R.ID), 0), "
                           "R.KWOTAWAL - R.KWOTAWALROZL - coalesce((select sum(P.KWOTAWAL) from "
                           "R00021QZ P where P.IDWN = R.ID or P.IDMA = R.ID), 0) from R00020QZ R"));
        while (st.step()) {
            EXPECT_NEAR(st.real(1), 0, 0.001) << "item " << st.int64(0);
            EXPECT_NEAR(st.real(2), 0, 0.001) << "item " << st.int64(0);
        }
    }

    // Answers the next box with OK; what it said is read afterwards from dialogs.messages().
    void expectBox() { dialogs.answer(mrOk); }
    // Returns an empty string when no box has been shown, because back() on an empty list is
    // undefined.
    QString lastMessage()
    {
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().request.text;
    }

    // Takes the place of the user for message boxes. Answers have to be given before the call that
    // shows the box, since that call doesn't return until it has one.
    DialogHandler dialogs;
};

} // namespace zotest
