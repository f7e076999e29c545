// The date-range group of the filter dialogs: "Od:" and "Do:", "Wszystkie", and
// buttons that fill the range with today, this week, month, calendar year or
// fiscal year.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <utility>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QWidget;

struct TDateRangeBox
{
    QGroupBox* gbxDaty = nullptr;
    QDateEdit* dtpOd = nullptr;
    QDateEdit* dtpDo = nullptr;
    QCheckBox* cbxWszystkie = nullptr;
    QPushButton* btnDzien = nullptr;
    QPushButton* btnTydzien = nullptr;
    QPushButton* btnMiesiac = nullptr;
    QPushButton* btnRokKal = nullptr;
    QPushButton* btnRokObr = nullptr;
};

// Lays the dialog's own date edits into a new group on owner. The buttons stand
// from the day up, or from the fiscal year down with yearFirst; each hands its
// range to setDates, the fiscal year as fiscalYear gives it.
TDateRangeBox NewDateRangeBox(QWidget* owner, const QString& caption, QDateEdit* od, QDateEdit* doDaty,
                              bool yearFirst, const std::function<void(const QDate&, const QDate&)>& setDates,
                              const std::function<std::pair<QDate, QDate>()>& fiscalYear);
