// The dictionary kind chooser "Kartoteki - [ Wybór ]": the six fixed
// dictionaries and the user-defined ones, one row each, for the account windows
// that tie an account to a dictionary.
#pragma once

#include "platform/widgets/Form.h"

#include <QList>
#include <QPointer>

class QPushButton;
class QTableWidget;
class QToolButton;

class TfrmWyborKart : public widgets::Form
{
public:
    explicit TfrmWyborKart(QWidget* parent = nullptr);

    QTableWidget* sgKartoteki; // one column, the title row "NAZWA"
    QPushButton* btnOK;        // "Wy&bierz"
    QPushButton* btnZamknij;   // "&Zamknij"
    QToolButton* sbnPomoc;

    // The most rows the grid takes, the title row included in the count of the
    // original grid: at most 994 user dictionaries are listed.
    static constexpr int MaxRowIndex = 1000;

    // Moves to the first row of the kind (kind 7: the first user dictionary);
    // a kind not listed leaves the grid where it is.
    void SelectKart(int kind);
    int Kind = 1; // the choice: kind 1..7
    int Id = 0;   // for kind 7 the user dictionary's ID

private:
    void fill();
    void take(int row);
    void keyDown(int& key, Qt::KeyboardModifiers shift);
    QList<int> kinds_;
    QList<int> ids_;
};

// Shows the chooser preset to kind when above 0; true when confirmed, with the
// chosen kind and (kind 7) the dictionary's ID; otherwise kind 0.
bool ChooseKartotekaKind(int& kind, int& id);
