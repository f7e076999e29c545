// The pattern editor: one pattern's header (name, document type, codes, daybook,
// date sources, switches) and its four kinds of rows, each row edited in its own
// editor on this window's pattern set. Confirming checks the required fields and
// that no other pattern in the set's file has the same document type and code.
#pragma once

#include "patterns/windows/uZxPatternEdBase.h"
#include "patterns/windows/uZxPatternLayoutFile.h"

class QMenu;
class QTabWidget;
namespace widgets {
class GridView;
class DataSourceComponent;
} // namespace widgets

class TZxAccountPatternFrm : public TZxPatternEdBase
{
public:
    explicit TZxAccountPatternFrm(QWidget* parent = nullptr);

    TZxFieldEdit* dxedtDescription;
    QLineEdit* cxpeTypDokumentu;
    QToolButton* cxpeTypDokumentuButton;
    QMenu* cxtlRodzajeDok;
    TZxFieldEdit* dxedtNumerationTemplate;
    TZxFieldEdit* dxedtDaybook;
    QToolButton* bbnGetDaybook;
    TZxFieldChoice* ieAccountDateSource;
    TZxFieldChoice* ieOperationDateSource;
    TZxFieldCheck* cbxJoinSettle;
    TZxFieldCheck* cbxMissInvoiceFis;
    TZxFieldCheck* cbxMissAggregatedFis;
    TZxFieldCheck* dbeKSIEG_ROZNIC;
    TZxFieldCheck* cbxScalajDekretyRoznic;
    QTabWidget* pgcPozycje;
    QWidget* tbsDekrety;
    QWidget* tbsKsiega;
    QWidget* tbsRyczalt;
    QWidget* tbsVAT;
    widgets::GridView* cxGvDekrety;
    widgets::GridView* cxTvKsiegaPodatkowa;
    widgets::GridView* cxtvRyczalt;
    widgets::GridView* cxGvVAT;
    widgets::DataSourceComponent* dseDekrety;
    widgets::DataSourceComponent* dseVAT;
    widgets::DataSourceComponent* dseKsiegaPodatkowa;
    widgets::DataSourceComponent* dseRejestrPrzychodow;

    void BindData(IZxAccountPattern* data, bool modal) override;
    void UnbindData() override;

    // The tabs, date sources and switches for the pattern's document type.
    void ApplyDocType();
    // A type chosen in the type list: asks before the rows go (see ApplyDocType).
    void ChooseDocType(int docType);
    // KSIEG_ROZNIC changed by the user.
    void PostDifferencesChanged();
    bool CheckPattern();
    // Another pattern of the set's file with the type and one of the codes; -1 when none.
    int FindConflictingPattern(QString& Code, int DocType, int OwnID, const QString& Codes);

    // The row actions of a tab: kind 3, 4, 5 or 6.
    void AddRow(uint8_t kind);
    void EditRow(uint8_t kind);
    void CopyRow(uint8_t kind);
    void DeleteRow(uint8_t kind);
    QAction* RowAction(uint8_t kind, int which) const; // 0 add, 1 edit, 2 delete, 3 copy

protected:
    void Opening() override;
    void FormShow() override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose(widgets::CloseAction& Action) override;

private:
    void rowAction(uint8_t kind, bool copy, bool add);
    QWidget* rowTab(uint8_t kind, const QString& name, const QString& caption, widgets::GridView*& grid);
    void updateRowActions();
    void showTypeName();

    int confirmedType_ = 0;
    bool existed_ = false;
    QAction* actions_[4][4] = {};
    TZxPatternLayoutFile layout_;
};
