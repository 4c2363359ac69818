#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class NkDataSet;
class NkField;
class QAbstractButton;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QObject;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TNKFormHeader;
class TNKRXDBGrid;
class TNkAdConnection;
class TNkFFormExtPopup;
class TNkFormPlacement;
class TNkGenelCmp;
class TNkLangComboBox;
struct TNkGridColumn;

// The general component's routines on forms and widgets, which its core
// cannot hold: form opening and set-up, panel dialogs and control routines,
// the list forms' filters, sorting, saved criteria and busy indication.
// Stateless over the component it is made with. Files by concern:
//   NkGenelUi_FormGoster.cpp  opening and set-up, shortcuts, drop-down widths
//   NkGenelUi_Panels.cpp      panel dialogs and popups, picture viewer
//   NkGenelUi_Controls.cpp    grid, form, control and combo routines
//   NkGenelUi_Filters.cpp     filter fragments, clearing, comparisons
//   NkGenelUi_Sort.cpp        sort drop-downs and FilterSort.Ini
//   NkGenelUi_Criteria.cpp    named criteria
//   NkGenelUi_Busy.cpp        busy indication
class NkGenelUi
{
public:
    explicit NkGenelUi(TNkGenelCmp &genel) : m_genel(genel) { }

    // ---- Form opening and set-up
    // Creates the form (no owner) and prepares it when `form` is empty; an
    // open form is left as it is.
    void FormGoster(const std::function<QWidget *()> &create, QPointer<QWidget> &form, TNkFFormExtPopup *popup,
                    bool gridEndKey, bool hideRecordCount) const;
    // A maximised form becomes normal, a normal one maximised when it may be.
    static void FormMinimizeMaximize(QWidget *form);
    void KisayolAktarForm(QActionGroup *list) const;
    void KisayolAktarNavigator(QActionGroup *list) const;
    static void TabSheetOnShow(QWidget *sheet);
    static void PageControlChange(QTabWidget *pages);
    static void ComboBoxAutoDropDownWidht(QComboBox *combo);
    static int GetTextWidth(const QWidget *form, const QString &text);
    static void SetToolBarWidth(QToolBar *toolbar);
    void CreateJvStorage(QWidget *form, TNkFormPlacement *placement) const;
    // A list form: its name, lower-cased, begins with "f_".
    static bool IsListForm(const QWidget *form);

    // ---- Panels as dialogs and popups, picture viewer
    // The modal result: QDialog::Rejected (Esc) or what the panel's buttons give.
    int PanelFormGoster(QWidget *control, const QString &title, bool keepSize, bool showHeader) const;
    void PanelPopupGoster(QWidget *panel, QWidget *edit, const QString &title, bool showHeader,
                          bool activate) const;
    static void ThemeControlRefresh(QObject *owner);
    static void FotoGoster(const QLabel *picture);

    // ---- Grid routines
    static const TNkGridColumn *GriddeAlanBulCol(const TNKRXDBGrid *grid, const QString &fieldName);
    static int GriddeAlanBulIndex(const TNKRXDBGrid *grid, const QString &fieldName, bool visibleOnly);
    void GridTamEkran(TNKRXDBGrid *grid) const;

    // ---- Form and control routines
    static void FormBoyutlandir(QWidget *form);
    static void PageControlHideAllTabs(QTabWidget *pages, QWidget *page);
    static void ControlsEnabled(QGroupBox *box, bool enabled);
    static void PanelBackground(const QList<QWidget *> &panels);
    static void SendDropdownMsg(QToolButton *button);
    static void ActionListEnabled(QActionGroup *list, bool enabled);
    static QObject *FindComponent(QObject *root, const QString &name);
    static QString GetOrigin(const QString &text);

    // ---- Combo boxes and numeric formats
    void ComboVeriAktar(TNkAdConnection *connection, const QString &sql, QStringList *values, bool blankFirst,
                        const QList<QComboBox *> &combos) const;
    static void ComboVeriAktarBase(NkDataSet &dataSet, const QList<QComboBox *> &combos, QStringList *values,
                                   bool blankFirst);
    // The decimals (at most 10) and the display and edit formats for them.
    static int HassasiyetBul(int decimals, QString &displayFormat, QString &editFormat);

    // ---- List-form filters
    void CompFiltreKodu(const QObject *control, const QString &group, QString &sql) const;
    // Fragments of the group's filter controls: as lines of the query's SQL,
    // or, without a query, joined into `text`.
    void FFormSQLKodAktar(NkDataSet *query, QObject *form, QString &text, const QString &group) const;
    void FFormTemizle(QObject *form, const QString &group) const;
    // The comparison tail for one value quoted as an SQL string.
    static void SQLFiltreKodOlustur(const QString &value, int code, QString &text);
    void FFormOzellestirmeKaydet(QObject *form, const QString &prefix) const;
    void FFormOzellestirmeYukle(QObject *form, const QString &prefix) const;

    // ---- Sorting and list settings
    void FFormSiralamaSQLAktar(QObject *form, NkDataSet *query, QString &orderBy, const QString &prefix) const;
    void FFormSiralamaComboAktar(NkDataSet *query, const QList<TNkLangComboBox *> &combos) const;
    static void FFormSiraComboSirala(QWidget *combo);
    // Missing drop-downs and boxes may be null.
    void FFormSiralamaKaydet(QObject *form, const QList<TNkLangComboBox *> &combos, const QString &prefix,
                             const QList<QCheckBox *> &boxes) const;
    void FFormSiralamaYukle(QObject *form, const QList<TNkLangComboBox *> &combos, const QString &prefix,
                            const QList<QCheckBox *> &boxes) const;
    void FFormAyarKaydet(QObject *form, const QString &prefix) const;
    void FFormAyarYukle(QObject *form, NkDataSet *query, const QString &prefix) const;
    QString FilterSortFile() const;

    // ---- Named criteria
    void FFormPopupKriteriKaydet(QWidget *form, const QString &file, const QString &recordName) const;
    void FFormPopupKriteriYukle(QWidget *form, const QString &file, const QString &section) const;
    // Hooks the popup's save and load items to the two routines above.
    void BindCriteriaPopup(TNkFFormExtPopup &popup) const;

    // ---- Busy indication
    void FFormFiltreBasla(QWidget *form, QActionGroup *list, const QString &text) const;
    void FFormFiltreBitir(QWidget *form, QActionGroup *list) const;

private:
    TNkGenelCmp &m_genel;
};
