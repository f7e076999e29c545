// The data check window "Kontrola i naprawa danych.": a tree of the thirteen
// checks on the left, the chosen check's page on the right with its explanation,
// its result, "&Kontrola" and, where the check has one, its repair and the text
// export of the result. The checks and repairs are the engine's
// (app/KontrolaDanych.h); the window asks the questions, shows the progress and
// refuses a repair to a user without the right to it.
#pragma once

#include "app/KontrolaDanych.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/widgets/Form.h"

#include <QList>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace widgets {
class DBGrid;
class DataSourceComponent;
} // namespace widgets

class TfrmKontrola : public widgets::Form
{
public:
    explicit TfrmKontrola(QWidget* parent = nullptr);
    ~TfrmKontrola() override;

    // One check's page and what it shows.
    struct TStrona
    {
        int Nr = 0;
        QWidget* Strona = nullptr;
        QLabel* Objasnienie = nullptr;
        widgets::DBGrid* Dane = nullptr; // none for the checks that only say their result
        widgets::DataSourceComponent* Zrodlo = nullptr;
        db::Dataset* Wynik = nullptr;
        QPushButton* Kontrola = nullptr;
        QPushButton* Naprawa = nullptr; // none where the check has no repair
        QToolButton* Eksport = nullptr; // none where the check has no export
    };

    void ShowPage(int Nr);
    int CurrentPage() const;
    const TStrona& Page(int Nr) const { return strony_.at(Nr - 1); }

    void Kontrola(int Nr);
    void Naprawa(int Nr);
    void Eksport(int Nr);

    QTreeWidget* dxtlFirma;
    QLabel* rxlblNazwaStrony;
    QStackedWidget* ntbStrony;
    QLabel* lblSumaNetto;
    QLabel* lblSumaVat;
    QPushButton* btnZamknij;

private:
    void buildPage(const TKontrolaDef& def);
    void setButtons(int Nr);
    void closeResult(int Nr);
    void usunNiepowRozrachunki();
    void naprawRejestr();
    void kontrolaBilansu();
    void kontrolaVat();
    void edytujDokument();
    void naprawPowiazania();

    QList<TStrona> strony_;
    db::Query qryWynik_[kkLiczbaKontroli + 1];
    db::MemTable mtbZagubioneRej_, mtbNiepowBilans_, mtbNiezgodVat_;
    TKontrolaBilansu bilans_;
    TKontaVat kontaVat_;
};

// Makes the window, shows it modally and releases it.
void ShowKontrola();
