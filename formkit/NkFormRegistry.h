#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class TNkFFormExtPopup;

// Forms by class name: menus and forms open each other through FormAc without
// including each other's headers. Each folder registers its forms.
class NkFormRegistry
{
public:
    using Factory = std::function<QWidget *()>;

    static void Register(const QString &className, Factory factory);
    template <class Form> static void Register()
    {
        Register(QString::fromLatin1(Form::staticMetaObject.className()), [] { return new Form; });
    }
    // Empty when no form of that class is registered.
    static Factory Find(const QString &className);

    // The filter-options popup every list form gets (the main form's NkExtPopup1).
    static void SetListFormPopup(TNkFFormExtPopup *popup);
    static TNkFFormExtPopup *ListFormPopup();
};

// Creates and prepares the form of the registered class through FormGoster
// when `form` is empty, else brings the open one up. Modal: shows it modally,
// then frees it and empties `form`. Raises NkError for a class nobody
// registered. `hazirla` gets a newly made form before it is shown.
void FormAc(const QString &formSinifi, QPointer<QWidget> &form, bool modal,
            const std::function<void(QWidget *)> &hazirla = {});
