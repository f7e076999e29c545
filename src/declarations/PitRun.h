// The runs of an owner's monthly income-tax advance declaration with its
// PIT-5/A annex (edition 7) in the global location: TPitRun holds what the
// PIT-5 and the PIT-5L share (the two rows and their opening, the previous
// month's row, the header from the owner, the income sources from typed months
// or a firm's books, the user's corrections of P19 and P20 kept until the
// books are read again, saving both rows in one transaction); TPit5Run is the
// PIT-5 (edition 15: business and letting sources, the tax by the scale of the
// year), TPit5LRun the PIT-5L (the flat 19% rate, editions 2 and 3).
#pragma once

#include "declarations/DeklaracjaRun.h"

#include <QVariantMap>
#include <span>
#include <vector>

// One income source of the owner as the query of shares and sources gives it.
struct TPitZrodlo
{
    QString Nip, Regon, Nazwa, Miejsce;
    double Udzial = 0;
    double Przychod[12]{}, Koszty[12]{};
    int Numer = 0; // the firm in this program whose books the source is; 0: typed months
    int MiesStart = 1, MiesKoniec = 12;
};

// What tells the two declarations apart where the run is shared.
struct TPitRodzaj
{
    TEdycjaDeklaracji Edycja;
    int Deklaracja;       // DEKLARACJA of its annex row
    const char* ZestSald; // the work table of the books' turnover list
    int PozCalkowita;     // the base, shown in whole złoty
    int PozZero;          // an empty one is stored as 0
};

class TPitRun : public TDeklaracjaRun
{
public:
    void SetOwner(int OwnerId) { owner_ = OwnerId; }
    int Owner() const { return owner_; }
    const TPitRodzaj& PitRodzaj() const { return rodzaj_; }

    // Reads the previous month's row, then a new declaration is appended,
    // carried and computed whole, or the stored one put into edit (an annex
    // missing is added). False with the finding when the row is missing or
    // locked elsewhere (then the rows stay readable).
    bool Open(bool Nowa, services::Findings& F);
    // Whether the declaration of the owner's period is stored.
    bool Stored();

    virtual void FillHeaderAndSources() = 0;
    // The owner's newest declaration of the kind with its annex (PitDeleteDeklaracja).
    bool DeleteNewest() override;
    // "&Przelicz": the corrections are dropped, the header and sources read
    // again, then the positions derived.
    bool ComputeFromBooks(services::Findings& F) override;

    // A typed change of P19 or P20 kept as the user's correction.
    void AdjustPoz19(double Delta) { poz19Adjust_ += Delta; }
    void AdjustPoz20(double Delta) { poz20Adjust_ += Delta; }
    double Poz19Adjust() const { return poz19Adjust_; }
    void ResetAdjustments() { poz19Adjust_ = poz20Adjust_ = 0; }

    db::Table& Pit() { return Deklaracja(); }
    db::Table& Pit5A() { return Zalacznik(0); }

protected:
    TPitRun(TPitRodzaj Rodzaj);

    QVariantList KluczWiersza() const override;
    void InitRows() override;
    bool LocateRows(services::Findings& F) override;
    void BeforeSave() override;

    // Positions 1 and 4 to 18 and the annex's 1 and 4 to 8 from the owner.
    void fillHeader();
    // Up to Limit sources of a type (0 business, 2 letting) in the order of their first month.
    std::vector<TPitZrodlo> readZrodla(int Typ, int Limit);
    // The source's income and costs from its first month to the declaration's
    // (its share's last when earlier); from the books when FromBooks and it has a firm.
    void sourceAmounts(const TPitZrodlo& Z, bool FromBooks, double& Income, double& Costs) const;
    // A business source's positions from Base on (tax number .. costs shared).
    static void putBusinessSource(db::Table& T, int Base, const TPitZrodlo& Z, double Income, double Costs);
    // The amount fields of a row by position (index = position); others 0.
    static void readAmounts(const db::Table& T, std::span<double> Values);
    // Writes the positions whose value changed.
    static void writeAmounts(db::Table& T, std::span<const double> Values);
    // Copies the named fields of the previous month's declaration into the new one.
    void carry(const QStringList& Names);
    double previous(int Poz) const;
    bool hasPrevious() const { return !poprzednia_.isEmpty(); }

    double poz19Adjust_ = 0, poz20Adjust_ = 0;

private:
    void newAnnex();

    TPitRodzaj rodzaj_;
    int owner_ = 0;
    QVariantMap poprzednia_;
};

class TPit5Run : public TPitRun
{
public:
    TPit5Run();
    // A flat-rate owner's PIT-5 covers letting only.
    void SetFlatRate19(bool On) { flatRate19_ = On; }
    // Whether the owner pays the flat 19% rate (DEKLARACJA 1 of the owner).
    static bool OwnerFlatRate19(db::Database& Global, int OwnerId);

    void CarryFromPrevious() override;
    void FillHeaderAndSources() override;
    void RecalculateSums(services::Findings& F) override;

private:
    bool flatRate19_ = false;
};

class TPit5LRun : public TPitRun
{
public:
    TPit5LRun();
    // 3: whole złoty (edition 3); any other keeps tens of grosz.
    void SetEdycja(int Edition) { wholeZloty_ = Edition == 3; }
    bool WholeZloty() const { return wholeZloty_; }

    void CarryFromPrevious() override;
    void FillHeaderAndSources() override;
    void RecalculateSums(services::Findings& F) override;

private:
    bool wholeZloty_ = false;
};
