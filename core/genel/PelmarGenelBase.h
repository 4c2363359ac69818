#pragma once
#include <QPointer>

class TNkGenelCmp;
class TSQLHelper;

// Base of the ERP statement classes: the general component and the shared
// statement builder they work with, set once by the main form.
class TPelmarBase
{
public:
    static void SetComponents(TNkGenelCmp *genelCmp, TSQLHelper *sqlHelper);

protected:
    // Raise when the main form has not set them.
    static TNkGenelCmp &GenelCmp();
    static TSQLHelper &SQLHelper();

private:
    static inline QPointer<TNkGenelCmp> s_genelCmp;
    static inline QPointer<TSQLHelper> s_sqlHelper;
};

// Base of the classes that know the ERP databases, one per business area.
class TPelmarERPBase : public TPelmarBase
{
};
