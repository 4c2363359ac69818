/*
 * Passes the rights editor's class to the registry as a template argument.
 */
#include "organisation/rights/RightsForms.h"

#include "formkit/NkFormRegistry.h"
#include "organisation/rights/TK_PersonelYetkiF.h"

void RegisterRightsForms()
{
    NkFormRegistry::Register<TK_PersonelYetkiF>();
}
