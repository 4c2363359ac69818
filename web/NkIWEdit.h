#pragma once
#include "web/NkWebControl.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// An edit with an optional button at its right end: the button opens a list
// in the browser (one or several choices), raises a server event, or starts
// a barcode scanner. The scripts it sends are what the browser's buttonedit
// and ShowCombo expect.
class TNkIWEdit : public NkWebControl
{
public:
    using Notify = std::function<void()>;

    TNkIWEdit(NkWebPage &page, const QString &name);

    bool UseValues = false;
    bool ShowButton = false;
    bool MultiSelect = false;
    bool BarcodeScanner = false;
    bool AutoComplete = true;
    bool ReadOnly = false;
    bool PasswordPrompt = false;
    QString PlaceHolder;
    QStringList ComboItems;
    // Values belonging to the items by position; the pages read them.
    QStringList ComboValues;
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int value);
    QString CheckedItems() const { return m_checkedItems; }
    void SetCheckedItems(const QString &text);

    Notify OnButtonClick;
    Notify OnButtonAsyncClick;
    Notify OnAsyncGetItems;
    Notify OnAsyncSelectItem;
    Notify OnSelectItem;
    Notify OnSubmit;
    std::function<void(const QString &)> OnBarcodeScanner;

    // "[...]" of the items as script strings; each keeps its HTML entities.
    QString ComboItemsScript() const;
    void ShowComboScript();
    void ButtonPositionScript();

    void DoAsyncCommand(const QMap<QString, QString> &params);
    void Submit(const QString &value);

    QString Render() const override;
    void RenderScripts() override;
    void Rendering(bool async) override;

private:
    void queueButtonState();
    QString buttonVisibility() const;
    void registerCallback();

    int m_itemIndex = -1;
    QString m_checkedItems;
};
