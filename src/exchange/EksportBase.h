// Entering a run's posting rows into the open fiscal year: the rows are sorted
// by NR_DOWODU and each group with one number becomes one document (R00006QZ)
// with its postings (R00032QZ) and settlement items (R00020QZ), written in its
// own transaction or not at all. Missing analytic accounts and their dictionary
// entries are created on the way and stay even when the document is refused.
// The whole entering runs under the numbering lock (row -3 of R00007QZ).
// TEksportYW (payroll) and TEksportWX (cash and bank) are here; the warehouse
// engine adds its VAT entries and checks through the hooks below.
#pragma once

#include "accounts/KontoUpdate.h"
#include "exchange/Eksport.h"
#include "platform/db/ChangeLog.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct TNumberingContext;
struct TEksportBaseProgress;
// The document being built from one group of rows.
struct TDokumentImportu
{
    TDokumentImportu(db::ChangeLog& D, db::ChangeLog& Z, db::ChangeLog& R) : Dok(D), Zapis(Z), Rozr(R) {}

    QString Numer; // NR_DOWODU, trimmed
    int IdDok = 0;
    QDate DataKs;
    bool Pomin = false; // refused: nothing of it is written
    int Dekrety = 0;
    // The caches of the header, postings and settlement items (empty at the start).
    db::ChangeLog& Dok;
    db::ChangeLog& Zapis;
    db::ChangeLog& Rozr;
    // Further caches of a descendant written in the same transaction (VAT entries).
    QList<db::ChangeLog*> Dodatkowe;
};

class TEksportBase : public TEksport
{
public:
    explicit TEksportBase(const QString& User);
    ~TEksportBase() override;

    QString Symbol; // journal symbol of the documents made (R00027QZ)
    int Przetworzone = 0;
    int Wprowadzone = 0;

    void SetSymbol(const QString& S) { Symbol = S.left(3); }

    void PrepareTarget(int Modul, QString& Error, QString& Target) override;
    // Takes the numbering lock; a refusal is the error.
    void BeforeExport(QString& Error) override;
    // The summary; releases the lock.
    void AfterExport(QString& Summary) override;
    void ImportToQZ(QString& Errors) override;
    void ShowProgress(const TProgressInfo& Info) override;

    bool LockHeld() const { return locked_; }

    // The booking date is in the open fiscal year and after its closing day.
    static bool CheckDataKs(const QDate& Data, QString& Message);
    // Makes a missing analytic account (and its dictionary entry) for the row;
    // Messages gets what was done or refused. Side "W" or "M".
    bool DodajKonto(const QString& Konto, QString& Messages, const QString& Side, const TWzorRow& Row);
    // Makes the entry of dictionary kind Kind (1..7) for account Konto.
    bool DodajKartoteke(int& Kind, int& IdPoz, QString& Message, const QString& Side, const QString& Konto,
                        const QString& Waluta, int IdInneKart, const TWzorRow& Row);

protected:
    // The origin code of the documents ("RYW", "RWX", "RWH").
    virtual QString KodDekretu() const = 0;
    virtual QDate DataKsiegowania(const TWzorRow& Row) const { return Row.DATA_WPROW; }
    // The due date of the settlement items; invalid: none.
    virtual QDate DataPlatnosci(const TWzorRow&) const { return {}; }
    // After the header row was filled from the group's first row.
    virtual void NowyDokument(TDokumentImportu&, const TWzorRow&) {}
    // After a posting of Row was appended (its row is current in D.Zapis).
    virtual void PoDekrecie(TDokumentImportu&, const TWzorRow&, QStringList&) {}
    // Before the document's own checks, when the group is complete.
    virtual void KoniecDokumentu(TDokumentImportu&, QStringList&) {}

    // Adds "Dokument <numer>: <text>" to the list unless it holds it already.
    static void DodajBlad(QStringList& Lista, const QString& Numer, const QString& Tekst);

    // The chart's account of that number, read once per run (nullptr: none);
    // forgotten whenever the run adds an account.
    const TKontoRec* KontoRoku(const QString& Numer);

private:
    void wprowadzDokument(int Od, int Do, const TNumberingContext& Numeracja, QStringList& Bledy);
    db::ChangeLog dok_, zapis_, rozr_;
    bool rozrachunkowe(const QString& Konto);
    // The posting check of a pair of accounts (the amount is never 0 here).
    struct TWynikKontroli
    {
        QString Message;
        bool ErrWn = false, ErrMa = false, ErrKwota = false;
    };
    const TWynikKontroli& kontrolaDekretu(const QString& Wn, const QString& Ma, double Kwota);
    void zapomnijKonta();
    // The key of the numbering a document of the header falls under, when the
    // run may number it on from its own last number; empty when it must ask the books.
    QString kluczNumeracji(const TNumberingContext& Numeracja, const db::Dataset& Dok);
    std::unique_ptr<TEksportBaseProgress> progress_;
    // What the chart said in this run, by account number (an empty optional: no
    // such account) and by pair of accounts; both go when an account is added.
    QHash<QString, std::optional<TKontoRec>> konta_;
    QHash<QString, TWynikKontroli> kontrole_;
    // Under the numbering lock no one else numbers: the last number the run gave
    // by symbol and period, and whether a symbol is numbered by month (empty
    // optional: a symbol without a known numbering).
    QHash<QString, int> numery_;
    QHash<QString, std::optional<bool>> miesieczne_;
    bool locked_ = false;
};

class TEksportYW : public TEksportBase
{
public:
    using TEksportBase::TEksportBase;
    QDate DataKs;
    void SetDataKs(const QDate& D) { DataKs = D; }

protected:
    QString KodDekretu() const override { return QStringLiteral("RYW"); }
    QDate DataKsiegowania(const TWzorRow&) const override { return DataKs; }
};

class TEksportWX : public TEksportBase
{
public:
    using TEksportBase::TEksportBase;

protected:
    QString KodDekretu() const override { return QStringLiteral("RWX"); }
};

// No row of a table of the books has Pole = Wartosc (and, when given,
// WarunekPole = WarunekWartosc). Tables starting with "D" are the global
// database's, "R" the year's. Names not in the books' catalogue throw db::Error;
// values are bound.
bool CzyBrakWartosci(const QString& Tabela, const QString& Pole, const QVariant& Wartosc,
                     const QString& WarunekPole = QString(), const QVariant& WarunekWartosc = QVariant());
// The largest value of the field plus one (1 for an empty table), same rules.
int MaxWartosc(const QString& Tabela, const QString& Pole, const QString& WarunekPole = QString(),
               const QVariant& WarunekWartosc = QVariant());
