// The XML export of documents; see EksportXML.h.
#include "exchange/EksportXML.h"

#include "app/CodePages.h"
#include "app/GlobalRoutines.h"
#include "exchange/XmlWymiana.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "services/Progress.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <set>
#include <stdexcept>

namespace {

// The columns come in the order of def.fields, so field i of the definition is column i of the
// statement. RowReader::column and Writer::fields both index by that; another order here would
// write values under the wrong element names.
QString selectList(const db::TableDef& def)
{
    QStringList cols;
    for (const db::FieldDef& f : def.fields)
        cols << db::quoteIdentifier(f.name);
    return cols.join(QStringLiteral(", "));
}

// Built once per reader, in the order of the fields, so that writing a row needs no conversion of
// the names.
QList<QByteArray> upperNames(const db::TableDef& def)
{
    QList<QByteArray> out;
    for (const db::FieldDef& f : def.fields)
        out << f.name.toUpper().toLatin1();
    return out;
}

// One table's rows by a key, read with one prepared statement.
struct RowReader
{
    // Must stay declared before names and st: members are initialised in declaration order, and
    // both of the others are built from def.
    const db::TableDef def;
    QList<QByteArray> names; // the elements' names, upper case
    db::Statement st;
    // The where text goes into the statement as it stands and may carry an "order by" after the
    // condition; values belong in "?" places, bound before each read.
    RowReader(db::Database& d, const QString& table, const QString& where)
        : def(d.tableDef(table)), names(upperNames(def)),
          st(d.connection(), QStringLiteral("select ") + selectList(def) + QStringLiteral(" from ") +
                                 db::quoteIdentifier(table) + QStringLiteral(" where ") + where)
    {
    }
    // Gives the field's place in the definition, which is also its column in st because selectList
    // keeps the order.
    int column(const char* name) const { return def.fieldIndex(QLatin1String(name)); }
};

// Writes the two halves of the file. dokumenty writes the documents and collects in the public
// sets the ids of the dictionary rows they use; kartoteki then writes those rows. The order is
// fixed: kartoteki called first would find the sets empty. The statements are prepared once and
// reused for each document, so every use has to end with a reset before the next bind.
class Writer
{
public:
    // The databases, the output and the progress are held by reference and must outlive the
    // Writer. Of the two databases, global is read only for the section marked as such in
    // kartoteki.
    Writer(db::Database& rok, db::Database& global, TXmlWymianaWriter& out, services::ProgressRun& progress)
        : rok_(rok), global_(global), out_(out), progress_(progress),
          dok_(rok, QStringLiteral("R00006QZ"), QStringLiteral("ID = ?")),
          dekrety_(rok, QStringLiteral("R00032QZ"), QStringLiteral("IDDOK = ? order by ID")),
          rozrach_(rok, QStringLiteral("R00020QZ"), QStringLiteral("ID = ?")),
          rejVat_(rok, QStringLiteral("R00030QZ"), QStringLiteral("ID = ?")),
          vatPoz_(rok, QStringLiteral("R00031QZ"), QStringLiteral("IDVATREJ = ? order by ID")),
          konto_(rok.connection(),
                 QStringLiteral("select ID, IDKART, IDKARTPOZ from R00013QZ where NUMER = ?")),
          symbol_(rok.connection(), QStringLiteral("select ID from R00027QZ where SYMBOL = ?")),
          innaKart_(rok.connection(), QStringLiteral("select IDINNEKART from R00012QZ where ID = ?"))
    {
    }

    // Documents; false after a cancel.
    bool dokumenty(const std::set<int>& ids)
    {
        // Both indexes are read whole beforehand, which spares a query per document or settlement
        // item. They are appended to and not cleared, so dokumenty is meant for one call per
        // Writer.
        loadVatIndex();
        loadAllocations();
        out_.start("DOKUMENTY");
        const int all = int(ids.size());
        int handled = 0;
        // The set gives the ids in ascending order and without duplicates.
        for (int id : ids) {
            db::ResetGuard reset(dok_.st);
            dok_.st.bind(1, id);
            if (dok_.st.step()) {
                // The running number counts documents found, not ids asked for: of ids 3, 5 and 9
                // with 5 missing, documents 3 and 9 get numbers 1 and 2.
                out_.start("DOKUMENT", ++written);
                out_.start("DOKUMENT_NAG");
                fields(dok_);
                out_.end("DOKUMENT_NAG");
                // The symbol has to be read before the reset below, after which the statement has
                // no current row.
                markSymbol(dok_.st.text(dok_.column("SYMBOL")));
                dok_.st.reset();
                dekrety(id);
                rejestryVat(id);
                out_.end("DOKUMENT");
            }
            // Missing documents count too, so the progress still reaches its total.
            ++handled;
            // A cancel leaves the open elements unclosed; the caller then throws the output away.
            if (progress_.step(QStringLiteral("Eksportowanie dokumentów: %1 / %2").arg(handled).arg(all)))
                return false;
        }
        out_.end("DOKUMENTY");
        return true;
    }

    // The twelve dictionary sections; false after a cancel.
    bool kartoteki(QStringList& bledy)
    {
        // Describes one section: its element, the element of each record, the table, the database
        // it lies in and the ids to write.
        struct Section
        {
            const char* section;
            const char* record;
            const char* table;
            bool global;
            const std::set<int>* rows; // nullptr: every row
        };
        // The index into kartoteka is the dictionary kind that markKonto reads from IDKART, not
        // the place in this list: kind 6 is written before kind 4. A new kind needs a line here, a
        // larger array and a wider range check in markKonto.
        const Section sections[] = {
            {"KONTA", "KONTO", "R00013QZ", false, &konta},
            {"SYMBOLE", "SYMBOL", "R00027QZ", false, &symbole},
            {"STAWKI_VAT", "STAWKA_VAT", "R00026QZ", false, nullptr},
            {"SYMBOLE_REJ", "SYMBOL_REJ", "R00019QZ", false, &rejestry},
            {"KONTRAHENCI", "KONTRAHENT", "R00015QZ", false, &kartoteka[1]},
            {"PRACOWNICY", "PRACOWNIK", "R00018QZ", false, &kartoteka[2]},
            {"RACHUNKI_BANKOWE", "RACHUNEK_BANKOWY", "R00001QZ", false, &kartoteka[6]},
            {"SRODKI_TRWALE", "SRODEK", "R00025QZ", false, &kartoteka[4]},
            {"URZEDY_SKARBOWE", "URZAD_SKARBOWY", "R00029QZ", false, &kartoteka[5]},
            {"UDZIALOWCY", "UDZIALOWIEC", "D00008QZ", true, &kartoteka[3]},
            {"INNE_KART_NAGLOWKI", "INNE_KART_NAGLOWEK", "R00011QZ", false, &inneNag},
            {"INNE_KART_POZYCJE", "INNE_KART_POZYCJA", "R00012QZ", false, &kartoteka[7]},
        };
        for (const Section& s : sections) {
            // The section's element is written even if no row follows.
            out_.start(s.section);
            db::Database& d = s.global ? global_ : rok_;
            const QString table = QLatin1String(s.table);
            int numer = 0;
            if (!s.rows) {
                // RowReader puts a "where" into every statement, so reading the whole table needs
                // a condition that holds for each row.
                RowReader all(d, table, QStringLiteral("1 = 1 order by ID"));
                while (all.st.step()) {
                    out_.start(s.record, ++numer);
                    fields(all);
                    out_.end(s.record);
                }
            } else if (!s.rows->empty()) {
                // Prepared only when there are ids to read, so an unused dictionary costs no
                // query.
                RowReader one(d, table, QStringLiteral("ID = ?"));
                for (int id : *s.rows) {
                    db::ResetGuard reset(one.st);
                    // Only the reading of the row is covered: a db::Error here costs one row and a
                    // line in bledy, while an error in writing the fields goes on to the caller
                    // and ends the export.
                    try {
                        one.st.bind(1, id);
                        // A row that no longer exists is passed over without a line in bledy and
                        // without using up a number.
                        if (!one.st.step()) continue;
                    } catch (const db::Error&) {
                        bledy << QStringLiteral("Błąd przy próbie naczytania danych kartoteki.");
                        continue;
                    }
                    out_.start(s.record, ++numer);
                    fields(one);
                    out_.end(s.record);
                }
            }
            out_.end(s.section);
            // One step per section, twelve in all, which is what EksportDokumentowXML adds to the
            // progress total.
            if (progress_.step(QStringLiteral("Zapisywanie kartotek..."))) return false;
        }
        return true;
    }

    int written = 0;

private:
    // One allocation seen from one of its two sides: other is the id of the settlement item on the
    // opposite side.
    struct Allocation
    {
        int other = 0;
        QVariant kwota, kwotaWal;
    };

    // Writes the reader's current row, so the caller must have stepped onto one. Names,
    // definitions and columns are walked with the same index.
    void fields(RowReader& r)
    {
        const bool vatHeader = r.def.name.compare(QLatin1String("R00030QZ"), Qt::CaseInsensitive) == 0;
        for (int i = 0; i < r.def.fields.size(); ++i) {
            // Only these two dates of the VAT header are passed with emptyZero set; a column of
            // the same name in another table is not.
            const bool emptyZero =
                vatHeader && (r.names.at(i) == "DATA_OTRZYMANIA" || r.names.at(i) == "DATA_SPRZEDAZY");
            out_.storedField(r.names.at(i), r.def.fields.at(i), r.st, i, emptyZero);
        }
    }

    // Maps each document to its VAT entries. Reading by ID keeps every list in ID order, and
    // rejestryVat numbers the entries in that order.
    void loadVatIndex()
    {
        db::Statement st(rok_.connection(), QStringLiteral("select ID, IDDOK from R00030QZ order by ID"));
        while (st.step())
            vatByDok_[int(st.int64(1))].push_back(int(st.int64(0)));
    }

    // Each allocation is entered twice, so it can be found from either side: IDWN 10 with IDMA 20
    // puts 20 under allocByWn_[10] and 10 under allocByMa_[20], both with the same amounts.
    void loadAllocations()
    {
        db::Statement st(rok_.connection(),
                         QStringLiteral("select IDWN, IDMA, KWOTA, KWOTAWAL from R00021QZ order by ID"));
        while (st.step()) {
            const int wn = int(st.int64(0)), ma = int(st.int64(1));
            allocByWn_[wn].push_back({ma, st.value(2), st.value(3)});
            allocByMa_[ma].push_back({wn, st.value(2), st.value(3)});
        }
    }

    // Looks each symbol text up once and keeps the answer; a symbol not found is kept as 0, so it
    // is not queried again either.
    void markSymbol(const QString& symbol)
    {
        auto it = symbolIds_.find(symbol);
        if (it == symbolIds_.end()) {
            db::ResetGuard reset(symbol_);
            symbol_.bind(1, symbol);
            it = symbolIds_.insert(symbol, symbol_.step() ? int(symbol_.int64(0)) : 0);
        }
        // The 0 of an unknown symbol must not get into the set, as kartoteki would look for a row
        // with that ID.
        if (*it > 0) symbole.insert(*it);
    }

    // Collects the account's row and, through IDKART and IDKARTPOZ, the dictionary entry it stands
    // for. A number is marked as seen before the query, so an unknown account is also asked for
    // only once.
    void markKonto(const QString& numer)
    {
        if (numer.isEmpty() || kontaSeen_.contains(numer)) return;
        kontaSeen_.insert(numer);
        db::ResetGuard reset(konto_);
        konto_.bind(1, numer);
        if (!konto_.step()) return;
        konta.insert(int(konto_.int64(0)));
        const int kart = int(konto_.int64(1));
        const int poz = int(konto_.int64(2));
        konto_.reset();
        // Guards the array as well as the meaning: kartoteka has places 0 to 7, and an account
        // with any other kind contributes only its own row.
        if (kart < 1 || kart > 7) return;
        kartoteka[kart].insert(poz);
        // Entries of kind 7 belong to a header in a table of its own, so that header has to be
        // collected too for INNE_KART_NAGLOWKI.
        if (kart == 7) {
            db::ResetGuard resetInna(innaKart_);
            innaKart_.bind(1, poz);
            if (innaKart_.step()) inneNag.insert(int(innaKart_.int64(0)));
        }
    }

    // Writes the postings of one document, with an empty DEKRETY if there are none. The statement
    // stays open over the loop, which works because markKonto and rozrachunek step only statements
    // of their own.
    void dekrety(int idDok)
    {
        out_.start("DEKRETY");
        const int cWn = dekrety_.column("KONTOWN"), cMa = dekrety_.column("KONTOMA"),
                  cRozr = dekrety_.column("IDROZR");
        db::ResetGuard reset(dekrety_.st);
        dekrety_.st.bind(1, idDok);
        int numer = 0;
        while (dekrety_.st.step()) {
            out_.start("DEKRET", ++numer);
            fields(dekrety_);
            markKonto(dekrety_.st.text(cWn));
            markKonto(dekrety_.st.text(cMa));
            // A posting without a settlement item passes 0, which still gives a ROZRACHUNEK
            // element with an empty ROZLICZENIA in it.
            rozrachunek(dekrety_.st.isNull(cRozr) ? 0 : dekrety_.st.int64(cRozr));
            out_.end("DEKRET");
        }
        out_.end("DEKRETY");
    }

    // Writes the settlement item first and then, for each allocation on its side, the item at the
    // other end. Both reads use rozrach_, so the first must be finished before the second binds
    // it.
    void rozrachunek(qint64 idRozr)
    {
        out_.start("ROZRACHUNEK", 0, true);
        // Taken out of the row because the statement is reused below for the opposite items.
        QString strona;
        bool found = false;
        if (idRozr > 0) {
            db::ResetGuard reset(rozrach_.st);
            rozrach_.st.bind(1, idRozr);
            if (rozrach_.st.step()) {
                found = true;
                fields(rozrach_);
                strona = rozrach_.st.text(rozrach_.column("STRONA"));
            }
        }
        out_.start("ROZLICZENIA", 0, true);
        if (found) {
            // An item with STRONA "W" looks itself up among the IDWN ids; any other value is
            // treated as the opposite side.
            const auto& allocs = strona == QLatin1String("W") ? allocByWn_ : allocByMa_;
            const auto it = allocs.constFind(int(idRozr));
            if (it != allocs.constEnd()) {
                // Only the field definitions at places 4, 5 and 6 are used, for turning the date
                // and the two amounts into text; they depend on the field order in
                // RozliczenieXmlDef.
                const db::TableDef& def = RozliczenieXmlDef();
                int numer = 0;
                for (const Allocation& a : *it) {
                    db::ResetGuard reset(rozrach_.st);
                    rozrach_.st.bind(1, a.other);
                    // An allocation whose other item is gone is left out and takes no number.
                    if (!rozrach_.st.step()) continue;
                    out_.start("ROZLICZENIE", ++numer);
                    // The id is that of the posting's own item, while the account, side, number
                    // and date below come from the opposite one.
                    out_.field(QStringLiteral("IDROZR"), QString::number(idRozr));
                    out_.field(QStringLiteral("KONTO"), rozrach_.st.text(rozrach_.column("KONTO")));
                    out_.field(QStringLiteral("STRONA"), rozrach_.st.text(rozrach_.column("STRONA")));
                    out_.field(QStringLiteral("NUMERDOW"), rozrach_.st.text(rozrach_.column("NUMERDOW")));
                    out_.field(QStringLiteral("DATADOW"),
                               XmlValueText(def.fields.at(4), rozrach_.st.value(rozrach_.column("DATADOW"))));
                    // The amounts are those of the allocation, not of the opposite item as a
                    // whole.
                    out_.field(QStringLiteral("KWOTA"), XmlValueText(def.fields.at(5), a.kwota));
                    out_.field(QStringLiteral("KWOTAWAL"), XmlValueText(def.fields.at(6), a.kwotaWal));
                    out_.end("ROZLICZENIE");
                }
            }
        }
        out_.end("ROZLICZENIA");
        out_.end("ROZRACHUNEK");
    }

    // A document without VAT entries gets no REJESTRY_VAT element at all, unlike DEKRETY; the
    // style sheet tests for the element to decide whether to show the heading.
    void rejestryVat(int idDok)
    {
        const auto it = vatByDok_.constFind(idDok);
        if (it == vatByDok_.constEnd() || it->isEmpty()) return;
        out_.start("REJESTRY_VAT");
        const int cRodz = rejVat_.column("IDRODZ");
        int numer = 0;
        for (int idVat : *it) {
            db::ResetGuard reset(rejVat_.st);
            rejVat_.st.bind(1, idVat);
            if (!rejVat_.st.step()) continue;
            out_.start("REJESTR_VAT", ++numer);
            out_.start("NAGLOWEK_VAT");
            fields(rejVat_);
            out_.end("NAGLOWEK_VAT");
            // Read while the header row is still current, before the reset on the next line.
            if (!rejVat_.st.isNull(cRodz)) rejestry.insert(int(rejVat_.st.int64(cRodz)));
            rejVat_.st.reset();
            out_.start("POZYCJE_VAT");
            db::ResetGuard resetPoz(vatPoz_.st);
            vatPoz_.st.bind(1, idVat);
            int poz = 0;
            while (vatPoz_.st.step()) {
                out_.start("POZYCJA_VAT", ++poz);
                fields(vatPoz_);
                out_.end("POZYCJA_VAT");
            }
            out_.end("POZYCJE_VAT");
            out_.end("REJESTR_VAT");
        }
        out_.end("REJESTRY_VAT");
    }

    db::Database& rok_;
    db::Database& global_;
    TXmlWymianaWriter& out_;
    services::ProgressRun& progress_;
    RowReader dok_, dekrety_, rozrach_, rejVat_, vatPoz_;
    db::Statement konto_, symbol_, innaKart_;
    QHash<int, QList<int>> vatByDok_;
    QHash<int, QList<Allocation>> allocByWn_, allocByMa_;
    QHash<QString, int> symbolIds_;
    QSet<QString> kontaSeen_;

public:
    // Filled by the mark functions and rejestryVat, read by kartoteki. Being ordered sets, they
    // hold a row once however often it is used and give the dictionary records in ascending ID.
    std::set<int> konta, symbole, rejestry, inneNag;
    std::set<int> kartoteka[8]; // by dictionary kind 1..7
};

} // namespace

// Only the last extension is replaced: "dane.2024.xml" gives "dane.2024.xsl". A name such as
// ".xml" has no base before the dot, so the whole name is kept and becomes ".xml.xsl".
QString XslFileName(const QString& outputPath)
{
    const QString name = QFileInfo(outputPath).fileName();
    if (name.isEmpty()) return QStringLiteral("EksportQZ.xsl");
    const QString base = QFileInfo(outputPath).completeBaseName();
    return (base.isEmpty() ? name : base) + QStringLiteral(".xsl");
}

// The selectors repeat the element names that Writer and EksportDokumentowXML write, so a name
// changed there must change here too. Some columns are picked by position: the document table
// takes the eight header fields at index 1 to 8 for its eight headings after L.P., so the field
// order of the table matters as well.
QByteArray XslStyleSheet()
{
    // The older XSL dialect that the browsers of that kind apply on their own; it
    // lists the documents with their header fields and each document's postings
    // and VAT entries below it.
    static const char* const kLines[] = {
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>",
        "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\">",
        "<xsl:template match=\"/\">",
        "<HTML><HEAD><TITLE>DOKUMENTY KSIĘGOWE</TITLE>",
        "<STYLE>BODY {font-family: Verdana; font-size: 10pt} H1 {font-size: 16pt; font-weight: bold} "
        "TH {background-color: #EEEEEE} TD {background-color: #FFFFFF} TR.wybrany TD {background-color: "
        "#90FF90}</STYLE>",
        "<SCRIPT LANGUAGE=\"JScript\"><![CDATA[",
        "function pokaz(wiersz) { var t = wiersz.parentElement.rows; for (var i = 1; i < t.length; i++) "
        "t[i].className = ''; wiersz.className = 'wybrany'; }",
        "]]></SCRIPT></HEAD>",
        "<BODY><DIV ID=\"info\">Wczytywanie dokumentów</DIV>",
        "<H1>DOKUMENTY KSIĘGOWE</H1>",
        "<P>Kliknij na wybrany wiersz, aby zobaczyć wszystkie powiązane dokumenty.</P>",
        "<TABLE BORDER=\"1\"><TR><TH>L.P.</TH><TH>SYMBOL</TH><TH>NUMER</TH><TH>NUMERDOW</TH><TH>DATAKS</TH>"
        "<TH>DATAOPERACJI</TH><TH>DATAWPR</TH><TH>DATADOWODU</TH><TH>KODDEKR</TH></TR>",
        "<xsl:for-each select=\"ZOMUORBIT_QZ/DOKUMENTY/DOKUMENT\">",
        "<TR onclick=\"pokaz(this)\"><TD><xsl:value-of select=\"@NUMER\"/></TD>",
        "<xsl:for-each select=\"DOKUMENT_NAG/*[index() &gt; 0 and index() &lt; "
        "9]\"><TD><xsl:value-of/></TD></xsl:for-each>",
        "</TR></xsl:for-each></TABLE>",
        "<xsl:for-each select=\"ZOMUORBIT_QZ/DOKUMENTY/DOKUMENT\">",
        "<H1>DOKUMENT <xsl:value-of select=\"DOKUMENT_NAG/NUMER\"/></H1>",
        "<TABLE BORDER=\"1\"><xsl:for-each "
        "select=\"DOKUMENT_NAG/*\"><TR><TH><xsl:node-name/></TH><TD><xsl:value-of/></TD></TR></"
        "xsl:for-each></TABLE>",
        "<H1>DEKRETY</H1><P>Kliknij na wybrany wiersz, aby zobaczyć Rozrachunek.</P>",
        "<TABLE BORDER=\"1\"><xsl:for-each select=\"DEKRETY/DEKRET\"><TR onclick=\"pokaz(this)\">"
        "<xsl:for-each select=\"*[index() &gt; 2 and index() &lt; "
        "9]\"><TD><xsl:value-of/></TD></xsl:for-each></TR></xsl:for-each></TABLE>",
        "<xsl:if test=\"REJESTRY_VAT\"><H1>REJESTR VAT</H1><P>Kliknij na wybrany wiersz, aby zobaczyć "
        "Pozycje w Rejestrze VAT.</P>",
        "<TABLE BORDER=\"1\"><xsl:for-each select=\"REJESTRY_VAT/REJESTR_VAT\"><TR onclick=\"pokaz(this)\">"
        "<xsl:for-each select=\"NAGLOWEK_VAT/*[index() &lt; "
        "7]\"><TD><xsl:value-of/></TD></xsl:for-each></TR></xsl:for-each></TABLE></xsl:if>",
        "</xsl:for-each>",
        "</BODY></HTML>",
        "</xsl:template>",
        "</xsl:stylesheet>",
    };
    QString text;
    for (const char* line : kLines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    // The code page has to agree with the encoding named in the style sheet's first line, or the
    // Polish letters would be misread.
    return EncodeCodePage(CodePage::Windows1250, text);
}

TEksportXmlWynik EksportDokumentowXML(db::Database& Rok, db::Database& Global, const QList<int>& Ids,
                                      const TEksportXmlParams& Params)
{
    TEksportXmlWynik w;
    // Repeated ids collapse here, so each document is written once and the progress total counts
    // distinct ids.
    const std::set<int> ids(Ids.begin(), Ids.end());
    // One step per document and one per dictionary section: 5 distinct ids give 17.
    services::ProgressRun progress(QStringLiteral("Eksport danych do pliku w formacie XML."),
                                   QStringLiteral("Zapisywanie kartotek..."), int(ids.size()) + 12, true);

    QSaveFile file(Params.Path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Nie można utworzyć pliku %1: %2")
                                     .arg(Params.Path, file.errorString())
                                     .toStdString());
    TXmlWymianaWriter out(file);
    out.declaration();
    if (Params.IncludeXSL) out.styleSheet(XslFileName(Params.Path));
    out.startWithAttribute("ZOMUORBIT_QZ", "DATABASE_VERSION",
                           Params.Build.isEmpty() ? VersionBuild : Params.Build);

    // The second call runs only if the first was not cancelled, and it needs the sets the first
    // one filled.
    Writer writer(Rok, Global, out, progress);
    if (!writer.dokumenty(ids) || !writer.kartoteki(w.Bledy)) {
        // Dropping the temporary file leaves the target untouched; w goes back with Written still
        // false.
        file.cancelWriting();
        return w;
    }
    out.end("ZOMUORBIT_QZ");
    out.finish();

    // Written before the main file is committed: if the style sheet fails, the exception destroys
    // file without a commit and its content is discarded.
    if (Params.IncludeXSL) {
        QSaveFile xsl(QFileInfo(Params.Path).absolutePath() + QLatin1Char('/') + XslFileName(Params.Path));
        if (!xsl.open(QIODevice::WriteOnly) || xsl.write(XslStyleSheet()) < 0 || !xsl.commit())
            throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2")
                                         .arg(xsl.fileName(), xsl.errorString())
                                         .toStdString());
    }
    // Only this step puts the finished document file under its real name, so Written may be set
    // only after it.
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2")
                                     .arg(Params.Path, file.errorString())
                                     .toStdString());
    w.Written = true;
    w.Dokumenty = writer.written;
    return w;
}
