// The firm's year list ("Wybór roku"): the user picks the year to work in,
// creates a new one (the new-year window) or deletes one with its folder. The
// year choice shows it modally; the main window as a child window. Each role has
// its own window reference.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>
#include <memory>

class QAction;
class QPushButton;

namespace widgets {
class DBGrid;
class DataSourceComponent;
} // namespace widgets

class TfrmGetRok : public widgets::Form
{
public:
    explicit TfrmGetRok(QWidget* parent = nullptr);
    ~TfrmGetRok() override;

    widgets::DBGrid* dbgLataObr;
    widgets::DataSourceComponent* dseRok;
    QAction* acnWybor;
    QAction* acnNowy;
    QAction* acnUsun;
    QAction* acnZamknij;
    QPushButton* btnWybierz;
    QPushButton* btnNowy;
    QPushButton* btnUsun;
    QPushButton* btnZamknij;

    // Enables "Wybierz" and "Usuń" while the list is not empty.
    void UpdateActions();
    void NowyRok();
    void UsunRok();

private:
    class Watch;
    std::unique_ptr<Watch> watch_;
    QPointer<QWidget> leftControl_; // where a jump to a button came from
};

extern QPointer<TfrmGetRok> frmGetRok;      // the child window of the main window
extern QPointer<TfrmGetRok> frmGetRokWybor; // the modal list of the year choice
