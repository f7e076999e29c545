// A plain drawing of a tax-form page on A4, for the pages whose official drawing
// the library does not carry: a heading with the form symbol, sections with their
// titles, one framed box per position (its number and caption above the value),
// the squares of the multiple-choice positions, the background boxes behind the
// rows, and the form symbol with its edition at the foot. The sketch says what
// the page holds; layOut turns it into components placed in millimetres.
#pragma once

#include "taxprint/PageLayout.h"

#include <QStringList>

namespace taxprint {

struct PageSketch
{
    struct Mark
    {
        QString name;
        QString field;
        PrintKind kind = PrintKind::MarkOnTruth;
        QString option;  // CIT: the text that marks it
        QString caption; // "1. tak"
    };

    // One box of the form: a data label, or a row of marks.
    struct Cell
    {
        QString number;  // the box number printed ("19", "51")
        QString caption; // what it holds ("Nazwisko"); may be empty
        QString name;    // the data label ("qrlPoz_19"); empty for a row of marks
        QString field;
        PrintKind kind = PrintKind::Text;
        report::HAlign align = report::HAlign::Center;
        bool oneLine = false;    // a text that does not wrap
        int span = 1;            // columns of the row
        bool newRow = false;     // starts a row (a group of the form)
        QString sectionTitle;    // a section starts before this box
        std::vector<Mark> marks; // a row of squares instead of a data label
    };

    // A caption of the page that its fill may change: inside a box (noteOf) or as
    // a line of its own after a box (after; empty: at the end of the page).
    struct Note
    {
        QString name;
        QString text;
        QString noteOf; // a box number
        QString after;  // a box number
    };

    PageLayout page; // report settings, fill and edition data; items are made here
    QString form;    // "PIT-5"
    QString title;
    QString titleName = QStringLiteral("txtTytul");
    QString edition; // "(10)"
    QString editionName = QStringLiteral("txtEdycja");
    int pageNumber = 1;
    int pageCount = 1;
    QColor boxColour;
    bool boxesEnabled = false; // as designed
    std::vector<Cell> cells;   // in page order
    std::vector<Note> notes;
};

// The page with its components. Throws std::logic_error when the sketch does not
// fit on the band or leaves fewer places than background boxes.
PageLayout layOut(const PageSketch& sketch);

} // namespace taxprint
