// The users window "UŻYTKOWNICY": who holds which lock of the year, and since
// when, read from the lock table. The main window's "Aktywni użytkownicy" and
// the closing-months window open it modally over the shared lock table.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>

class QPushButton;
class QToolButton;

namespace db {
class Dataset;
}
namespace widgets {
class DBGrid;
class DataSourceComponent;
} // namespace widgets

class TfrmUzytkownicy : public widgets::Form
{
public:
    explicit TfrmUzytkownicy(QWidget* parent = nullptr);

    // The three columns: login, user name and the time the lock was taken.
    void SetFields(const QString& LoginField, const QString& NameField, const QString& DateField);

    widgets::DataSourceComponent* dseUzytkownicy;
    widgets::DBGrid* dbgUzytkownicy;
    QPushButton* btnZamknij;
    QToolButton* sbnPomoc;

private:
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmUzytkownicy> frmUzytkownicy;

// Shows the window modally over the dataset (refreshed first); nothing happens
// while one is open already.
void ShowUzytkownicy(db::Dataset& DataSet, const QString& LoginField, const QString& NameField,
                     const QString& DateField);
