#pragma once
#include <QString>
#include <functional>

class QWidget;

// The busy state of a list form while a long grid command runs (a wait text
// on the form, its actions off). The list-form filters own that state; they
// bind their begin and end here. Unbound, the dialog service's busy
// indication stands in.
namespace NkListBusy {

using BeginHook = std::function<void(QWidget *form, const QString &text)>;
using EndHook = std::function<void(QWidget *form)>;
void Bind(BeginHook begin, EndHook end);

void Begin(QWidget *form, const QString &text);
void End(QWidget *form);

// Begin for the lifetime of the object; End once, also on an error.
class Scope
{
public:
    Scope(QWidget *form, const QString &text) : m_form(form) { Begin(form, text); }
    ~Scope() { Finish(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
    void Finish()
    {
        if (!m_done)
            End(m_form);
        m_done = true;
    }

private:
    QWidget *m_form;
    bool m_done = false;
};

} // namespace NkListBusy
