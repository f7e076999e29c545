// The posting editor "Dekret" of one posting of the document being edited. It
// works on a working record of its own; EditDekret writes that record back into
// the document's postings set and keeps the settlement item it feeds in step.
// Nothing reaches the year tables here: the document editor saves its sets.
#pragma once

#include "accounts/Znaczniki.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/Form.h"

#include <QDate>
#include <QPointer>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TCustomDBParserEdit;
using TDBParserEdit = TCustomDBParserEdit;
class TExtParser;

namespace widgets {
class DBEdit;
}

// Mode 0 edits posting IdDekret of Zapisy, 1 adds one with the proposed accounts,
// description and amounts. Changes only the given sets (the working set).
// mrOk saved ("&Zapisz"), mrRetry saved with "&Dalej", mrCancel cancelled.
int EditDekret(int IdDok, int IdDekret, db::Dataset& Dok, db::Dataset& Zapisy, db::Dataset& Rozrach,
               db::Dataset& RozrPoz, int Mode, const QString& KontoWn = QString(),
               const QString& KontoMa = QString(), const QString& Opis = QString(), double Kwota = 0,
               double KwotaWal = 0, QWidget* Editor = nullptr);

class TfrmEdDekret : public widgets::Form
{
public:
    // The kinds of TYPROZR (TTypRozrachunku) are the list's items, in their order.
    explicit TfrmEdDekret(QWidget* Editor = nullptr);
    ~TfrmEdDekret() override;

    // Binds the working record (already holding the posting) and shows its
    // accounts, currency, rate, settlement kind and marker; DataPlatnosci is the
    // payment date proposed.
    void LoadDekret(const QDate& DataOperacji, const QDate& DataPlatnosci);

    // An account field changed: its text as the chart spells it, its name, then
    // the currency and the settlement kind of the two accounts.
    void KontoChanged(QLineEdit* Edit);
    // KWOTA := rate × KWOTAWAL, rounded.
    void Przelicz();
    // The rate of the latest table of the active rate kind, through the chooser.
    void ChooseKurs();
    void ChooseKonto(QLineEdit* Edit);
    // The account linked to a dictionary entry chosen by kind and entry.
    void ChooseKartoteka(QLineEdit* Edit);
    void ChooseOpis();
    // Refills the marker list from the contractors of the two accounts.
    void FillZnaczniki();
    // Checks and closes with Result (mrOk "&Zapisz", mrRetry "&Dalej"); false when refused.
    bool Zapisz(ModalResult Result);

    // The posting currency of the accounts now shown.
    const QString& Waluta() const { return waluta_; }
    // Whether the settlement kind list shows kind 0 (and is enabled).
    bool DoRozliczenia() const;
    QDate DataPlatnosci() const;

    db::MemTable mdZapis; // the working record
    db::DataSource dsZapis{&mdZapis};

    QLineEdit* edtKontoWn;
    QToolButton* btnKontoWn;
    QToolButton* btnKartWn;
    QLabel* lblNazwaWn;
    QLineEdit* edtKontoMa;
    QToolButton* btnKontoMa;
    QToolButton* btnKartMa;
    QLabel* lblNazwaMa;
    QLabel* lblKwotaWal;
    TDBParserEdit* edtKwotaWal;
    QLabel* lblKodWal;
    QLabel* lblKurs;
    QLineEdit* edtKurs;
    QToolButton* btnKurs;
    QPushButton* btnPrzelicz;
    TDBParserEdit* edtKwota;
    QLabel* lblPLN;
    widgets::DBEdit* edtOpis;
    QToolButton* btnOpis;
    QComboBox* cbxTypRozr;
    QDateEdit* detDataPlatnosci;
    QLabel* lblZnacznik;
    QComboBox* cbxZnacznik;
    QLabel* lblZnacznikPole; // "[Nazwa]" / "[Opis]": what typing searches
    QPushButton* btnDalej;
    QPushButton* btnOK; // "&Zapisz"
    QPushButton* btnAnuluj;

private:
    void UpdateWaluta();
    void UpdateTypRozr();
    void ShowZnaczniki();
    void SearchZnacznik(const QString& Typed);
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void KwotaWalChanged();
    void PlaceOverEditor();

    QPointer<QWidget> editor_;
    QPointer<QWidget> leftControl_;
    TExtParser* parser_;
    QDate dataOperacji_;
    QString waluta_ = QStringLiteral("PLN");
    QString lastWaluta_; // the foreign amount last entered, in its currency
    double lastKwotaWal_ = 0;
    bool settingWaluta_ = false;
    bool kontoChanging_ = false;
    bool rozrachunkowe_ = false;
    bool loaded_ = false;
    QList<TZnacznik> znaczniki_;
    bool szukajOpis_ = false;
    QString szukane_;
};
