// The pattern list: every pattern of a set with the rows of the current one.
// Adding, editing, copying and deleting patterns and editing single rows go
// through editors that work on a copy of the set's file; whatever is confirmed
// there, deleted here or imported is written to the set's file at once. Whole
// pattern files are exported and imported; an import asks first and keeps the
// file it replaces as "<file>.bak".
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/windows/uZxPatternLayoutFile.h"
#include "ui/brCxGrid.h"

class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class TZxButtonPopupMenu;
namespace widgets {
class GridView;
class DataSourceComponent;
} // namespace widgets

class TZxAccountPatternListFrm : public TfrmBrCxGrid
{
public:
    explicit TZxAccountPatternListFrm(QWidget* parent = nullptr);
    ~TZxAccountPatternListFrm() override;

    QLabel* lblPlikWzorcow;
    QTabWidget* pgcPozycje;
    QSplitter* splPozycje;
    widgets::GridView* cxGvDekrety;
    widgets::GridView* cxGvKsiega;
    widgets::GridView* cxGvRyczalt;
    widgets::GridView* cxGvVAT;
    widgets::DataSourceComponent* dseDekrety;
    widgets::DataSourceComponent* dseVAT;
    widgets::DataSourceComponent* dseKsiega;
    widgets::DataSourceComponent* dseRyczalt;
    QPushButton* btnClone;
    QPushButton* btnOperacje;
    TZxButtonPopupMenu* pmOperacje;
    QAction* acnClonePattern;
    QAction* acnImportXML;
    QAction* acnExportXML;
    QAction* acnEdytujDekret;
    QAction* acnEdytujVAT;

    void BindData(IZxAccountPattern* data, bool modal);
    void UnbindData();
    void ViewKeyDown(int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); }
    IZxAccountPattern* Pattern() const { return pattern_.get(); }

    void acnClonePatternExecute();
    void acnExportXMLExecute();
    void acnImportXMLExecute();
    // A row of a kind (3 to 6) of the current pattern in its editor.
    void EditRow(uint8_t kind);

protected:
    void FormShow() override;
    void FormClose(widgets::CloseAction& Action) override;
    void acnEditExecute() override;
    void acnAddExecute() override;
    void acnDeleteExecute() override;
    void acnEditUpdate(QAction* Action) override;
    void acnAddUpdate(QAction* Action) override;

private:
    void openEditor(bool copy, bool add);

    ZxPtr<IZxAccountPattern> pattern_;
    TZxPatternLayoutFile layout_;
};
