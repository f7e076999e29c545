// A drop-down list of the months between two dates ("Listopad 2012" …) for the
// period filters of the journals and statements; choosing an item gives the first
// and last day of that month.
#pragma once

#include <QComboBox>
#include <QDate>
#include <functional>
#include <vector>

class TComboBoxMonth : public QComboBox
{
public:
    explicit TComboBoxMonth(QWidget* parent = nullptr);

    QDate dateStart() const { return dateStart_; }
    void setDateStart(const QDate& date);
    QDate dateFinish() const { return dateFinish_; }
    void setDateFinish(const QDate& date);
    int dropDownCount() const { return maxVisibleItems(); }
    void setDropDownCount(int count) { setMaxVisibleItems(count); }

    // One item per month from start's month to finish's month; the chosen month
    // (MonthStart, MonthEnd) changes only with the next ApplySelection.
    void FillMonths(const QDate& finish, const QDate& start);
    // Takes the chosen item's month (null dates when none is chosen), then onChange.
    void ApplySelection();
    QDate monthStart() const { return monthStart_; }
    QDate monthEnd() const { return monthEnd_; }

    // The user chose an item.
    std::function<void(TComboBoxMonth*)> onChange;

private:
    struct Month
    {
        QDate first;
        QDate last;
    };
    QDate dateStart_;
    QDate dateFinish_;
    std::vector<Month> months_;
    QDate monthStart_;
    QDate monthEnd_;
};
