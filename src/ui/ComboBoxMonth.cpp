// TComboBoxMonth: only the user's choice (activated) runs the change handling, so
// refilling the list never moves the chosen month. A refilled list has no item
// chosen (Qt would choose the first one by itself) until the caller picks one.
#include "ui/ComboBoxMonth.h"

namespace {
const char16_t* const kMonthNames[] = {u"Styczeń",  u"Luty",        u"Marzec",   u"Kwiecień",
                                       u"Maj",      u"Czerwiec",    u"Lipiec",   u"Sierpień",
                                       u"Wrzesień", u"Październik", u"Listopad", u"Grudzień"};
}

TComboBoxMonth::TComboBoxMonth(QWidget* parent) : QComboBox(parent)
{
    setMaxVisibleItems(8);
    QObject::connect(this, &QComboBox::activated, [this](int) { ApplySelection(); });
}

void TComboBoxMonth::setDateStart(const QDate& date)
{
    dateStart_ = date;
    FillMonths(dateFinish_, dateStart_);
}

void TComboBoxMonth::setDateFinish(const QDate& date)
{
    dateFinish_ = date;
    FillMonths(dateFinish_, dateStart_);
}

void TComboBoxMonth::FillMonths(const QDate& finish, const QDate& start)
{
    const QSignalBlocker blocker(this);
    clear();
    months_.clear();
    if (!start.isValid() || !finish.isValid()) return;
    for (QDate first(start.year(), start.month(), 1); first <= finish; first = first.addMonths(1)) {
        months_.push_back(Month{first, first.addMonths(1).addDays(-1)});
        addItem(QString::fromUtf16(kMonthNames[first.month() - 1]) + QLatin1Char(' ') +
                QString::number(first.year()).rightJustified(4, QLatin1Char('0')));
    }
    setCurrentIndex(-1);
}

void TComboBoxMonth::ApplySelection()
{
    const int index = currentIndex();
    if (index >= 0 && index < int(months_.size())) {
        monthStart_ = months_[index].first;
        monthEnd_ = months_[index].last;
    } else {
        monthStart_ = QDate();
        monthEnd_ = QDate();
    }
    if (onChange) onChange(this);
}
