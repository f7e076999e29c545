// The posting schemes of a module and firm: the browser "Schematy księgowań
// modułu …" with its schemes on the left and the current scheme's templates on
// the right, the name editor and the template editor, and TWzorce, the chooser
// the import dialogs call. Everything read or written goes through the scheme
// engine (exchange/SchematyKs.h) on the administration connection.
#pragma once

#include "exchange/SchematyKs.h"
#include "platform/widgets/Form.h"

#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TBitSelect;
class TDBGridSel;
class TUMConnect;
class TZoRegistry;

namespace db {
class Database;
class MemTable;
} // namespace db
namespace listkit {
class ActionTable;
class GridTools;
} // namespace listkit
namespace widgets {
class DataSourceComponent;
}

// Module code as the captions write it ("WX").
QString KodModulu(int Modul);

// The browser of one module's and firm's schemes.
class TfrmSchemat : public widgets::Form
{
public:
    TfrmSchemat(db::Database& Admin, int Modul, int Firma, QWidget* parent = nullptr);
    ~TfrmSchemat() override;

    // The framework's selection grids (marks by ID) with the shared tools: text
    // export (Ctrl+E) and search (Ctrl+S) on both, the column editor (Ctrl+K) on
    // the templates.
    TDBGridSel* grdSchematy;
    TDBGridSel* grdWzorce;
    QPushButton *btnWybierz, *btnEdytujSchemat, *btnNowySchemat, *btnUsunSchemat;
    QPushButton *btnEdytujWzorzec, *btnNowyWzorzec, *btnUsunWzorzec, *btnZamknij;

    // The current scheme (nullptr when there is none).
    const TSchematKs* BiezacySchemat() const;
    const QList<TSchematKs>& Schematy() const { return schematy_; }
    const QList<TWzorzecKs>& Wzorce() const { return wzorce_; }

    void NowySchemat();
    void EdytujSchemat();
    void UsunSchematy();
    void NowyWzorzec();
    void EdytujWzorzec();
    void UsunWzorce();
    // Re-reads both lists, standing on StanNa (or the current scheme) when it exists.
    void Odswiez(int StanNa = 0);

    // The grid's shown columns into its text file.
    void EksportujTekst(TDBGridSel* Grid);
    // The index in Wzorce() of the current template, -1 for none.
    int BiezacyWzorzec() const;

private:
    void wypelnijWzorce();
    void ustawPrzyciski();
    void edytujSchemat(bool nowy);
    void edytujWzorzec(bool nowy);
    QList<int> zaznaczone(TBitSelect* znaczniki) const;

    db::Database& admin_;
    int modul_, firma_;
    QList<TSchematKs> schematy_;
    QList<TWzorzecKs> wzorce_;
    std::unique_ptr<db::MemTable> mdSchematy_, mdWzorce_;
    widgets::DataSourceComponent *dseSchematy_ = nullptr, *dseWzorce_ = nullptr;
    TBitSelect *bsSchematy_ = nullptr, *bsWzorce_ = nullptr;
    std::unique_ptr<listkit::GridTools> narzSchematy_, narzWzorce_;
    std::unique_ptr<listkit::ActionTable> akcjeSchematy_, akcjeWzorce_;
    bool wczytywanie_ = false;
};

// The name editor "Schematy księgowań".
class TfrmEdNazwaSchem : public widgets::Form
{
public:
    TfrmEdNazwaSchem(db::Database& Admin, const TSchematKs& Schemat, QWidget* parent = nullptr);
    QLineEdit* edtNazwa;
    QPushButton *btnOK, *btnAnuluj;
    const TSchematKs& Schemat() const { return schemat_; }

private:
    bool zatwierdz();
    db::Database& admin_;
    TSchematKs schemat_;
    QString pierwotna_;
};

// The template editor "Wzorzec księgowania".
class TfrmEdWzorzecKs : public widgets::Form
{
public:
    TfrmEdWzorzecKs(db::Database& Admin, int Modul, const TWzorzecKs& Wzorzec, QWidget* parent = nullptr);
    QLineEdit *edtKontoWn, *edtKontoMa, *edtOpis, *edtMnoznik = nullptr;
    QComboBox* cbxTypKwoty;
    QComboBox* cbxTypListy = nullptr;    // module 5
    QComboBox* cbxTypRozrach = nullptr;  // module 5
    QCheckBox* chkSuma = nullptr;        // module 5
    QListWidget* clbSuma = nullptr;      // module 5: działów, urzędów skarbowych, pracowników
    QComboBox* cbxWydarzenie = nullptr;  // module 8 (no events in this system)
    QLabel* lblLegenda;
    QPushButton *btnOK, *btnAnuluj;
    const TWzorzecKs& Wzorzec() const { return wzorzec_; }

    // What the controls hold now.
    TWzorzecKs Odczytaj(bool& MnoznikPoprawny) const;

private:
    void zaladujTypy(bool wybierzPierwszy);
    void typKwotyWybrany();
    void typListyZmieniony();
    bool zatwierdz();

    db::Database& admin_;
    int modul_;
    TWzorzecKs wzorzec_;
    QList<TTypKwoty> typy_;
};

// The chooser of the import dialogs.
class TWzorce
{
public:
    TWzorce(TZoRegistry* Registry, TUMConnect* Connect);
    ~TWzorce();
    // 1 chosen, 0 closed otherwise, 2 closed while the module and firm have no
    // scheme, -1 / -2 the scheme or template table cannot be opened, -3 a
    // module without schemes.
    int SelectSchemat(int Modul, int Firma, QString& SchemeName, int& SchemeId);

    QString HelpFile;
    int HelpContext = 0;

private:
    TZoRegistry* registry_;
    TUMConnect* connect_;
};
