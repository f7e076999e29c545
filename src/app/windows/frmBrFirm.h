// The firm chooser window ("Wybór firmy"): the firms a module keeps, or in the
// restricted mode only those where the user has rights (with a warning panel
// saying so). Confirming with "Wy&bierz" or a double click gives mrOk and the
// chosen firm's ID; the grid passes only Esc and Ctrl+Enter to the dialog keys.
#pragma once

#include "app/ZoRegistry.h"
#include "platform/widgets/Form.h"
#include "services/Services.h"

#include <QList>
#include <QPointer>

class QLabel;
class QTableWidget;

class TfrmBrFirm : public widgets::Form
{
public:
    using Row = services::FirmChoice;

    TfrmBrFirm(TZoModule module, bool restricted, QWidget* parent = nullptr);

    void setRows(const QList<Row>& rows);
    // Puts the cursor on the firm with this ID, else on the first row.
    void setCurrentId(int id);
    // The firm under the cursor; 0 when the list is empty.
    int chosenId() const;
    int helpContext() const { return helpContext_; }

    QLabel* lblInfo;
    QTableWidget* grdFirmy;
    QWidget* pnlUwaga;
    QLabel* lblUwaga;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    void confirmIfEnabled();

    TZoModule module_;
    bool restricted_;
    int helpContext_ = 0;
    QList<Row> rows_;
    QPointer<QWidget> leftControl_;
};
