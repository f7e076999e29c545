// Entering the posting rows into the books; see EksportBase.h.
#include "exchange/EksportBase.h"

TEksportBase::TEksportBase(const QString& User) : TEksport(User) {}

TEksportBase::~TEksportBase() = default;

void TEksportBase::PrepareTarget(int, QString& Error, QString& Target)
{
    Error.clear();
    Target.clear();
    PlikDocelowy.clear();
}

void TEksportBase::BeforeExport(QString& Error)
{
    Error = QStringLiteral("Wprowadzanie dokumentów nie jest jeszcze dostępne.");
}

void TEksportBase::AfterExport(QString& Summary)
{
    Summary.clear();
}

void TEksportBase::ImportToQZ(QString& Errors)
{
    Errors = QStringLiteral("Wprowadzanie dokumentów nie jest jeszcze dostępne.");
}

void TEksportBase::ShowProgress(const TProgressInfo&) {}

bool TEksportBase::CheckDataKs(const QDate&, QString& Message)
{
    Message = QStringLiteral("Wprowadzanie dokumentów nie jest jeszcze dostępne.");
    return false;
}

bool TEksportBase::DodajKonto(const QString&, QString&, const QString&, const TWzorRow&)
{
    return false;
}

bool TEksportBase::DodajKartoteke(int& Kind, int& IdPoz, QString&, const QString&, const QString&, const QString&,
                                  int, const TWzorRow&)
{
    Kind = 0;
    IdPoz = 0;
    return false;
}

void TEksportBase::DodajBlad(QStringList& Lista, const QString& Numer, const QString& Tekst)
{
    const QString linia = QStringLiteral("Dokument ") + Numer + QStringLiteral(": ") + Tekst;
    if (!Lista.contains(linia)) Lista << linia;
}

bool TEksportBase::zapiszDokument(TDokumentImportu&, QStringList&)
{
    return false;
}

bool CzyBrakWartosci(const QString&, const QString&, const QVariant&, const QString&, const QVariant&)
{
    return false;
}

int MaxWartosc(const QString&, const QString&, const QString&, const QVariant&)
{
    return 1;
}
