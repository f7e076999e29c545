// "Powiązanie kont z kartoteką": the unlinked sub-accounts of one account above,
// the entries of one dictionary below. Each sub-account is offered the entry
// whose name matches it best; the user assigns entries one by one and confirms.
// Links reach the chart only when every sub-account has its entry; unfinished
// work may be kept and is offered again on the same account.
#pragma once

#include "accounts/Powiazania.h"
#include "platform/widgets/Form.h"

class QCheckBox;
class QPushButton;
class QTableWidget;
class QToolButton;

class TfrmPowiazania : public widgets::Form
{
public:
    explicit TfrmPowiazania(QWidget* parent = nullptr);

    QTableWidget* dbgKonta;   // "DANE KONTA"
    QTableWidget* dbgPozycje; // "DANE KARTOTEKI"
    QCheckBox* cbxUkryj;
    QPushButton* btnPrzypisz;
    QPushButton* btnNastepne;
    QPushButton* btnNowy;
    QPushButton* btnZatwierdz;
    QPushButton* btnAnuluj;
    QToolButton* sbnSzukajKonta;   // Ctrl+S
    QToolButton* sbnSzukajPozycje; // Shift+Ctrl+S

    // Fills the window for the parent account and the chosen dictionary
    // (InnaKartId: the user dictionary of kind 7).
    void Setup(int IdParent, int Kind, QList<TPowiazanieKonto> Konta, QList<TPozycjaKartoteki> Pozycje,
               int NumerWidth, bool NipRule, int InnaKartId = 0);

    // The state behind the grids (tests read it).
    const QList<TPowiazanieKonto>& Konta() const { return konta_; }
    int CurrentKonto() const;   // index in Konta(), -1 when none
    int CurrentPozycja() const; // index in the entries, -1 when none
    void SelectKonto(int index);

    // The actions.
    bool Przypisz(); // false when refused
    void Nastepne();
    // A new entry in the dictionary's own editor, then current below.
    void Nowy();
    void Zatwierdz();
    // Orders the sub-accounts / entries by a column (the link column does not order).
    void SortKonta(int column);
    void SortPozycje(int column);

    // The search in the grid's current column: each change of the text and
    // "&Znajdź" search from the first row, "&Następny" (F3) from the row after the
    // current one; a row matches when its text begins with the text, letter case
    // ignored.
    void Szukaj(QTableWidget* grid);

    // "[brak]" or "[number, fields…]".
    QString LinkText(const TPowiazanieKonto& konto) const;

private:
    void fillKonta();
    void fillPozycje();
    void match();
    bool saveProgress();
    bool askOnClose();
    QString numer(qint64 value) const;
    int IdParent_ = 0;
    int Kind_ = 0;
    int innaKartId_ = 0;
    int numerWidth_ = 0;
    bool nipRule_ = false;
    bool matching_ = true;
    int kontaOrder_ = 0;    // the sub-accounts come by number
    int pozycjeOrder_ = -1; // the entries by their name field, which may not be shown
    bool done_ = false;     // links written or the choice made: the close asks nothing more
    QList<TPowiazanieKonto> konta_;
    QList<int> rows_; // grid row → index in konta_
    QList<TPozycjaKartoteki> pozycje_;
};

// Opens the links window for the sub-accounts of the account; asks the chart's
// edit right, the dictionary, and what to do with work kept for another one.
void ShowPowiazania(int IdParent, const QString& NumerParent);
