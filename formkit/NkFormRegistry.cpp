/*
 * Opens forms by class name from a static table of factories. FormAc looks up the factory, lets
 * FormGoster create the form if needed, and then shows it modally or brings it to the front.
 */
#include "formkit/NkFormRegistry.h"

#include "controls/NkFFormExtPopup.h"
#include "core/NkErrors.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkGenelUi.h"

#include <QDialog>
#include <QEventLoop>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QHash<QString, NkFormRegistry::Factory> &factories()
{
    static QHash<QString, NkFormRegistry::Factory> registered;
    return registered;
}

// The QPointer turns null when the popup is destroyed, so ListFormPopup() does not hand out a
// dangling pointer.
QPointer<TNkFFormExtPopup> &listFormPopup()
{
    static QPointer<TNkFFormExtPopup> popup;
    return popup;
}

// Returns only after the form has been deleted. A form that is no QDialog gets a local event loop
// that ends with its destruction, so it must really be closed; merely hiding it would leave the
// loop running.
void showModal(QWidget *form)
{
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        dialog->exec();
        delete dialog;
        return;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
}

} // namespace

void NkFormRegistry::Register(const QString &className, Factory factory)
{
    // Registering a name again replaces its earlier factory.
    factories().insert(className, std::move(factory));
}

NkFormRegistry::Factory NkFormRegistry::Find(const QString &className)
{
    return factories().value(className);
}

void NkFormRegistry::SetListFormPopup(TNkFFormExtPopup *popup)
{
    listFormPopup() = popup;
}

TNkFFormExtPopup *NkFormRegistry::ListFormPopup()
{
    return listFormPopup();
}

void FormAc(const QString &formSinifi, QPointer<QWidget> &form, bool modal,
            const std::function<void(QWidget *)> &hazirla)
{
    const NkFormRegistry::Factory factory = NkFormRegistry::Find(formSinifi);
    if (!factory)
        throw NkError(u"Tanımsız form sınıfı: "_s + formSinifi);
    TNkGenelCmp *genel = NkGenelCmp();
    if (!genel)
        throw NkError(u"Genel bileşen yok."_s);
    // The preparation is wrapped into the factory, so it runs only when a form is created and not
    // when an open one is brought up.
    const NkFormRegistry::Factory olustur = !hazirla ? factory : NkFormRegistry::Factory([&] {
        QWidget *yeni = factory();
        hazirla(yeni);
        return yeni;
    });
    NkGenelUi(*genel).FormGoster(olustur, form, NkFormRegistry::ListFormPopup(), true, true);
    if (modal) {
        showModal(form);
        form = nullptr;
        return;
    }
    form->show();
    form->raise();
    form->activateWindow();
}
