// The import dialog's rules; see ImportZModulu.h.
#include "exchange/ImportZModulu.h"

#include "app/DMServer.h"
#include "app/ZoRegistry.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"

namespace {

// Keeps the rules of the import dialog apart from its windows: the check before a run, the choice
// of what to show after it, and the captions and help numbers by module. A refusal is a list of
// one finding whose field names the control to focus; an empty list lets the run start. No state
// is kept between calls, and RejestrVat alone reads the books, through the global DM.
QList<services::Finding> odmowa(const char* field, const char* text)
{
    services::Finding f = services::Finding::error(QString::fromLatin1(field), QString::fromUtf8(text));
    f.field = f.key;
    return {f};
}

} // namespace

QList<services::Finding> SprawdzDialogImportu(const TImportDialog& D, const QDate& PoczRoku, const QDate& KoniecRoku)
{
    if (D.Symbol.trimmed().isEmpty()) return odmowa("cetSymbolDok", "Symbol dokumentu musi być wybrany.");
    if (D.Modul == 5) {
        // Both ends of the year are accepted: with a year ending 2024-12-31 that day passes and
        // 2025-01-01 is refused.
        if (!D.DataKs.isValid() || D.DataKs < PoczRoku || D.DataKs > KoniecRoku)
            return odmowa("detDataKs", "Data ujęcia w księgach musi pochodzić z bieżącego roku obrachunkowego.");
        if (D.Wzorzec.trimmed().isEmpty()) return odmowa("cetWzorzec", "Wzorzec księgowania musi być wybrany.");
    }
    if (D.Modul == 3 && D.Rejestr.isEmpty()) return odmowa("cetRejestr", "Należy wybrać rejestr sprzedaży VAT.");
    return {};
}

TZakonczenieImportu ZakonczenieImportu(bool Zatwierdzony, int Przetworzone, int Wprowadzone,
                                       bool RaportNaZakonczenie)
{
    // With 5 processed, 5 entered gives Informacja and 4 entered gives Raport; nothing processed
    // gives Nic.
    if (!Zatwierdzony || Przetworzone == 0 || RaportNaZakonczenie) return TZakonczenieImportu::Nic;
    return Wprowadzone >= Przetworzone ? TZakonczenieImportu::Informacja : TZakonczenieImportu::Raport;
}

QString NazwaModuluImportu(int Modul)
{
    return ModuleName(TZoModule(Modul));
}

QString TytulImportu(int Modul)
{
    switch (Modul) {
    case 3: return QStringLiteral("Import danych z modułu \"") + NazwaModuluImportu(3) + u'"';
    case 4: return QStringLiteral("Import z modułu \"") + NazwaModuluImportu(4) + u'"';
    case 5: return QStringLiteral("Import z modułu ") + NazwaModuluImportu(5);
    default: return {};
    }
}

int KontekstPomocyImportu(int Modul)
{
    switch (Modul) {
    case 3: return 6630;
    case 4: return 6640;
    case 5: return 6620;
    default: return 0;
    }
}

bool RejestrVat(int Id, QString& Nazwa, QString& Typ)
{
    // Cleared before the first exit, so strings the caller reuses do not keep the previous
    // register's data.
    Nazwa.clear();
    Typ.clear();
    if (!DM || !DM->dbFirmRok.isOpen()) return false;
    try {
        db::Statement st(DM->dbFirmRok.connection(), QStringLiteral("select NAZWA, TYP from R00019QZ where ID = ?"));
        st.bind(1, Id);
        if (!st.step()) return false;
        Nazwa = st.text(0);
        Typ = st.text(1).trimmed();
        return true;
    } catch (const db::Error&) {
        // A database error gives the same answer as a missing register.
        return false;
    }
}
