// The small year chooser ("Wybierz rok") over a query of another firm's years.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>

class QPushButton;

namespace db {
class Dataset;
}

namespace widgets {
class DBGrid;
class DataSourceComponent;
} // namespace widgets

// The grid of fiscal years (year, start, end) that the year windows share.
widgets::DBGrid* NewYearGrid(QWidget* parent, widgets::DataSourceComponent* source);

class TfrmWybierzRok : public widgets::Form
{
public:
    explicit TfrmWybierzRok(QWidget* parent = nullptr);

    widgets::DBGrid* dbgLataObr;
    widgets::DataSourceComponent* dseRok;
    QPushButton* btnWybierz;
    QPushButton* btnZamknij;

private:
    QPointer<QWidget> leftControl_; // where a jump to a button came from
};

// Shows "Wybierz rok" over the query; false at once for an empty one, else true
// when the user chose (the query stays on the chosen row).
bool ChooseRokFromQuery(db::Dataset& Query);
