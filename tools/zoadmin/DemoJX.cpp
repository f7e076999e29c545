// The demo's sample file of posted sales documents; see DemoModules.h.
#include "zoadmin/DemoModules.h"

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Permissions.h"
#include "plugins/ZxAPI.h"
#include "zoadmin/AdminSuite.h"

#include <QDate>
#include <QFileInfo>
#include <exception>
#include <string_view>

namespace {

// Writes one column of the dataset's current row, so it belongs between append() and post().
// Column names are plain Latin-1; text values with Polish letters must reach it already converted
// from UTF-8.
void set(db::Dataset& ds, const char* name, const QVariant& value)
{
    ds.fieldByName(QString::fromLatin1(name)).setValue(value);
}

// One row of the contacts dataset, plus the account its invoices are debited to. The texts are
// UTF-8 bytes and go through fromUtf8 before use.
struct Kontakt
{
    int id;
    const char* skrocona;
    const char* pelna;
    const char* nip;
    const char* ulica;
    const char* dom;
    const char* kod;
    const char* miejscowosc;
    const char* konto; // its analytic receivables account in the demo chart
};

// Two of the demo's customers, as the sales module knows them.
const Kontakt kKontakty[] = {
    {1, "Kasztan", "Hurtownia Kasztan Sp. z o.o.", "7771234567", "Głogowska", "15", "60-101", "Poznań", "201-0001"},
    {2, "Pod Lipami", "Sklep Pod Lipami s.c.", "9512345675", "Lipowa", "3", "02-495", "Warszawa", "201-0002"},
};

// One invoice with a single net amount; VAT, gross and due date are worked out from it when the
// file is written.
struct Faktura
{
    // The middle part of the printed number, as in "FS 101/04/2005" for April 2005. It is separate
    // from the running id that links the records.
    int numer;
    int kontakt; // index into kKontakty
    int month, day;
    double netto;
    const char* opis;
};

const Faktura kFaktury[] = {
    {101, 0, 4, 8, 2400.00, "Sprzedaż towarów"},
    {102, 1, 4, 22, 850.00, "Sprzedaż towarów"},
};

} // namespace

// Fills the document object's datasets in memory, contacts first and then each invoice with its
// postings, settlement, register entry and register item, and saves them all in one call at the
// end. A failure before that call therefore writes no file.
QString WriteDemoSprzedazJX(const QString& root, int rok)
{
    const QString folder = root + QStringLiteral("/Przyklady");
    const QString file = folder + QStringLiteral("/SprzedazJX.xml");
    if (!sys::makePath(folder)) throw AdminError(QStringLiteral("Nie można utworzyć katalogu ") + folder + u'.');
    try {
        // The object comes from a factory and is asked for the interface used here; a null result
        // stops the work before any dataset is touched.
        const ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
        if (!doc) throw AdminError(QStringLiteral("Brak obiektu dokumentu rozksięgowanego."));
        // The datasets are opened before the first append, and the references taken below belong
        // to this doc, which stays held until the file is saved.
        doc->OpenDataSets();
        db::Dataset& kontakty = *doc->GetContacts();
        for (const Kontakt& k : kKontakty) {
            kontakty.append();
            set(kontakty, "ID", k.id);
            set(kontakty, "TYP_KONTAKTU", 0);
            set(kontakty, "NAZWA_SKROC", QString::fromUtf8(k.skrocona));
            set(kontakty, "NAZWA_PELNA", QString::fromUtf8(k.pelna));
            set(kontakty, "NIP", QString::fromUtf8(k.nip));
            set(kontakty, "ULICA", QString::fromUtf8(k.ulica));
            set(kontakty, "NR_DOMU", QString::fromUtf8(k.dom));
            set(kontakty, "KOD_POCZTOWY", QString::fromUtf8(k.kod));
            set(kontakty, "MIEJSCOWOSC", QString::fromUtf8(k.miejscowosc));
            set(kontakty, "KOD_KRAJU", QStringLiteral("PL"));
            set(kontakty, "DOSTAWCA", false);
            set(kontakty, "ODBIORCA", true);
            set(kontakty, "AKWIZYTOR", false);
            kontakty.post();
        }
        db::Dataset& docs = *doc->GetDocuments();
        db::Dataset& dekrety = *doc->GetAccounts();
        db::Dataset& rozrach = *doc->GetSettlements();
        db::Dataset& rejestr = *doc->GetVatRegister();
        db::Dataset& pozycje = *doc->GetVatRegisterPos();
        // Two counters: id numbers the invoice and is reused as the ID of its settlement, register
        // entry and register item, while idDekretu runs on over all postings. The two invoices get
        // ids 1 and 2 and postings 1 to 4.
        int idDekretu = 0, id = 0;
        for (const Faktura& f : kFaktury) {
            ++id;
            // kontakt is a zero-based position in kKontakty and not the contact's ID: invoice 101
            // has 0 and so picks the contact whose ID is 1.
            const Kontakt& k = kKontakty[f.kontakt];
            const QDate data(rok, f.month, f.day);
            // The amount is not rounded, so the sample nets are ones whose 23 % comes out in whole
            // grosze: 2400.00 gives 552.00 and 850.00 gives 195.50. A new sample amount should
            // keep to this.
            const double vat = f.netto * 23 / 100;
            const QString numer = QStringLiteral("FS %1/%2/%3").arg(f.numer).arg(f.month, 2, 10, QChar(u'0')).arg(rok);
            docs.append();
            set(docs, "NUMER_KOLEJNY", id);
            set(docs, "TYP_DOK", 1);
            set(docs, "NAZWA_DOK", QStringLiteral("Faktura sprzedaży"));
            set(docs, "SYMBOL_DZIENNIKA", QStringLiteral("FS"));
            set(docs, "DATA_KS", data);
            set(docs, "NUMER_DOK", numer);
            set(docs, "DATA_DOK", data);
            set(docs, "KONTR_NAZWA_SKROCONA", QString::fromUtf8(k.skrocona));
            set(docs, "KONTR_NAZWA_PELNA", QString::fromUtf8(k.pelna));
            set(docs, "KONTR_NIP", QString::fromUtf8(k.nip));
            set(docs, "KONTR_KODPOCZ", QString::fromUtf8(k.kod));
            set(docs, "KONTR_MIEJSCOWOSC", QString::fromUtf8(k.miejscowosc));
            set(docs, "KONTR_KODKRAJU", QStringLiteral("PL"));
            set(docs, "KONTR_ADRES", QString::fromUtf8(k.ulica));
            set(docs, "KONTR_NRDOMU", QString::fromUtf8(k.dom));
            docs.post();
            // The receivable is debited twice, once against each credit account, so the two debits
            // add up to the gross. For invoice 101 that is 2400.00 against 730 and 552.00 against
            // 222, together 2952.00.
            const std::pair<const char*, double> strony[] = {{"730", f.netto}, {"222", vat}};
            for (const auto& [ma, kwota] : strony) {
                // The description is chosen by comparing the text of the credit account; the
                // string_view makes it a comparison of characters, where two bare char pointers
                // would compare addresses. ID_ROZR carries the invoice's id, the same value as the
                // ID of the settlement appended below.
                dekrety.append();
                set(dekrety, "ID", ++idDekretu);
                set(dekrety, "KONTO_WN", QString::fromUtf8(k.konto));
                set(dekrety, "KONTO_MA", QString::fromUtf8(ma));
                set(dekrety, "KWOTA_PLN", kwota);
                set(dekrety, "KWOTA_WAL", 0.0);
                set(dekrety, "KOD_WAL", QStringLiteral("PLN"));
                set(dekrety, "OPIS_OPERACJI", QString::fromUtf8(ma == std::string_view("730") ? f.opis : "VAT należny"));
                set(dekrety, "STRONA_ROZR", QStringLiteral("N"));
                set(dekrety, "ID_ROZR", id);
                dekrety.post();
            }
            // One settlement covers both postings, so its amount is net plus VAT, 1045.50 for
            // invoice 102. Payment falls due 14 days after the invoice: 22 April gives 6 May.
            rozrach.append();
            set(rozrach, "ID", id);
            set(rozrach, "ID_KONTAKTU", k.id);
            set(rozrach, "TYP_ROZR", QStringLiteral("N"));
            set(rozrach, "DATA_OPER", data);
            set(rozrach, "DATA_PLAT", data.addDays(14));
            set(rozrach, "KWOTA_PLN", f.netto + vat);
            set(rozrach, "KWOTA_WAL", 0.0);
            set(rozrach, "KOD_WAL", QStringLiteral("PLN"));
            set(rozrach, "OPIS", numer);
            rozrach.post();
            rejestr.append();
            set(rejestr, "ID", id);
            set(rejestr, "TYP_REJ", QStringLiteral("S"));
            set(rejestr, "NAZWA_REJ", QStringLiteral("Sprzedaż krajowa"));
            set(rejestr, "DATA_VAT", data);
            set(rejestr, "DATA_SPRZEDAZY", data);
            set(rejestr, "TYP_ZAKUPU", 0);
            set(rejestr, "TYP_SPRZEDAZY", 0);
            rejestr.post();
            pozycje.append();
            set(pozycje, "ID", id);
            set(pozycje, "KWOTA_NETTO", f.netto);
            set(pozycje, "KWOTA_VAT", vat);
            set(pozycje, "ID_STAWKI", 12); // the sales module's 23 % rate
            set(pozycje, "WARTOSC_STAWKI", 23);
            pozycje.post();
        }
        doc->SaveToFile(file);
    } catch (const AdminError&) {
        // Passed on unchanged so that the message raised inside the block is not wrapped in the
        // general one below.
        throw;
    } catch (const std::exception& e) {
        throw AdminError(QStringLiteral("Nie można zapisać przykładowego pliku sprzedaży: ") + QString::fromUtf8(e.what()));
    }
    // SaveToFile's outcome is not looked at above, so a save that ends without an exception but
    // leaves no file is caught here.
    if (!QFileInfo::exists(file))
        throw AdminError(QStringLiteral("Nie można zapisać przykładowego pliku sprzedaży ") + file + u'.');
    return file;
}
