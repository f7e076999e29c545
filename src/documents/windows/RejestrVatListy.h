// The JPK value lists of a VAT entry bound to the entry editor's controls and to
// the entry's working row: the goods and services groups and the procedures on
// check lists (each item's code in Qt::UserRole, its description as text), the
// document type on a fixed drop-down list. Both the row and the control must be
// given; a missing one is a programming error (std::logic_error).
#pragma once

#include <QChar>
#include <QString>
#include <memory>

class QComboBox;
class QListWidget;

namespace db {
class Dataset;
}

class IZoGrupyTowarowIUslug
{
public:
    virtual ~IZoGrupyTowarowIUslug() = default;
    virtual void Clear() = 0;          // LISTA_GTU := ""
    virtual void Fill(QChar side) = 0; // "Z": emptied and disabled; else the 13 groups, stored ones ticked
    virtual void Store() = 0;          // LISTA_GTU := what the list shows
};

class IZoProcedury
{
public:
    virtual ~IZoProcedury() = default;
    virtual bool HasMarza() = 0;     // LISTA_PROCEDUR holds "MR_UZ" or "MR_T"
    virtual void Store() = 0;        // LISTA_PROCEDUR := what the list shows
    virtual void FillZakup() = 0;    // the 2 purchase items, stored ones ticked
    virtual void FillSprzedaz() = 0; // the 13 sale items, stored ones ticked
    virtual void Clear() = 0;        // LISTA_PROCEDUR := ""
};

class IZoTypyDowodow
{
public:
    virtual ~IZoTypyDowodow() = default;
    virtual void Clear() = 0;        // first (empty) line, TYP_DOWODU := -1
    virtual void FillZakup() = 0;    // the four purchase texts
    virtual void FillSprzedaz() = 0; // the four sale texts
    virtual void Show(int mode) = 0; // mode 1 (new): line 0; else line TYP_DOWODU + 1 (empty counts as 0)
    virtual void Store() = 0;        // TYP_DOWODU := selected line - 1
};

// The dataset is the entry's working row (in edit or insert state when storing).
class TZoGrupyTowarowIUslug : public IZoGrupyTowarowIUslug
{
public:
    TZoGrupyTowarowIUslug(db::Dataset* data, QListWidget* list);
    void Clear() override;
    void Fill(QChar side) override;
    void Store() override;

private:
    db::Dataset* data_;
    QListWidget* list_;
};

class TZoProcedury : public IZoProcedury
{
public:
    TZoProcedury(db::Dataset* data, QListWidget* list);
    bool HasMarza() override;
    void Store() override;
    void FillZakup() override;
    void FillSprzedaz() override;
    void Clear() override;

private:
    db::Dataset* data_;
    QListWidget* list_;
};

class TZoTypyDowodow : public IZoTypyDowodow
{
public:
    TZoTypyDowodow(db::Dataset* data, QComboBox* combo);
    void Clear() override;
    void FillZakup() override;
    void FillSprzedaz() override;
    void Show(int mode) override;
    void Store() override;

private:
    db::Dataset* data_;
    QComboBox* combo_;
};

// The text a check list shows (and stores): the codes of the ticked items
// joined by "," in list order, a single blank when none is ticked.
QString JpkCheckListText(const QListWidget& list);
