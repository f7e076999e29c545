// A declaration as a headless run: the rows of one period (the declaration and
// the annexes kept beside it) opened for a new declaration or located and put
// into edit, computed from the books, carried from the previous period, the
// derived positions recomputed, checked, and saved in one transaction together
// with the marking of a correction; the e-declaration field sets taken from its
// datasets. Nothing here shows a window or asks: every run answers with
// findings, which the form window shows and a batch records.
//
// What differs between the editions of a form is data (TEdycjaDeklaracji: the
// kind, form name, version, template, location and tables, key fields); what
// differs between the kinds is a small run class over this base. The kinds of
// the kind table get their descriptor from it (EdycjaDeklaracji), so no table
// name is written anywhere else.
#pragma once

#include "declarations/EDeklaracjeLib.h"
#include "plugins/ZxUnknown.h"
#include "services/Findings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TZoDaneZalacznikowDeklaracji;

namespace db {
class Database;
class Dataset;
class Field;
class Table;
} // namespace db

// One edition of a declaration form.
struct TEdycjaDeklaracji
{
    std::uint8_t Rodzaj = 0; // the code in the kind table; 0 for a form outside it
    QString Nazwa;           // "CIT-2", "JPK-V7M"
    int Wersja = 0;          // WERSJA of a new row
    QString DataWzoru;       // the PDF template's folder; "" for a form without one
    QString Baza, Sesja;     // the location the tables live in ("dbFirm", "ssnFirm")
    QString Tabela;          // the declaration rows
    QStringList Zalaczniki;  // annex tables holding one row per declaration row
    QString Klucz;           // the key fields of a row, ";"-joined
    QString PolePrefix;      // the dataset prefix of the PDF form's fields ("POZ_" for older tables)
    // The edition's boxes of named quantities ("DoWplaty" → "P51"): a kind's
    // computation names what it fills, each edition says where it goes.
    QHash<QString, QString> Pola;
};

// The descriptor of a kind of the kind table in the firm location; a kind
// without a declaration table gives an empty Tabela.
TEdycjaDeklaracji EdycjaDeklaracji(std::uint8_t Rodzaj);

class TDeklaracjaRun
{
public:
    explicit TDeklaracjaRun(TEdycjaDeklaracji Edycja);
    virtual ~TDeklaracjaRun(); // rows still in edit are cancelled
    TDeklaracjaRun(const TDeklaracjaRun&) = delete;
    TDeklaracjaRun& operator=(const TDeklaracjaRun&) = delete;

    const TEdycjaDeklaracji& Edycja() const { return edycja_; }
    std::uint8_t Rodzaj() const { return edycja_.Rodzaj; }

    void SetOkres(int Rok, int Miesiac, bool Kwartalna = false);
    int Rok() const { return rok_; }
    int Miesiac() const { return miesiac_; }
    bool Kwartalna() const { return kwartalna_; }

    // A new declaration: the rows appended and their key filled. False (with
    // the finding) when a row is locked elsewhere.
    bool Append(services::Findings& F);
    // The period's stored rows put into edit; false with the finding when a row
    // is missing (the rows are then left closed) or locked by another
    // workstation (the rows stay readable, in browse).
    bool Load(services::Findings& F);
    // The period's stored rows located for reading only (printing, e-declaration data).
    bool Locate(services::Findings& F);

    // The whole computation of a new declaration or of "Przelicz": the header,
    // the books, the carried positions and the derived ones. False when a check
    // stopped it (the finding names the field to focus).
    virtual bool ComputeFromBooks(services::Findings& F) = 0;
    // Takes what carries over from the previous period's declaration.
    virtual void CarryFromPrevious() {}
    // Recomputes the derived positions after a position was changed.
    virtual void RecalculateSums(services::Findings& F) = 0;
    // The checks before saving: questions the save takes answers to.
    virtual void Check(services::Findings& F);
    // A box of the form bound to the column Pole was clicked (its value already
    // posted): the boxes that depend on it follow.
    virtual void CheckBoxClick(const QString& Pole) { (void)Pole; }

    // Saves every row in one transaction. A correction issued (SetKorekta)
    // clears the sending data of the row and makes it "niewysłana" in the same
    // write. Check's questions stop the save unless answered to go on. False
    // with the finding when it stopped or failed (the rows stay in edit).
    bool Save(services::Findings& F, const services::Answers& A = {});
    // Rows in edit go back to what is stored.
    void Cancel();

    // Deletes the declaration of the period from every table of the kind in one
    // transaction. Refuses (false, nothing deleted) any period but the newest;
    // the newest is read inside the transaction, so a period another workstation
    // added meanwhile is not bypassed. By default the descriptor's tables, by
    // ROK_ID and MIESIAC_ID.
    virtual bool DeleteNewest();

    // Called inside the save's transaction after the rows are posted (the form
    // window saves its attachments there): a throw undoes the whole save.
    std::function<void()> OnSaveInTransaction;

    // The user agreed to turn a sent declaration into a correction.
    void SetKorekta(bool On) { korekta_ = On; }
    bool Korekta() const { return korekta_; }

    bool Editing() const;
    db::Table& Deklaracja() { return *tabele_.front(); }
    // The annex table n (from 0, in descriptor order).
    db::Table& Zalacznik(int N) { return *tabele_.at(size_t(N) + 1); }
    // The datasets that follow the declaration row in the e-declaration data.
    virtual QList<db::Dataset*> ZalacznikiEDeklaracji();

    // Attachment pages the run keeps beside its rows (continuation sheets, further
    // copies of the form), one document each in the form window; nullptr: none.
    virtual TZoDaneZalacznikowDeklaracji* Strony() { return nullptr; }
    // Reads the stored pages of declaration Id (once per Id: pages the window
    // shows are not read again under it).
    virtual void WczytajStrony(int Id) { (void)Id; }
    // A check box of the form was clicked and its field holds the new value;
    // Strona 0 is the main form, else the page from 1. A question comes back as a
    // finding and the click is repeated with the answers.
    virtual void CheckBoxClick(const QString& Pole, int Strona, services::Findings& F,
                               const services::Answers& A)
    {
        // A form without pages or questions: only the boxes that depend on it follow.
        (void)Strona, (void)F, (void)A;
        CheckBoxClick(Pole);
    }
    // The form field a chosen tax office goes into ("": the form has none).
    virtual QString PoleUrzedu() const { return edycja_.Pola.value(QStringLiteral("UrzadSkarbowy")); }
    // True when the form window fills the tax office (PoleUrzedu) and KOD_US of a
    // new declaration (it may ask the e-filing library for the code); false when
    // the run fills them from the firm record itself.
    bool UrzadOdOkna() const { return urzadOdOkna_; }
    // The caption of the form window showing the run; "": the window's own.
    virtual QString Tytul() const { return {}; }
    // The purpose boxes (first filing, correction) the form window locks a sent
    // declaration by; none: the window's own.
    virtual QStringList PolaCelu() const
    {
        if (!edycja_.Pola.contains(QStringLiteral("CelKorekta"))) return {};
        return {edycja_.Pola.value(QStringLiteral("CelZlozenie")), edycja_.Pola.value(QStringLiteral("CelKorekta"))};
    }

    // The e-declaration field sets of the rows where they stand: the declaration
    // row first, then each annex.
    ZxPtr<IZxDaneEDeklaracji> BuildDaneEDeklaracji();

    // The descriptor's location; throws db::Error when it is not open.
    db::Database& Baza() const;

    // The field of the declaration row holding a named quantity of the edition
    // (Pola); nullptr when the edition has no box for it.
    db::Field* Pole(const QString& Wielkosc);

    // "POZ_n"
    static QString Poz(int N);

protected:
    // The key values of the period's rows, in Klucz order (default: year, month).
    virtual QVariantList KluczWiersza() const;
    // Fills a new row set (after the append): key and version by default.
    virtual void InitRows();
    // Locates the period's rows; false with the finding when one is missing.
    virtual bool LocateRows(services::Findings& F);
    // Just before the rows are posted, inside the save's transaction.
    virtual void BeforeSave() {}

    // The previous period's row of a table by column name, upper case; empty when
    // there is none. Nowa: the newest row of the table (a new declaration goes
    // after it); else the newest row before the period.
    QVariantMap PreviousRow(const QString& Table, bool Nowa) const;

    void SetUrzadOdOkna(bool On) { urzadOdOkna_ = On; }

    std::vector<std::unique_ptr<db::Table>> tabele_;

private:
    void openTables();

    TEdycjaDeklaracji edycja_;
    int rok_ = 0, miesiac_ = 0;
    bool kwartalna_ = false;
    bool korekta_ = false;
    bool urzadOdOkna_ = false;
};

// The run of a kind of the kind table, through the services' declaration-form
// maker; nullptr when the kind's run is not built.
std::unique_ptr<TDeklaracjaRun> CreateDeklaracjaRun(std::uint8_t Rodzaj);

// Each subsystem that builds kinds registers its runs' maker at start-up; the
// services' declaration-form maker dispatches over this table by kind.
using DeklaracjaRunMaker = std::function<TDeklaracjaRun*(std::uint8_t Rodzaj)>;
void RegisterDeklaracjaRun(std::initializer_list<std::uint8_t> Rodzaje, DeklaracjaRunMaker Make);
// The registered run of the kind (a new run owned by the caller), nullptr when none.
TDeklaracjaRun* MakeRegisteredDeklaracjaRun(std::uint8_t Rodzaj);

// The e-declaration data of a stored declaration of the kind, with no window:
// the kind's run located on the period. Nil when the kind has no run or the row
// is missing (the finding says which).
ZxPtr<IZxDaneEDeklaracji> GetDaneEDeklaracji(std::uint8_t Rodzaj, int Miesiac, int Rok,
                                             services::Findings& F);
