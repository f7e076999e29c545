/*
 * Builds the group box with two date edits and five range buttons and returns pointers to its
 * widgets. A click works out a range and passes it to the caller's setDates; the date edits are
 * not written here. The "Wszystkie" box is only created and laid out, so its effect is up to the
 * caller.
 */
#include "documents/windows/DateRangeBox.h"

#include "app/DateUtils.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* rangeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Without this, Enter in a dialog could press a range button instead of the default one.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The callbacks are copied into the button connections and run long after this function returns,
// so whatever they refer to must live as long as the buttons. Both must be set. The date edits
// become children of the new group through its layout.
TDateRangeBox NewDateRangeBox(QWidget* owner, const QString& caption, QDateEdit* od, QDateEdit* doDaty,
                              bool yearFirst, const std::function<void(const QDate&, const QDate&)>& setDates,
                              const std::function<std::pair<QDate, QDate>()>& fiscalYear)
{
    TDateRangeBox r;
    r.gbxDaty = new QGroupBox(caption, owner);
    r.gbxDaty->setObjectName(QStringLiteral("gbxDaty"));
    r.dtpOd = od;
    r.dtpDo = doDaty;
    r.cbxWszystkie = new QCheckBox(QStringLiteral("Wszystkie"), r.gbxDaty);
    r.cbxWszystkie->setObjectName(QStringLiteral("cbxWszystkie"));
    r.btnDzien = rangeButton(r.gbxDaty, "btnDzien", QStringLiteral("Dzień"));
    r.btnTydzien = rangeButton(r.gbxDaty, "btnTydzien", QStringLiteral("Tydzień"));
    r.btnMiesiac = rangeButton(r.gbxDaty, "btnMiesiac", QStringLiteral("Miesiąc"));
    r.btnRokKal = rangeButton(r.gbxDaty, "btnRokKal", QStringLiteral("Rok kalendarzowy"));
    r.btnRokObr = rangeButton(r.gbxDaty, "btnRokObr", QStringLiteral("Rok obrachunkowy"));

    auto* dates = new QGridLayout(r.gbxDaty);
    dates->addWidget(new QLabel(QStringLiteral("Od:"), r.gbxDaty), 0, 0);
    dates->addWidget(od, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Do:"), r.gbxDaty), 1, 0);
    dates->addWidget(doDaty, 1, 1);
    dates->addWidget(r.cbxWszystkie, 2, 1);
    auto* ranges = new QVBoxLayout;
    QList<QPushButton*> order{r.btnDzien, r.btnTydzien, r.btnMiesiac, r.btnRokKal, r.btnRokObr};
    // Only the order in the layout changes; the pointers in the result keep their meaning.
    if (yearFirst) std::reverse(order.begin(), order.end());
    for (QPushButton* b : order)
        ranges->addWidget(b);
    // The button column spans the three rows of dates and check box.
    dates->addLayout(ranges, 0, 2, 3, 1);

    // Each button hands its range of today's date.
    using RangeOf = void (*)(QDate, QDate&, QDate&);
    // Turns a function that fills a first and last day into a click handler. Today's date is read
    // at the click, so a dialog left open past midnight still gives the current range.
    auto range = [setDates](QPushButton* b, RangeOf of) {
        QObject::connect(b, &QPushButton::clicked, b, [setDates, of] {
            QDate first, last;
            of(QDate::currentDate(), first, last);
            setDates(first, last);
        });
    };
    range(r.btnTydzien, WeekRange);
    range(r.btnMiesiac, MonthRange);
    range(r.btnRokKal, YearRange);
    QObject::connect(r.btnDzien, &QPushButton::clicked, r.btnDzien,
                     [setDates] { setDates(QDate::currentDate(), QDate::currentDate()); });
    // fiscalYear is asked at each click, so a year changed in the meantime is taken into account.
    QObject::connect(r.btnRokObr, &QPushButton::clicked, r.btnRokObr, [setDates, fiscalYear] {
        const auto [first, last] = fiscalYear();
        setDates(first, last);
    });
    return r;
}
