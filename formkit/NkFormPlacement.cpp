/*
 * Carries a form's geometry to and from an INI section. An event filter on the form saves when the
 * program hides it, while restoring happens only on a call to RestoreFormPlacement. The storage
 * has to be set before either can work.
 */
#include "formkit/NkFormPlacement.h"

#include "core/files/IniFile.h"

#include <QEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// These numbers are written to the file, so changing them would misread placements already saved.
constexpr int StateNormal = 0;
constexpr int StateMaximized = 2;
} // namespace

TNkFormPlacement::TNkFormPlacement(QWidget *form) : QObject(form), m_form(form)
{
    form->installEventFilter(this);
}

// Forms of the same class share one section, so the last one saved wins.
QString TNkFormPlacement::section() const
{
    return QString::fromLatin1(m_form->metaObject()->className());
}

void TNkFormPlacement::RestoreFormPlacement()
{
    if (!m_storage || m_storage->FileName.isEmpty())
        return;
    const NkIniFile ini(m_storage->FileName);
    const QString name = section();
    if (!ini.sectionExists(name))
        return;
    // A missing or non-numeric entry falls back to the form's current value, so a partly filled
    // section still works.
    const auto number = [&](const QString &key, int defaultValue) {
        bool ok = false;
        const int value = ini.readString(name, key, QString()).toInt(&ok);
        return ok ? value : defaultValue;
    };
    const QRect current = m_form->geometry();
    m_form->move(number(u"Left"_s, current.x()), number(u"Top"_s, current.y()));
    const int width = number(u"Width"_s, current.width());
    const int height = number(u"Height"_s, current.height());
    // Both sizes must be positive; a width of 0 leaves the height unchanged too.
    if (width > 0 && height > 0)
        m_form->resize(width, height);
    // Maximising comes after the move and resize, so that these give the geometry the form returns
    // to when it is made normal again.
    if (number(u"State"_s, StateNormal) == StateMaximized)
        m_form->setWindowState(m_form->windowState() | Qt::WindowMaximized);
}

void TNkFormPlacement::SaveFormPlacement() const
{
    if (!m_storage || m_storage->FileName.isEmpty())
        return;
    NkIniFile ini(m_storage->FileName);
    const QString name = section();
    const bool maximized = m_form->isMaximized();
    // For a maximised form the normal geometry is saved, not the screen-filling one. Otherwise
    // pos() is used, which counts the window frame just as move() does on restoring.
    const QRect normal = maximized ? m_form->normalGeometry() : QRect(m_form->pos(), m_form->size());
    ini.writeString(name, u"Left"_s, QString::number(normal.x()));
    ini.writeString(name, u"Top"_s, QString::number(normal.y()));
    ini.writeString(name, u"Width"_s, QString::number(normal.width()));
    ini.writeString(name, u"Height"_s, QString::number(normal.height()));
    ini.writeString(name, u"State"_s, QString::number(maximized ? StateMaximized : StateNormal));
    ini.updateFile();
}

bool TNkFormPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // a closing form hides; a minimised one hides spontaneously and stays placed
    if (watched == m_form && event->type() == QEvent::Hide && !event->spontaneous())
        SaveFormPlacement();
    return QObject::eventFilter(watched, event);
}
